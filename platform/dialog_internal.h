#pragma once
// Internal to the platform layer: the system's dialogs (dialog_gtk.cpp), which
// the dialog calls (dialog.cpp) use unless another backend was put in place.
#include "platform/dialog_backend.h"

extern const PlatformDialogBackend kSystemDialog;
