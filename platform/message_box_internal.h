#pragma once
// Internal to the platform layer: the toolkit that shows message boxes.
#include "platform/message_box.h"

// Shows the box with GTK and returns once it is dismissed; false at once when
// GTK cannot start here.
bool gtkMessageBox(const char* text, const char* title, PlatformIcon icon);
