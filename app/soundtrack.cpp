/*
 * Builds the soundtrack's path in one static buffer that calls share.
 */
#include "app/soundtrack.h"

#include "app/data_folder.h"

const char* const kSoundtrackPath = "data/kelmo-trovaskv4.mp3";

const char* tarnSoundtrackFile() {
    static char path[4096];
    return tarnDataPath(kSoundtrackPath, path, sizeof path);
}
