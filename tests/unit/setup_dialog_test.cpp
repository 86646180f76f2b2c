// The set-up dialog's logic, driven through the platform layer's stand-in
// dialog and a scripted display: which modes it offers, what Run stores,
// what Exit, Escape and a destroyed window do, and every numbered failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <cstring>
#include <string>
#include <vector>

#include "app/demo_config.h"
#include "app/setup/setup_dialog.h"
#include "platform/dialog.h"
#include "stand_ins/scripted_dialog.h"
#include "platform/display.h"
#include "stand_ins/scripted_display.h"
#include "support/gl_context.h"
#include "support/setup_stand_in.h"

namespace {

// Shortens the mode tables below; the rate is 60 Hz unless a case depends on it.
PlatformDisplayMode mode(int width, int height, int bpp, int hz = 60) { return standInMode(width, height, bpp, hz); }

struct FilterCase {
    PlatformDisplayMode mode;
    bool anySize;
    bool accepted;
};

// The rows pin the limits from both sides: widths 640 and 1920 pass while 639 and 1921 fail, and
// height 1200 passes while 1201 fails. The lower height limit lies between 351 and 360. Depths 24
// and 31 show that the depth must be exactly 32, not merely more than 16.
TEST(SetupModeFilter, AcceptsOnly32BitModesWithinTheSizeRange) {
    const FilterCase cases[] = {
        {mode(1920, 1200, 32), false, true},
        {mode(640, 360, 32), false, true},
        {mode(1024, 768, 32), false, true},
        {mode(2048, 1536, 32), false, false},
        {mode(640, 350, 32), false, false},
        {mode(639, 480, 32), false, false},
        {mode(1921, 1080, 32), false, false},
        {mode(1280, 1201, 32), false, false},
        {mode(1024, 768, 16), false, false},
        {mode(1024, 768, 24), false, false},
        {mode(1024, 768, 31), false, false},
        // the developer variable lifts the size limits, never the depth
        {mode(2048, 1536, 32), true, true},
        {mode(320, 200, 32), true, true},
        {mode(640, 350, 32), true, true},
        {mode(1024, 768, 16), true, false},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(tarnSetupModeAccepted(c.mode, c.anySize), c.accepted)
            << c.mode.width << " x " << c.mode.height << " at " << c.mode.bitsPerPixel
            << " bpp, any size: " << c.anySize;
    }
}

TEST(SetupModeText, NamesDeviceSizeDepthAndRate) {
    char text[128];
    PlatformDisplayMode m = mode(1920, 1200, 32, 75);
    std::snprintf(m.deviceName, sizeof m.deviceName, "HDMI-1");
    tarnSetupModeText(m, text, sizeof text);
    EXPECT_STREQ(text, "HDMI-1: 1920 x 1200, 32 bpp 75 Hz");
    // cut to fit, never past the buffer
    char small[10];
    // Filling the buffer first means the terminator has to come from the call itself. Ten bytes
    // leave room for nine characters, which is "HDMI-1: 1".
    std::memset(small, 'x', sizeof small);
    tarnSetupModeText(m, small, sizeof small);
    EXPECT_STREQ(small, "HDMI-1: 1");
}

// The factor is the aspect relative to 16:9: 1.6 / 1.7777778 is about 0.9, and 4:3 gives 0.75.
// Floats are compared exactly, so a change in how the factor is computed can fail here by a single
// rounding step.
TEST(SetupAspects, TableStoresTheFloatAspectAndItsFactor) {
    struct Expected {
        const char* text;
        float aspect;
        float factor;
    } const expected[] = {
        {"4:3", 1.3333334f, 0.75f},
        {"16:10", 1.6f, 0.90000004f},
        {"16:9", 1.7777778f, 1.0f},
    };
    // 0.90000004 is the float just above 0.9, not 0.9 itself
    EXPECT_EQ(0.90000004f, std::nextafter(0.9f, 1.0f));
    // The loop runs to the table's own count, so an aspect added to the table needs a row in
    // expected as well. An entry's data equals its index, which is how a list line leads back to
    // its aspect.
    for (int i = 0; i < kSetupAspectCount; i++) {
        EXPECT_STREQ(kSetupAspects[i].text, expected[i].text);
        EXPECT_EQ(kSetupAspects[i].data, i);
        float aspect = 0.0f;
        ASSERT_TRUE(tarnSetupAspect(i, &aspect));
        EXPECT_EQ(aspect, expected[i].aspect) << expected[i].text;
        EXPECT_EQ(tarnSetupAspectFactor(aspect), expected[i].factor) << expected[i].text;
    }
    // 3 and -1 lie just outside the table. A refused index must leave the output as it was, so a
    // caller can keep its previous aspect.
    float untouched = 5.0f;
    EXPECT_FALSE(tarnSetupAspect(3, &untouched));
    EXPECT_FALSE(tarnSetupAspect(-1, &untouched));
    EXPECT_EQ(untouched, 5.0f);
}

TEST(SetupTitlePicture, EmbeddedPictureIs320By100At24Bits) {
    std::size_t size = 0;
    const unsigned char* bmp = tarnTitlePicture(&size);
    // A BMP file header takes 14 bytes and the common info header 40. This check comes first
    // because the reads below go up to byte 29.
    ASSERT_GE(size, 54u);
    ASSERT_EQ(bmp[0], 'B');
    ASSERT_EQ(bmp[1], 'M');
    // BMP fields are little-endian; assembling them byte by byte works at any alignment and on any
    // host order. Width is at 18, height at 22 and bits per pixel at 28.
    auto le32 = [&](int at) { return int(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24); };
    EXPECT_EQ(le32(18), 320);
    // A BMP may store its height as a negative number to mean that rows run from the top down, so
    // the sign is left open.
    EXPECT_EQ(std::abs(le32(22)), 100);
    EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
    // A row takes 320 * 3 = 960 bytes, already a multiple of four, so there is no row padding. The
    // pixels need 96000 bytes and the whole file at least 96054.
    EXPECT_GE(size, 54u + 320u * 3u * 100u);
}

// A stand-in dialog with the description's controls, on a scripted display.
class SetupDialog : public ::testing::Test {
public:
    std::vector<PlatformDisplayMode> modes{
        mode(1024, 768, 32, 60),   // 0
        mode(1024, 768, 32, 75),   // 1: each rate its own line
        mode(800, 600, 16, 60),    // 2: 16 bits, never
        mode(2048, 1536, 32, 60),  // 3: too large
        mode(640, 350, 32, 70),    // 4: too small
        mode(1920, 1200, 32, 60),  // 5
    };
    // This and the dialog below hold raw pointers into the fixture's vectors and items, so those
    // must stay in place while a script runs.
    PlatformScriptedDisplay display;
    PlatformScriptedItem items[7];
    PlatformScriptedDialog dialog;
    std::vector<PlatformScriptedAction> actions;
    // Takes the developer variable out of the environment before SetUp runs, whatever the
    // surroundings had set. Tests that want it put their own ScopedEnv on top.
    ScopedEnv noDeveloperSwitch{"FUCK_TARN", nullptr};

