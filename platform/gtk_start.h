#pragma once
// Internal to the platform layer: GTK, started once for whichever of its
// windows comes first (the set-up dialog, a message box). False when it
// cannot start (no display it can open).
bool platformGtkReady();
