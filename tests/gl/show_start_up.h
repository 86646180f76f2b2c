#pragma once
// The program's start-up for GL tests that run the show frame by frame in
// capture mode, from a folder holding data/: the content at a 16:9 window
// of width x height (which takes the start-up's numbers from the shared
// generator), then the soundtrack on a held channel. Each capture frame
// seeks the soundtrack to its own position, so nothing depends on how fast
// frames are drawn.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "platform/sound.h"
#include "show_content.h"
#include "sound/music.h"
#include "support/gl_context.h"

inline void startShowForCapture(int width, int height) {
    DemoConfig.aspect = 16.0f / 9.0f;
    DemoConfig.aspectFactor = 1.0f;
    DemoConfig.loop = 0;
    createShowContent(width, height);
    ASSERT_TRUE(recordedReports().empty()) << recordedReports()[0].text;

    tarnMusicPlay("data/kelmo-trovaskv4.mp3", 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    platformSoundSetPaused(MusicState.channel, true);
    AppState.frameSource = FRAME_SOURCE_CAPTURE;
}
