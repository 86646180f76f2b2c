// The developer switches: F1 toggles the statistics panel, F2 the console
// panel; both start off and key repeats do not toggle.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/input.h"

namespace {

void press(uint32_t key, uint32_t repeat = 0) {
    PlatformMessage message;
    message.type = MSG_KEY_DOWN;
    message.wParam = key;
    message.lParam = repeat;
    tarnWindowProc(nullptr, message);
}

TEST(OverlayKeys, F1AndF2ToggleTheirOwnSwitch) {
    EXPECT_EQ(AppState.statsOverlayEnabled, 0);   // the show as viewers see it
    EXPECT_EQ(AppState.consoleOverlayEnabled, 0);

    press(KEY_F1);
    EXPECT_EQ(AppState.statsOverlayEnabled, 1);
    EXPECT_EQ(AppState.consoleOverlayEnabled, 0);
    press(KEY_F1, 1);   // held down: repeats change nothing
    press(KEY_F1, 1);
    EXPECT_EQ(AppState.statsOverlayEnabled, 1);
    press(KEY_F2);
    EXPECT_EQ(AppState.consoleOverlayEnabled, 1);
    press(KEY_F1);
    EXPECT_EQ(AppState.statsOverlayEnabled, 0);
    EXPECT_EQ(AppState.consoleOverlayEnabled, 1);
    press(KEY_F2);
    EXPECT_EQ(AppState.consoleOverlayEnabled, 0);
    press(KEY_OTHER);
    EXPECT_EQ(AppState.statsOverlayEnabled, 0);
    EXPECT_EQ(AppState.quitRequested.load(), 0);
}

}  // namespace
