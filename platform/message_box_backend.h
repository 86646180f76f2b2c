#pragma once
// The box behind platformMessageBox: the system's own unless another is put
// in its place (tests put one there that records what it was asked to show,
// so a report can be checked without anyone there to close it). The
// standard-error line is written whichever stands there.
#include "platform/message_box.h"

// Shows the box and returns as platformMessageBox does.
typedef int (*PlatformMessageBoxBackend)(const char* text, const char* title, PlatformIcon icon);
void platformUseMessageBoxBackend(PlatformMessageBoxBackend backend);   // null: the system's box again
