#pragma once
// The command-line options matching the set-up dialog's choices, and
// --dialog.
#include "app/setup/command_line.h"

extern const CommandLineGroup kSetupOptions;
