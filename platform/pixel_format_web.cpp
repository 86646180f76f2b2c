#include "platform/window.h"

// WebGL has no pixel format to choose: anti-aliasing is an attribute of the
// context (SDL's multisample attributes become it), and the desktop's check
// that asks for this name runs only on desktop GL, which a page never has.
const char* const kPlatformPixelFormatChooser = "";
