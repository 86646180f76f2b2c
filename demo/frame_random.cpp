/*
 * Fills one frame's random state, with showsScene choosing the path, so a NaN time counts as
 * credits and leaves the generator untouched.
 */
#include "demo/frame_random.h"

#include "demo/compose.h"
#include "engine/geometry/math.h"

void takeFrameRandom(float t, float band3, FrameRandom* out) {
    if (!showsScene(t)) {
        out->lines.vertices = 0;
        out->noisePlace[0] = out->noisePlace[1] = 0.0f;
        return;
    }
    walkSceneLines(band3, &out->lines);
    const float first = tarnRandomFloat();
    const float second = tarnRandomFloat();
    out->noisePlace[0] = second;
    out->noisePlace[1] = first;
}
