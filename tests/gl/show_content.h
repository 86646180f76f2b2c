#pragma once
// The show's content (the build folder's data/, read from the current
// folder) made as the show makes it at start-up, for a window of the given
// size; the content's start-up builds the sprites' angle tables too, so every
// compared pair of frames starts from the same generator state.
#include "app/app_state.h"
#include "app/demo_config.h"
#include "demo/content.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"

inline void createShowContent(int width, int height) {
    DemoConfig.width = width;
    DemoConfig.height = height;
    AppState.startupDone = 0;
    tarnOverlayInit();
    tarnWhiteTexture = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
    createContent();
    AppState.startupDone = 1;
}
