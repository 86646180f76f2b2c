#pragma once
// Internal to the platform layer: the toolkit that shows message boxes.
#include "platform/message_box.h"

// Shows the box with GTK and returns once it is dismissed, or closes it when
// SIGINT or SIGTERM arrives (*signalNumber says which; 0 otherwise); false at
// once when GTK cannot start here.
bool gtkMessageBox(const char* text, const char* title, PlatformIcon icon, int* signalNumber);
