#pragma once
// The soundtrack the show plays and a rendered video takes its sound from.

// Its path under the data folder, as messages name it.
extern const char* const kSoundtrackPath;
// The file to open: kSoundtrackPath in the data folder found at start-up.
const char* tarnSoundtrackFile();
