// The set-up dialog on the real window system: the embedded description
// builds, its controls answer to their ids, the title picture paints, and
// the start-up opens the window the viewer chose (windowed at the mode's
// size, or full screen with the mode switched and restored).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/demo_config.h"
#include "app/errors.h"
#include "app/setup/setup_dialog.h"
#include "app/startup.h"
#include "engine/startup/start_up.h"
#include "app/window.h"
#include "platform/dialog.h"
#include "platform/message_box_backend.h"
#include "platform/messages.h"
#include "stand_ins/context_gate.h"
#include "stand_ins/scripted_dialog.h"
#include "platform/display.h"
#include "stand_ins/scripted_display.h"
#include "support/gl_context.h"
#include "support/setup_stand_in.h"

namespace {

// Keeps the table below short. Note the order: size, then bits per pixel, then refresh rate.
PlatformDisplayMode mode(int width, int height, int bpp, int hz) { return standInMode(width, height, bpp, hz); }

std::vector<PlatformDisplayMode> testModes = {mode(1024, 768, 32, 60), mode(800, 600, 16, 60),
                                              mode(640, 480, 32, 60)};

class SetupDialogOnScreen : public ::testing::Test {
protected:
    PlatformScriptedDisplay display;
    ScopedEnv noDeveloperSwitch{"FUCK_TARN", nullptr};
    void SetUp() override {
        // Reports live outside the fixture, so those of an earlier test are cleared before this
        // one counts its own.
        recordReports();
        recordedReports().clear();
        // The display points into the vector's storage, so testModes must not grow or shrink while
        // a test runs.
        display.modes = testModes.data();
        display.modeCount = int(testModes.size());
        platformUseScriptedDisplay(&display);
        DemoConfig = DemoConfigRecord{};
    }
    // The display is a member of the fixture and dies with it, so the platform has to let go of it
    // first.
    void TearDown() override { platformUseScriptedDisplay(nullptr); }
};

// What the test procedure saw, read through the same calls the dialog uses.
struct Observed {
    int modeLines = 0;
    std::vector<std::intptr_t> modeData;
    // The starting values differ from what the test expects (-2 is no line, the check boxes are
    // the wrong way round), so a field that was never filled in fails the test.
    int modeSelection = -2, aspectSelection = -2;
    bool fullscreen = false, loop = true, antiAlias = true;
    bool allControlsFound = false;
    int paints = 0;
} observed;

int countLines(PlatformDialogItem* list) {
    int n = 0;
    std::intptr_t data;
    while (platformListData(list, n, &data)) n++;
    return n;
}

// Fills the dialog, looks at it, changes the choices as a viewer would and
// presses Run, all before the window is shown.
void fillInspectAndRun(PlatformDialog* dialog, PlatformDialogEvent event, int id) {
    // The real procedure runs first, so what is inspected below is the dialog as it fills it.
    tarnSetupDialogProc(dialog, event, id);
    if (event != DIALOG_INIT) return;
    observed.allControlsFound = true;
    for (int control : {IDC_MODES, IDC_ASPECTS, IDC_FULLSCREEN, IDC_LOOP, IDC_ANTIALIAS, IDC_EXIT, IDC_RUN})
        if (!platformDialogItem(dialog, control)) observed.allControlsFound = false;
    PlatformDialogItem* modes = platformDialogItem(dialog, IDC_MODES);
    PlatformDialogItem* aspects = platformDialogItem(dialog, IDC_ASPECTS);
    observed.modeLines = countLines(modes);
    for (int i = 0; i < observed.modeLines; i++) {
        // Zero is a valid mode index, so -1 marks a line whose data was not written.
        std::intptr_t data = -1;
        platformListData(modes, i, &data);
        observed.modeData.push_back(data);
    }
    observed.modeSelection = platformListSelection(modes);
    observed.aspectSelection = platformListSelection(aspects);
    observed.fullscreen = platformIsChecked(platformDialogItem(dialog, IDC_FULLSCREEN));
    observed.loop = platformIsChecked(platformDialogItem(dialog, IDC_LOOP));
    observed.antiAlias = platformIsChecked(platformDialogItem(dialog, IDC_ANTIALIAS));

    // Each choice except anti-aliasing is moved away from its initial state, so the configuration
    // can only match if Run reads the controls.
    platformListSelect(modes, 1);
    platformListSelect(aspects, 2);
    platformSetChecked(platformDialogItem(dialog, IDC_FULLSCREEN), false);
    platformSetChecked(platformDialogItem(dialog, IDC_LOOP), true);
    // Run goes straight to the real procedure as a command, during DIALOG_INIT, so this function
    // is not entered again for it.
    tarnSetupDialogProc(dialog, DIALOG_COMMAND, IDC_RUN);
}

TEST_F(SetupDialogOnScreen, EmbeddedDescriptionHasEveryControlAndRunReadsThem) {
    // The dialog procedure is a plain function and leaves its findings in this global, so it is
    // reset before each use.
    observed = Observed{};
    const char* reason = "";
    int result = platformRunDialog(tarnSetupDialogTemplate(), fillInspectAndRun, &reason);
    ASSERT_NE(result, DIALOG_NOT_SHOWN) << reason;
    EXPECT_EQ(result, SETUP_IDOK);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(recordedReports().empty()) << recordedReports().front().text;
    EXPECT_TRUE(observed.allControlsFound);
    EXPECT_EQ(observed.modeLines, 2);
    // Each line carries the index of its mode in the display's own list. The gap between 0 and 2
    // is the 16-bit mode.
    EXPECT_EQ(observed.modeData, (std::vector<std::intptr_t>{0, 2}));
    EXPECT_EQ(observed.modeSelection, 0);
    EXPECT_EQ(observed.aspectSelection, 0);
    EXPECT_TRUE(observed.fullscreen);
    EXPECT_FALSE(observed.loop);
    EXPECT_FALSE(observed.antiAlias);

    EXPECT_EQ(DemoConfig.modeIndex, 2);
    EXPECT_EQ(DemoConfig.fullscreen, 0);
    EXPECT_EQ(DemoConfig.loop, 1);
    EXPECT_EQ(DemoConfig.antiAlias, 0);
    EXPECT_EQ(DemoConfig.aspect, 1.7777778f);
    EXPECT_EQ(DemoConfig.aspectFactor, 1.0f);
}

void paintThenEnd(PlatformDialog* dialog, PlatformDialogEvent event, int id) {
    tarnSetupDialogProc(dialog, event, id);
    // The picture is painted by the real procedure above before the dialog ends. The result 77
    // coming back shows that it was this paint event that ended it.
    if (event == DIALOG_PAINT) {
        observed.paints++;
        platformEndDialog(dialog, 77);
    }
}

TEST_F(SetupDialogOnScreen, ShownDialogPaintsTheTitlePicture) {
    observed = Observed{};
    int result = platformRunDialog(tarnSetupDialogTemplate(), paintThenEnd);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(observed.paints, 1);
    EXPECT_TRUE(recordedReports().empty()) << recordedReports().front().text;
}

TEST_F(SetupDialogOnScreen, BrokenDescriptionIsNotShownAndSaysWhy) {
    PlatformDialogTemplate t = tarnSetupDialogTemplate();
    // Both elements are left open, so the XML cannot be parsed to the end.
    const char broken[] = "<interface><object class=\"GtkWindow\" id=\"setup-dialog\">";
    t.description = broken;
    // The size leaves out the terminating zero of the array.
    t.descriptionSize = sizeof broken - 1;
    const char* reason = nullptr;
    EXPECT_EQ(platformRunDialog(t, tarnSetupDialogProc, &reason), DIALOG_NOT_SHOWN);
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find("description"), std::string::npos) << reason;
}

