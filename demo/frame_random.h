#pragma once
// Everything one frame of the show takes from the shared random generator,
// taken in one place before the frame draws anything. A drawn frame takes
// its numbers here and draws with them; a frame that a late capture start
// passes over takes them here as well and draws nothing. Both go through the
// same routine, so a run that starts late continues the generator exactly as
// a whole run does. The drawing routines themselves take no numbers: a new
// random draw of a frame belongs here.
#include "demo/scene.h"

struct FrameRandom {
    SceneLines lines;      // the lines' random walk
    float noisePlace[2];   // where the distortion reads its noise (x, y)
};

// The numbers of the frame at demo time t with the high-band sum band3. A
// frame of the scene takes the lines' walk (lineVertexCount(band3) steps of
// two bytes per line), then the distortion's place, its y before its x
// (two floats); the credits take none (no lines, the place at 0, 0).
void takeFrameRandom(float t, float band3, FrameRandom* out);
