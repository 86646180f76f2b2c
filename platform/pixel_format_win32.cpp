#include "platform/window.h"

// WGL_ARB_pixel_format's chooser, looked up once a context is current.
const char* const kPlatformPixelFormatChooser = "wglChoosePixelFormatARB";
