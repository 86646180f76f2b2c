#include "platform/window.h"

const char* const kPlatformPixelFormatChooser = "glXChooseFBConfig";