// The whole start-up with a stand-in dialog: the window follows Run's choices.
class StartUpThroughDialog : public SetupDialogOnScreen {
protected:
    // The scripted dialog keeps pointers to these items and to the actions, so they are members
    // and live as long as the test.
    PlatformScriptedItem items[7];
    PlatformScriptedDialog dialog;
    std::vector<PlatformScriptedAction> actions;
    void SetUp() override {
        // The base goes first: it installs the display and resets the configuration that the
        // start-up will work on.
        SetupDialogOnScreen::SetUp();
        const struct {
            int id;
            PlatformScriptedItemKind kind;
        } controls[] = {
            {IDC_MODES, SCRIPTED_LIST},     {IDC_ASPECTS, SCRIPTED_LIST}, {IDC_FULLSCREEN, SCRIPTED_CHECK_BOX},
            {IDC_LOOP, SCRIPTED_CHECK_BOX}, {IDC_ANTIALIAS, SCRIPTED_CHECK_BOX},
            {IDC_EXIT, SCRIPTED_BUTTON},    {IDC_RUN, SCRIPTED_BUTTON},
        };
        // The count 7 is repeated in the array, this loop and itemCount. A new control has to
        // change all of them along with the table.
        for (int i = 0; i < 7; i++) {
            items[i].id = controls[i].id;
            items[i].kind = controls[i].kind;
        }
        dialog.items = items;
        dialog.itemCount = 7;
        platformUseScriptedDialog(&dialog);
    }
    void TearDown() override {
        // The window closes while the scripted display is still installed, so a mode restore is
        // counted there. Some tests have closed it already or never opened one, so the call must
        // also work with no window.
        tarnCloseWindow();
        platformUseScriptedDialog(nullptr);
        SetupDialogOnScreen::TearDown();
    }
    // The actions are assigned before their address is taken, since the assignment may move the
    // vector's storage.
    void script(int fullscreen) {
        // line 1 of the mode list is mode 2 (640 x 480); mode 1 is 16-bit
        actions = {{SCRIPT_SELECT, IDC_MODES, 1}, {SCRIPT_CHECK, IDC_FULLSCREEN, fullscreen},
                   {SCRIPT_COMMAND, IDC_RUN, 0}};
        dialog.actions = actions.data();
        dialog.actionCount = int(actions.size());
    }
};