    // Several tests call this by hand between the rows of a table, so it has to rebuild the state
    // from nothing: reports, display, controls and both global records. The modes vector is the
    // exception and keeps whatever a test has put in it.
    void SetUp() override {
        recordReports();
        recordedReports().clear();
        display = PlatformScriptedDisplay{};
        display.modes = modes.data();
        display.modeCount = int(modes.size());
        platformUseScriptedDisplay(&display);
        // Seven controls, matching the size of items, the loop bound and itemCount below; a
        // control added here means changing those as well.
        const struct {
            int id;
            PlatformScriptedItemKind kind;
        } controls[] = {
            {IDC_MODES, SCRIPTED_LIST},      {IDC_ASPECTS, SCRIPTED_LIST}, {IDC_FULLSCREEN, SCRIPTED_CHECK_BOX},
            {IDC_LOOP, SCRIPTED_CHECK_BOX},  {IDC_ANTIALIAS, SCRIPTED_CHECK_BOX},
            {IDC_EXIT, SCRIPTED_BUTTON},     {IDC_RUN, SCRIPTED_BUTTON},
        };
        dialog = PlatformScriptedDialog{};
        for (int i = 0; i < 7; i++) {
            items[i] = PlatformScriptedItem{};
            items[i].id = controls[i].id;
            items[i].kind = controls[i].kind;
        }
        dialog.items = items;
        dialog.itemCount = 7;
        platformUseScriptedDialog(&dialog);
        // Both records are globals that outlive a test, so choices stored by one run would
        // otherwise be the starting state of the next.
        DemoConfig = DemoConfigRecord{};
        SetupDialogPreset = SetupChoices{};
    }
    void TearDown() override {
        platformUseScriptedDialog(nullptr);
        platformUseScriptedDisplay(nullptr);
    }