TEST_F(StartUpThroughDialog, WindowedRunOpensAWindowOfTheModesSizeWithoutSwitching) {
    script(0);
    tarnStartUp();
    ASSERT_NE(mainWindow.window, nullptr);
    EXPECT_EQ(DemoConfig.fullscreen, 0);
    EXPECT_EQ(DemoConfig.modeIndex, 2);
    EXPECT_EQ(DemoConfig.width, 640);
    EXPECT_EQ(DemoConfig.height, 480);
    int width = 0, height = 0;
    // The real window is asked as well, because the configuration alone would not show that it was
    // opened at 640 x 480.
    platformDrawableSize(mainWindow.window, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(display.switchCalls, 0);
    tarnCloseWindow();
    // Nothing was switched, so closing must not restore anything either.
    EXPECT_EQ(display.restoreCalls, 0);
}

TEST_F(StartUpThroughDialog, FullScreenRunSwitchesToTheChosenModeAndRestoresIt) {
    script(1);
    tarnStartUp();
    ASSERT_NE(mainWindow.window, nullptr);
    EXPECT_EQ(DemoConfig.fullscreen, 1);
    EXPECT_EQ(DemoConfig.width, 640);
    EXPECT_EQ(DemoConfig.height, 480);
    EXPECT_EQ(display.switchCalls, 1);
    EXPECT_EQ(display.lastSwitch.width, 640);
    EXPECT_EQ(display.lastSwitch.height, 480);
    EXPECT_EQ(display.lastSwitch.bitsPerPixel, 32);
    // Closed here and not left to TearDown, so the restore can be counted inside the test.
    tarnCloseWindow();
    EXPECT_EQ(display.restoreCalls, 1);
}

TEST_F(StartUpThroughDialog, FatalErrorAfterTheSwitchStillRestoresTheMode) {
    script(1);
    // A failing restore warns on standard error: the warning shows the
    // restore was attempted on the way out of the fatal error.
    display.restoreResult = DISPLAY_CHANGE_FAILED;
    // The statement runs in a child process, whose counters the parent never sees. The switch is
    // therefore checked inside, with exit code 4 keeping that failure apart from the 1 of
    // fatalError, and the restore is recognised by its text. The middle of the pattern allows
    // other lines between the two messages.
    EXPECT_EXIT(
        {
            tarnStartUp();
            if (display.switchCalls != 1) std::exit(4);
            fatalError("something failed");
        },
        testing::ExitedWithCode(1), "something failed(.|\n)*Error restoring display mode: DISP_CHANGE_FAILED");
}

// The box as a stop signal meets it: the warning's box is closed by the
// signal (the number the system's box hands back then); the fatal box must
// not be shown at all, and ends the child with 99 if it is.
int stopSignalForBoxes = 0;
int boxClosedByTheSignal(const char* /*text*/, const char* /*title*/, PlatformIcon icon) {
    if (icon == ICON_ERROR) std::_Exit(99);
    return stopSignalForBoxes;
}

// A stop signal, while the warning about a window that cannot be made is up
// or before any box (taken by the show's loop as its quit), leaves nobody to
// answer the fatal box that follows: the program ends with the signal's
// status, the fatal text on standard error, the display put back (the
// failing restore's warning says it was asked).
TEST_F(StartUpThroughDialog, AStopSignalBeforeAFatalErrorEndsWithoutWaitingOnItsBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    script(1);
    display.restoreResult = DISPLAY_CHANGE_FAILED;
    StandInContextGate gate;
    gate.desktop = false;
    gate.es = false;
    gate.refusal = WINDOW_ERROR_WINDOW;
    const struct {
        int signal;
        bool atTheWarning;   // false: before any box, taken as the show's quit
    } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}, {SIGINT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.atTheWarning ? " at the warning" : " before"));
        if (c.atTheWarning) {
            EXPECT_EXIT(
                {
                    stopSignalForBoxes = c.signal;
                    platformUseMessageBoxBackend(boxClosedByTheSignal);
                    useStandInContextGate(&gate);
                    tarnStartUp();
                    std::exit(3);
                },
                testing::ExitedWithCode(128 + c.signal),
                "TARN warning: RegisterClass failed\n(.|\n)*TARN error: Error occured while creating a window!\n"
                "(.|\n)*TARN warning: Error restoring display mode: DISP_CHANGE_FAILED");
        } else {
            EXPECT_EXIT(
                {
                    platformUseMessageBoxBackend(boxClosedByTheSignal);
                    tarnStartUp();
                    if (display.switchCalls != 1) std::exit(4);
                    if (std::raise(c.signal) != 0) std::exit(5);
                    PlatformMessage message;
                    if (!platformPeekMessage(&message) || message.type != MSG_QUIT) std::exit(6);
                    fatalError("something failed");
                    std::exit(3);
                },
                testing::ExitedWithCode(128 + c.signal),
                "TARN error: something failed\n(.|\n)*TARN warning: Error restoring display mode: DISP_CHANGE_FAILED");
        }
    }
}

// The empty pattern demands a silent child. If the start-up returned, both the printed line and
// exit code 3 would fail the test.
TEST_F(StartUpThroughDialog, ExitEndsTheProcessWithCodeZeroBeforeAnyWindow) {
    actions = {{SCRIPT_COMMAND, IDC_EXIT, 0}};
    dialog.actions = actions.data();
    dialog.actionCount = 1;
    // The child prints what opened before it left; nothing must have.
    EXPECT_EXIT(
        {
            tarnStartUp();
            std::fprintf(stderr, "start-up went on\n");
            std::exit(3);
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