    // Returns a reference so that tests can change the control in place. An unknown id throws, as
    // there is no reference to return.
    PlatformScriptedItem& item(int id) {
        for (auto& i : items)
            if (i.id == id) return i;
        throw std::runtime_error("no such control");
    }
    // Negating the id hides the control from a search by its real id while the array keeps its
    // length. After this, item(id) throws as well.
    void removeItem(int id) { item(id).id = -id; }

    // Keeps the script in a member because the dialog takes a raw pointer to it. Filling comes
    // before the actions; a script that ends without closing the dialog gives DIALOG_STILL_OPEN.
    int run(std::vector<PlatformScriptedAction> script) {
        actions = std::move(script);
        dialog.actions = actions.data();
        dialog.actionCount = int(actions.size());
        return tarnRunSetupDialog();
    }

    std::vector<std::string> reports() {
        std::vector<std::string> texts;
        for (const auto& r : recordedReports()) texts.push_back(r.text);
        return texts;
    }
};

TEST_F(SetupDialog, FillsAcceptedModesInEnumerationOrderAndPresetsTheChoices) {
    item(IDC_LOOP).checked = true;        // the dialog's own state decides, not what was there
    item(IDC_ANTIALIAS).checked = true;
    // An empty script still fills the dialog, so what is checked below is the state before the
    // user does anything.
    EXPECT_EQ(run({}), DIALOG_STILL_OPEN);
    EXPECT_TRUE(reports().empty());

    const PlatformScriptedItem& list = item(IDC_MODES);
    ASSERT_EQ(list.count, 3);
    EXPECT_STREQ(list.texts[0], "screen: 1024 x 768, 32 bpp 60 Hz");
    EXPECT_STREQ(list.texts[1], "screen: 1024 x 768, 32 bpp 75 Hz");
    EXPECT_STREQ(list.texts[2], "screen: 1920 x 1200, 32 bpp 60 Hz");
    EXPECT_EQ(list.data[0], 0);
    EXPECT_EQ(list.data[1], 1);
    EXPECT_EQ(list.data[2], 5);
    EXPECT_EQ(list.selection, 0);

    const PlatformScriptedItem& aspects = item(IDC_ASPECTS);
    ASSERT_EQ(aspects.count, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_STREQ(aspects.texts[i], kSetupAspects[i].text);
        EXPECT_EQ(aspects.data[i], i);
    }
    EXPECT_EQ(aspects.selection, 0);

    EXPECT_TRUE(item(IDC_FULLSCREEN).checked);
    EXPECT_FALSE(item(IDC_LOOP).checked);
    EXPECT_FALSE(item(IDC_ANTIALIAS).checked);
}

TEST_F(SetupDialog, DeveloperVariableListsEvery32BitSizeButNo16BitMode) {
    ScopedEnv developer("FUCK_TARN", "1");   // set at all (Windows holds no empty variable)
    run({});
    const PlatformScriptedItem& list = item(IDC_MODES);
    ASSERT_EQ(list.count, 5);
    const std::intptr_t expected[] = {0, 1, 3, 4, 5};
    for (int i = 0; i < 5; i++) EXPECT_EQ(list.data[i], expected[i]) << "line " << i;
    EXPECT_STREQ(list.texts[2], "screen: 2048 x 1536, 32 bpp 60 Hz");
}

TEST_F(SetupDialog, FirstAcceptedModeIsPreselectedEvenWhenItIsNotModeZero) {
    modes[0] = mode(1024, 768, 16);
    modes[1] = mode(3840, 2160, 32);
    run({});
    EXPECT_EQ(item(IDC_MODES).selection, 0);
    EXPECT_EQ(item(IDC_MODES).data[0], 5);
}

TEST_F(SetupDialog, RunStoresEveryChoice) {
    struct Case {
        int modeLine, aspectLine;
        bool fullscreen, loop, antiAlias;
        int modeIndex;
        float aspect, factor;
    } const cases[] = {
        {0, 0, true, false, false, 0, 1.3333334f, 0.75f},
        {1, 1, false, true, false, 1, 1.6f, 0.90000004f},
        {2, 2, true, true, true, 5, 1.7777778f, 1.0f},
        {2, 1, false, false, true, 5, 1.6f, 0.90000004f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode line " << c.modeLine << ", aspect line " << c.aspectLine);
        // The rows share one fixture object, so each starts by resetting it; otherwise lists,
        // check boxes and stored choices would carry over.
        TearDown();
        SetUp();
        int result = run({{SCRIPT_SELECT, IDC_MODES, c.modeLine},
                          {SCRIPT_SELECT, IDC_ASPECTS, c.aspectLine},
                          {SCRIPT_CHECK, IDC_FULLSCREEN, c.fullscreen},
                          {SCRIPT_CHECK, IDC_LOOP, c.loop},
                          {SCRIPT_CHECK, IDC_ANTIALIAS, c.antiAlias},
                          {SCRIPT_COMMAND, IDC_RUN, 0}});
        EXPECT_EQ(result, SETUP_IDOK);
        EXPECT_EQ(DemoConfig.fullscreen, c.fullscreen ? 1 : 0);
        EXPECT_EQ(DemoConfig.loop, c.loop ? 1 : 0);
        EXPECT_EQ(DemoConfig.antiAlias, c.antiAlias ? 1 : 0);
        EXPECT_EQ(DemoConfig.modeIndex, c.modeIndex);
        // Exact comparison is intended: the stored values must be the same floats as in the aspect
        // table, not merely close to them.
        EXPECT_EQ(DemoConfig.aspect, c.aspect);
        EXPECT_EQ(DemoConfig.aspectFactor, c.factor);
        EXPECT_TRUE(reports().empty());
    }
}

TEST_F(SetupDialog, ExitAndADestroyedWindowReturnZeroAndStoreNothing) {
    // The two ways to close without running: the Exit button, and the window going away with no
    // command at all.
    for (PlatformScriptedAction close : {PlatformScriptedAction{SCRIPT_COMMAND, IDC_EXIT, 0},
                                         PlatformScriptedAction{SCRIPT_DESTROY, 0, 0}}) {
        TearDown();
        SetUp();
        // Choices are changed before closing so that a wrong store would be visible: the aspect
        // would become 1.7777778 instead of staying 1.2, and the mode index 0 instead of -1.
        int result = run({{SCRIPT_CHECK, IDC_FULLSCREEN, 0}, {SCRIPT_SELECT, IDC_ASPECTS, 2}, close});
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(dialog.ended);
        EXPECT_EQ(DemoConfig.fullscreen, 0);   // untouched defaults of the record
        EXPECT_EQ(DemoConfig.modeIndex, -1);
        EXPECT_EQ(DemoConfig.aspect, 1.2f);
        EXPECT_EQ(DemoConfig.aspectFactor, 0.75f);
    }
}

TEST_F(SetupDialog, EscapeAndOtherCommandsLeaveTheDialogOpen) {
    int result = run({{SCRIPT_COMMAND, DIALOG_ID_CANCEL, 0},
                      {SCRIPT_COMMAND, IDC_FULLSCREEN, 0},   // a check box's own click
                      {SCRIPT_COMMAND, 4242, 0},
                      {SCRIPT_PAINT, 0, 0}});
    EXPECT_EQ(result, DIALOG_STILL_OPEN);
    EXPECT_FALSE(dialog.ended);
    // Four actions were given and four played, so none of these commands ended the script early.
    EXPECT_EQ(dialog.actionsPlayed, 4);

    // and Run still works afterwards
    result = run({{SCRIPT_COMMAND, DIALOG_ID_CANCEL, 0}, {SCRIPT_COMMAND, IDC_RUN, 0}});
    EXPECT_EQ(result, SETUP_IDOK);
}

TEST_F(SetupDialog, PaintDrawsTheTitlePictureAtTwoTwo) {
    run({{SCRIPT_PAINT, 0, 0}});
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(dialog.picturesDrawn, 1);
    EXPECT_EQ(dialog.pictureX, 2);
    EXPECT_EQ(dialog.pictureY, 2);
    EXPECT_EQ(dialog.pictureWidth, 320);
    EXPECT_EQ(dialog.pictureHeight, 100);
}

TEST_F(SetupDialog, NoSuitableModeIsFatalWithExitCodeOne) {
    // Two modes fail on depth and the third on size. Assigning a new list can move the vector's
    // storage and changes its length, so the display's pointer and count are set again afterwards.
    modes = {mode(1024, 768, 16), mode(800, 600, 16), mode(320, 200, 32)};
    display.modes = modes.data();
    display.modeCount = int(modes.size());
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test
    // program. The text is matched against what the child wrote to standard error.
    EXPECT_EXIT(run({}), testing::ExitedWithCode(1), "Could not find any suitable display modes");
}

TEST_F(SetupDialog, NoModesAtAllIsFatalToo) {
    display.modeCount = 0;
    EXPECT_EXIT(run({{SCRIPT_COMMAND, IDC_RUN, 0}}), testing::ExitedWithCode(1),
                "Could not find any suitable display modes");
}

TEST_F(SetupDialog, FailureOfAControlCallIsFatal) {
    item(IDC_ASPECTS).failSelectAt = 0;
    EXPECT_EXIT(run({{SCRIPT_COMMAND, IDC_RUN, 0}}), testing::ExitedWithCode(1), "Error 1231");
}

// With FUCK_TARN the reports return, so each failure shows as the first
// report while the dialog goes on.
TEST_F(SetupDialog, EveryFailureReportsItsNumber) {
    struct Case {
        const char* expected;
        void (*prepare)(SetupDialog&);
        bool run;   // the failure happens in Run rather than while filling
    } const cases[] = {
        {"Error 7251", [](SetupDialog& t) { t.removeItem(IDC_MODES); }, false},
        {"Error 5127", [](SetupDialog& t) { t.item(IDC_MODES).failAddAt = 0; }, false},
        {"Error 1189", [](SetupDialog& t) { t.item(IDC_MODES).failSetDataAt = 1; }, false},
        {"Error 8812", [](SetupDialog& t) { t.item(IDC_MODES).failSelectAt = 0; }, false},
        {"Error 6109", [](SetupDialog& t) { t.removeItem(IDC_ASPECTS); }, false},
        {"Error 7989", [](SetupDialog& t) { t.item(IDC_ASPECTS).failAddAt = 0; }, false},
        {"Error 7619", [](SetupDialog& t) { t.item(IDC_ASPECTS).failSetDataAt = 0; }, false},
        {"Error 1231", [](SetupDialog& t) { t.item(IDC_ASPECTS).failSelectAt = 0; }, false},
        {"Error 8661", [](SetupDialog& t) { t.item(IDC_ASPECTS).failAddAt = 1; }, false},
        {"Error 6561", [](SetupDialog& t) { t.item(IDC_ASPECTS).failSetDataAt = 1; }, false},
        {"Error 8491", [](SetupDialog& t) { t.item(IDC_ASPECTS).failAddAt = 2; }, false},
        {"Error 9914", [](SetupDialog& t) { t.item(IDC_ASPECTS).failSetDataAt = 2; }, false},
        {"Error 7678", [](SetupDialog& t) { t.item(IDC_MODES).failSelection = true; }, true},
        {"Error 3256", [](SetupDialog& t) { t.item(IDC_MODES).failData = true; }, true},
        {"Error 9822", [](SetupDialog& t) { t.item(IDC_ASPECTS).failSelection = true; }, true},
        {"Error 6123", [](SetupDialog& t) { t.item(IDC_ASPECTS).failData = true; }, true},
        {"Error 1299", [](SetupDialog& t) { t.dialog.failPictureLoad = true; }, false},
        {"Error 8162", [](SetupDialog& t) { t.dialog.failPictureSize = true; }, false},
        {"Error 1712", [](SetupDialog& t) { t.dialog.failPictureDraw = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TearDown();
        SetUp();
        ScopedEnv developer("FUCK_TARN", "1");
        c.prepare(*this);
        int result = run({{SCRIPT_PAINT, 0, 0}, {SCRIPT_COMMAND, IDC_RUN, 0}});
        EXPECT_EQ(result, SETUP_IDOK);   // the dialog went on after the report
        std::vector<std::string> texts = reports();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.expected);
        EXPECT_EQ(recordedReports().front().icon, ICON_ERROR);
    }
}

TEST_F(SetupDialog, MissingListsReportWhileFillingAndAgainInRun) {
    ScopedEnv developer("FUCK_TARN", "1");
    struct Case {
        int id;
        const char* filling;
        const char* run;
    } const cases[] = {{IDC_MODES, "Error 7251", "Error 9456"}, {IDC_ASPECTS, "Error 6109", "Error 4589"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        TearDown();
        SetUp();
        removeItem(c.id);
        run({{SCRIPT_COMMAND, IDC_RUN, 0}});
        std::vector<std::string> texts = reports();
        auto filling = std::find(texts.begin(), texts.end(), c.filling);
        auto inRun = std::find(texts.begin(), texts.end(), c.run);
        ASSERT_NE(filling, texts.end());
        ASSERT_NE(inRun, texts.end());
        EXPECT_LT(filling - texts.begin(), inRun - texts.begin());
    }
}

TEST_F(SetupDialog, UnknownAspectDataReportsAndKeepsThePreviousAspect) {
    ScopedEnv developer("FUCK_TARN", "1");
    // A line that is not one of the dialog's own: the filling appends after it.
    PlatformScriptedItem& aspects = item(IDC_ASPECTS);
    std::snprintf(aspects.texts[0], sizeof aspects.texts[0], "21:9");
    aspects.data[0] = 7;
    aspects.count = 1;
    DemoConfig.aspect = 1.6f;
    DemoConfig.aspectFactor = 0.0f;
    int result = run({{SCRIPT_SELECT, IDC_ASPECTS, 0}, {SCRIPT_COMMAND, IDC_RUN, 0}});
    EXPECT_EQ(result, SETUP_IDOK);
    EXPECT_EQ(reports(), std::vector<std::string>{"Error 9218"});
    EXPECT_EQ(DemoConfig.aspect, 1.6f);
    EXPECT_EQ(DemoConfig.aspectFactor, 0.90000004f);
}

TEST_F(SetupDialog, UnknownAspectDataWithoutDeveloperVariableIsFatal) {
    PlatformScriptedItem& aspects = item(IDC_ASPECTS);
    // 3 is the first value past the table. The line's text is left empty because the lookup goes
    // by data.
    aspects.data[0] = 3;
    aspects.count = 1;
    EXPECT_EXIT(run({{SCRIPT_SELECT, IDC_ASPECTS, 0}, {SCRIPT_COMMAND, IDC_RUN, 0}}), testing::ExitedWithCode(1),
                "Error 9218");
}

// The dialog starts with the choices it is given (those of the last run):
// the matching mode line, or the first line when the display no longer
// offers that mode; the aspect and the check boxes. Run with no change
// hands them on unchanged.
TEST_F(SetupDialog, StartsWithThePresetChoicesAndRunKeepsThem) {
    struct Case {
        int width, height, rate, aspectIndex;
        bool fullscreen, loop, antiAlias;
        int modeLine;   // expected selection
        int modeIndex;  // what Run stores
        float aspect;
    } const cases[] = {
        {1024, 768, 75, 1, false, true, false, 1, 1, 1.6f},
        {1024, 768, 0, 2, true, false, true, 0, 0, 1.7777778f},   // any rate: the first listed
        {1920, 1200, 60, 0, false, false, false, 2, 5, 1.3333334f},
        {1920, 1200, 75, 2, true, true, true, 0, 0, 1.7777778f},   // no such rate: the first line
        {2048, 1536, 60, 0, true, false, false, 0, 0, 1.3333334f},  // listed by the display, not offered
        {800, 600, 60, 0, true, false, false, 0, 0, 1.3333334f},    // only at 16 bits
        {0, 0, 0, 1, true, false, false, 0, 0, 1.6f},               // no mode remembered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.rate);
        TearDown();
        SetUp();
        SetupDialogPreset.width = c.width;
        SetupDialogPreset.height = c.height;
        SetupDialogPreset.refreshRate = c.rate;
        SetupDialogPreset.aspectIndex = c.aspectIndex;
        SetupDialogPreset.fullscreen = c.fullscreen;
        SetupDialogPreset.loop = c.loop;
        SetupDialogPreset.antiAlias = c.antiAlias;
        EXPECT_EQ(run({}), DIALOG_STILL_OPEN);
        EXPECT_EQ(item(IDC_MODES).selection, c.modeLine);
        EXPECT_EQ(item(IDC_ASPECTS).selection, c.aspectIndex);
        EXPECT_EQ(item(IDC_FULLSCREEN).checked, c.fullscreen);
        EXPECT_EQ(item(IDC_LOOP).checked, c.loop);
        EXPECT_EQ(item(IDC_ANTIALIAS).checked, c.antiAlias);

        // Runs the dialog again with the preset still in place and sends nothing but Run, so
        // whatever is stored must come from the preset and not from a scripted choice.
        EXPECT_EQ(run({{SCRIPT_COMMAND, IDC_RUN, 0}}), SETUP_IDOK);
        EXPECT_EQ(DemoConfig.modeIndex, c.modeIndex);
        EXPECT_EQ(DemoConfig.aspect, c.aspect);
        EXPECT_EQ(DemoConfig.fullscreen, c.fullscreen ? 1 : 0);
        EXPECT_EQ(DemoConfig.loop, c.loop ? 1 : 0);
        EXPECT_EQ(DemoConfig.antiAlias, c.antiAlias ? 1 : 0);
        EXPECT_TRUE(reports().empty());
    }
}

TEST_F(SetupDialog, PresetSelectionsThatFailReportLikeTheFirstLines) {
    ScopedEnv developer("FUCK_TARN", "1");
    struct Case {
        int list, failLine;
        const char* expected;
    } const cases[] = {{IDC_MODES, 1, "Error 8812"}, {IDC_ASPECTS, 2, "Error 1231"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TearDown();
        SetUp();
        SetupDialogPreset.width = 1024;
        SetupDialogPreset.height = 768;
        SetupDialogPreset.refreshRate = 75;
        SetupDialogPreset.aspectIndex = 2;
        item(c.list).failSelectAt = c.failLine;
        run({});
        EXPECT_EQ(reports(), std::vector<std::string>{c.expected});
    }
}

}  // namespace
