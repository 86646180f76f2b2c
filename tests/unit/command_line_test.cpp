// The command line: what each line makes the program do (exit code, what
// it prints, what it asks the start-up for), and each set-up option
// reaching DemoConfig on a stand-in display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/setup/command_line.h"
#include "app/demo_config.h"
#include "app/setup/setup_dialog.h"
#include "app/startup.h"
#include "platform/dialog.h"
#include "stand_ins/scripted_dialog.h"
#include "platform/display.h"
#include "stand_ins/scripted_display.h"
#include "support/gl_context.h"
#include "support/setup_stand_in.h"

namespace {

const CommandLineProgram kTestProgram = {"velotrine", "9.8.7"};

// What one call of the parser left behind. A status of -1 means the program goes on to run; any
// other value is the exit code, and then only the printed texts are compared, not the parsed line.
struct Parsed {
    int status;
    std::string out, err;
    CommandLine line;
};

// What was written to a stream made by tmpfile(), which every C library
// has (open_memstream is POSIX's alone); closes it.
std::string readBack(FILE* stream) {
    std::string text;
    std::rewind(stream);
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, got);
    std::fclose(stream);
    return text;
}

// Parses a copy of the arguments (getopt_long reorders them), catching
// what the parser prints.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velotrine");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Parsed p;
    p.status = tarnParseCommandLine(int(args.size()), argv.data(), kTestProgram, &p.line, out, err);
    p.out = readBack(out);
    p.err = readBack(err);
    return p;
}

// The tail that a refused command line's message must end with. Its newline is part of the
// comparison, so nothing may be printed after it.
const char* const kHint = " (try 'velotrine --help')\n";

TEST(CommandLine, ExitCodesAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;          // -1: the program runs
        const char* out;     // expected start of standard output ("" for none)
        const char* err;     // expected standard error, without the hint ("" for none)
    } const cases[] = {
        {{}, -1, "", ""},
        {{"--help"}, 0, "Usage: velotrine [OPTION]... [dw]\n", ""},
        {{"-h"}, 0, "Usage: velotrine", ""},
        {{"--he"}, 0, "Usage: velotrine", ""},   // a unique abbreviation, as getopt_long allows
        {{"--mode", "640x480", "--help"}, 0, "Usage: velotrine", ""},
        {{"--version"}, 0, "velotrine 9.8.7\n", ""},
        {{"-V"}, 0, "velotrine 9.8.7\n", ""},
        {{"--bogus"}, 2, "", "velotrine: unknown option '--bogus'"},
        {{"--bogus=3"}, 2, "", "velotrine: unknown option '--bogus=3'"},
        {{"-x"}, 2, "", "velotrine: unknown option '-x'"},
        {{"--bogus", "--help"}, 2, "", "velotrine: unknown option '--bogus'"},
        {{"--no"}, 2, "", "velotrine: ambiguous option '--no' (--no-loop, --no-antialias)"},
        {{"--loop=yes"}, 2, "", "velotrine: option '--loop' takes no value"},
        {{"--mode"}, 2, "", "velotrine: option '--mode' needs a value (WxH[@HZ])"},
        {{"-m"}, 2, "", "velotrine: option '--mode' needs a value (WxH[@HZ])"},
        {{"--aspect"}, 2, "", "velotrine: option '--aspect' needs a value (RATIO)"},
        {{"--mode", "big"}, 2, "",
         "velotrine: bad value 'big' for --mode: expected WIDTHxHEIGHT or WIDTHxHEIGHT@RATE, such as 1920x1080 or "
         "1920x1080@60"},
        {{"--mode=1920x"}, 2, "", "velotrine: bad value '1920x' for --mode: expected WIDTHxHEIGHT"},
        {{"--mode", "0x480"}, 2, "", "velotrine: bad value '0x480' for --mode"},
        {{"--mode", "640x480@"}, 2, "", "velotrine: bad value '640x480@' for --mode"},
        {{"--mode", "640x480x32"}, 2, "", "velotrine: bad value '640x480x32' for --mode"},
        {{"--mode", "-640x480"}, 2, "", "velotrine: bad value '-640x480' for --mode"},
        {{"--mode", "123456x480"}, 2, "", "velotrine: bad value '123456x480' for --mode"},
        {{"--mode", " 640x480"}, 2, "", "velotrine: bad value ' 640x480' for --mode"},
        {{"--aspect", "21:9"}, 2, "", "velotrine: bad value '21:9' for --aspect: expected 4:3, 16:10 or 16:9"},
        {{"--aspect", "16/9"}, 2, "", "velotrine: bad value '16/9' for --aspect"},
        {{"--aspect="}, 2, "", "velotrine: bad value '' for --aspect"},
        {{"--gl"}, 2, "", "velotrine: option '--gl' needs a value (desktop|es)"},
        {{"--gl", "gles"}, 2, "", "velotrine: bad value 'gles' for --gl: expected desktop or es"},
        {{"--gl=ES"}, 2, "", "velotrine: bad value 'ES' for --gl"},
        {{"--gl="}, 2, "", "velotrine: bad value '' for --gl"},
        // The one word: "dw", exactly and once. Anything else was once a
        // silently ignored tail; now it is named.
        {{"dw"}, -1, "", ""},
        {{"dw", "--window"}, -1, "", ""},
        {{"--window", "dw"}, -1, "", ""},
        {{"dw", "1"}, 2, "", "velotrine: unexpected argument '1'"},
        {{"dw", "dw"}, 2, "", "velotrine: unexpected argument 'dw'"},
        {{"dwx"}, 2, "", "velotrine: unexpected argument 'dwx'"},
        {{"DW"}, 2, "", "velotrine: unexpected argument 'DW'"},
        {{"d"}, 2, "", "velotrine: unexpected argument 'd'"},
        {{"dw1"}, 2, "", "velotrine: unexpected argument 'dw1'"},
        {{"dw 1"}, 2, "", "velotrine: unexpected argument 'dw 1'"},
        {{"--", "--help"}, 2, "", "velotrine: unexpected argument '--help'"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, c.status);
        if (c.out[0])
            EXPECT_EQ(p.out.compare(0, std::strlen(c.out), c.out), 0) << p.out;
        else
            EXPECT_EQ(p.out, "");
        if (c.err[0]) {
            // One line: the message, then the hint.
            EXPECT_EQ(p.err.compare(0, std::strlen(c.err), c.err), 0) << p.err;
            ASSERT_GE(p.err.size(), std::strlen(kHint));
            EXPECT_EQ(p.err.substr(p.err.size() - std::strlen(kHint)), kHint) << p.err;
            EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
        } else {
            EXPECT_EQ(p.err, "");
        }
    }
}

TEST(CommandLine, EachOptionSetsItsChoice) {
    struct Case {
        std::vector<std::string> args;
        int given;
        SetupChoices expected;   // only the given fields are compared
        bool capture, dialog;
        TglBackendChoice gl = TGL_BACKEND_AUTOMATIC;
    } const cases[] = {
        {{"--gl", "es"}, 0, {}, false, false, TGL_BACKEND_ES},
        {{"--gl=desktop"}, 0, {}, false, false, TGL_BACKEND_DESKTOP},
        {{"--gl", "es", "--gl", "desktop"}, 0, {}, false, false, TGL_BACKEND_DESKTOP},   // the last one holds
        {{"dw", "--gl", "es", "-w"}, CHOICE_FULLSCREEN, {0, 0, 0, 0, 0}, true, false, TGL_BACKEND_ES},
        {{"--mode", "1920x1080"}, CHOICE_MODE, {1920, 1080, 0}, false, false},
        {{"-m", "1280x1024@75"}, CHOICE_MODE, {1280, 1024, 75}, false, false},
        {{"--mode=800X600"}, CHOICE_MODE, {800, 600, 0}, false, false},
        {{"--aspect", "4:3"}, CHOICE_ASPECT, {0, 0, 0, 0}, false, false},
        {{"--aspect=16:10"}, CHOICE_ASPECT, {0, 0, 0, 1}, false, false},
        {{"-a", "16:9"}, CHOICE_ASPECT, {0, 0, 0, 2}, false, false},
        {{"--fullscreen"}, CHOICE_FULLSCREEN, {0, 0, 0, 0, 1}, false, false},
        {{"--window"}, CHOICE_FULLSCREEN, {0, 0, 0, 0, 0}, false, false},
        {{"-w", "-f"}, CHOICE_FULLSCREEN, {0, 0, 0, 0, 1}, false, false},   // the last one holds
        {{"--loop"}, CHOICE_LOOP, {0, 0, 0, 0, 1, 1}, false, false},
        {{"--loop", "--no-loop"}, CHOICE_LOOP, {0, 0, 0, 0, 1, 0}, false, false},
        {{"--antialias"}, CHOICE_ANTIALIAS, {0, 0, 0, 0, 1, 0, 1}, false, false},
        {{"--no-antialias"}, CHOICE_ANTIALIAS, {0, 0, 0, 0, 1, 0, 0}, false, false},
        {{"--dialog"}, 0, {}, false, true},
        {{"-d", "-l"}, CHOICE_LOOP, {0, 0, 0, 0, 1, 1}, false, true},
        {{"dw", "-wm", "640x480"}, CHOICE_MODE | CHOICE_FULLSCREEN, {640, 480, 0, 0, 0}, true, false},
        {{"--mode", "1024x768", "--aspect", "16:9", "--window", "--loop", "--antialias"},
         CHOICE_MODE | CHOICE_ASPECT | CHOICE_FULLSCREEN | CHOICE_LOOP | CHOICE_ANTIALIAS,
         {1024, 768, 0, 2, 0, 1, 1},
         false,
         false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        Parsed p = parse(c.args);
        ASSERT_EQ(p.status, -1) << p.err;
        EXPECT_EQ(p.line.given, c.given);
        EXPECT_EQ(p.line.capture, c.capture);
        EXPECT_EQ(p.line.dialog, c.dialog);
        EXPECT_EQ(p.line.gl, c.gl);
        const SetupChoices& got = p.line.choices;
        if (c.given & CHOICE_MODE) {
            EXPECT_EQ(got.width, c.expected.width);
            EXPECT_EQ(got.height, c.expected.height);
            EXPECT_EQ(got.refreshRate, c.expected.refreshRate);
        }
        if (c.given & CHOICE_ASPECT) {
            EXPECT_EQ(got.aspectIndex, c.expected.aspectIndex);
        }
        if (c.given & CHOICE_FULLSCREEN) {
            EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
        }
        if (c.given & CHOICE_LOOP) {
            EXPECT_EQ(got.loop, c.expected.loop);
        }
        if (c.given & CHOICE_ANTIALIAS) {
            EXPECT_EQ(got.antiAlias, c.expected.antiAlias);
        }
    }
}

// Groups are added by other parts of the program: their names must not
// clash, and --help must list every option of a group with a title; a group
// without one (the render options on Windows, which only say they are not
// there) is known but not listed.
TEST(CommandLine, OptionNamesAreUniqueAndAllInTheHelp) {
    std::set<std::string> names;
    std::set<char> letters;
    Parsed help = parse({"--help"});
    for (int g = 0; g < kCommandLineGroupCount; g++) {
        const CommandLineGroup& group = *kCommandLineGroups[g];
        if (!group.title) {
            for (int i = 0; i < group.count; i++) {
                const CommandLineOption& o = group.options[i];
                EXPECT_TRUE(names.insert(o.name).second) << "--" << o.name << " twice";
                EXPECT_EQ(help.out.find(std::string("--") + o.name + " "), std::string::npos) << o.name;
            }
            continue;
        }
        EXPECT_NE(help.out.find(std::string("\n") + group.title + ":\n"), std::string::npos) << group.title;
        for (int i = 0; i < group.count; i++) {
            const CommandLineOption& o = group.options[i];
            EXPECT_TRUE(names.insert(o.name).second) << "--" << o.name << " twice";
            if (o.letter) {
                EXPECT_TRUE(letters.insert(o.letter).second) << "-" << o.letter << " twice";
                EXPECT_NE(help.out.find(std::string("-") + o.letter + ", --" + o.name), std::string::npos) << o.name;
            } else {
                EXPECT_NE(help.out.find(std::string("    --") + o.name), std::string::npos) << o.name;
            }
            EXPECT_NE(help.out.find(o.help), std::string::npos) << o.name;
        }
    }
    EXPECT_TRUE(names.count("help") && names.count("version") && names.count("mode") && names.count("aspect") &&
                names.count("render") && names.count("join") && names.count("split") &&
                names.count("fullscreen") && names.count("window") && names.count("loop") &&
                names.count("antialias") && names.count("dialog"));
}

// The start-up on a stand-in display and dialog: what a command line
// leaves in DemoConfig.
class CommandLineStartUp : public ::testing::Test {
public:
    // DemoConfig.modeIndex counts in this full list, whereas the dialog's selection counts only
    // the modes it offers. The tests below rely on these positions, so a mode inserted in the
    // middle shifts their expected numbers.
    std::vector<PlatformDisplayMode> modes{
        standInMode(800, 600, 32, 60),     // 0
        standInMode(1920, 1080, 16, 60),   // 1: 16 bits, never offered
        standInMode(1920, 1080, 32, 50),   // 2
        standInMode(1920, 1080, 32, 60),   // 3
        standInMode(2560, 1440, 32, 60),   // 4: larger than the dialog offers
        standInMode(1280, 720, 32, 60),    // 5
    };
    PlatformScriptedDisplay display;
    StandInSetupDialog standIn;
    // Refers to a part of standIn, which therefore has to be declared before it.
    PlatformScriptedDialog& dialog = standIn.dialog;
    // The one scripted action: press Run. A dialog that does get shown thus ends by accepting what
    // it was filled in with.
    PlatformScriptedAction pressRun{SCRIPT_COMMAND, IDC_RUN, 0};
    // Keeps a setting in the tester's own environment out of these tests. With the developer
    // variable in force 2560x1440 would be offered, and the test that expects its refusal would
    // fail.
    ScopedEnv noDeveloperSwitch{"FUCK_TARN", nullptr};

    void SetUp() override {
        recordReports();
        recordedReports().clear();
        // The display gets a bare pointer and a count, not the vector. A test that replaces the
        // modes has to set both again.
        display.modes = modes.data();
        display.modeCount = int(modes.size());
        platformUseScriptedDisplay(&display);
        dialog.actions = &pressRun;
        dialog.actionCount = 1;
        standIn.reset();
        platformUseScriptedDialog(&dialog);
        DemoConfig = DemoConfigRecord{};
    }
    void TearDown() override {
        platformUseScriptedDialog(nullptr);
        platformUseScriptedDisplay(nullptr);
    }
    PlatformScriptedItem& item(int id) { return standIn.item(id); }
    // Each run of the dialog starts with empty controls, as a new window does.
    int settle(std::vector<std::string> args) {
        standIn.reset();
        Parsed p = parse(std::move(args));
        // Not a stopping assertion, because googletest allows those only in functions returning
        // void. After a failure here the settling still runs, and its result should be
        // disregarded.
        EXPECT_EQ(p.status, -1) << p.err;
        // Gives SETUP_IDOK when the choices were accepted, with or without the dialog, and 0 when
        // Exit was pressed.
        return tarnSettleChoices(tarnStartUpRequest(p.line, nullptr));
    }
};

TEST_F(CommandLineStartUp, EachChoiceReachesDemoConfigWithoutTheDialog) {
    struct Case {
        std::vector<std::string> args;
        int modeIndex, fullscreen, loop, antiAlias;
        float aspect, factor;
    } const cases[] = {
        // The choices not given are the dialog's defaults: the first
        // offered mode, 4:3, full screen, no loop, no anti-aliasing.
        {{"--window"}, 0, 0, 0, 0, 1.3333334f, 0.75f},
        {{"--fullscreen"}, 0, 1, 0, 0, 1.3333334f, 0.75f},
        {{"--mode", "1920x1080"}, 2, 1, 0, 0, 1.3333334f, 0.75f},   // the first offered rate
        {{"--mode", "1920x1080@60"}, 3, 1, 0, 0, 1.3333334f, 0.75f},
        {{"--mode", "1280x720"}, 5, 1, 0, 0, 1.3333334f, 0.75f},
        {{"--aspect", "16:10"}, 0, 1, 0, 0, 1.6f, 0.90000004f},
        {{"--aspect", "16:9"}, 0, 1, 0, 0, 1.7777778f, 1.0f},
        {{"--loop"}, 0, 1, 1, 0, 1.3333334f, 0.75f},
        {{"--antialias"}, 0, 1, 0, 1, 1.3333334f, 0.75f},
        {{"--gl", "es"}, 0, 1, 0, 0, 1.3333334f, 0.75f},
        {{"-m", "1920x1080@50", "-a", "16:9", "-w", "-l", "--antialias"}, 2, 0, 1, 1, 1.7777778f, 1.0f},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        DemoConfig = DemoConfigRecord{};
        EXPECT_EQ(settle(c.args), SETUP_IDOK);
        EXPECT_FALSE(dialog.initialised) << "the dialog was shown";
        EXPECT_EQ(DemoConfig.modeIndex, c.modeIndex);
        EXPECT_EQ(DemoConfig.fullscreen, c.fullscreen);
        EXPECT_EQ(DemoConfig.loop, c.loop);
        EXPECT_EQ(DemoConfig.antiAlias, c.antiAlias);
        EXPECT_EQ(DemoConfig.aspect, c.aspect);
        EXPECT_EQ(DemoConfig.aspectFactor, c.factor);
        EXPECT_TRUE(recordedReports().empty());
    }
}

TEST_F(CommandLineStartUp, NoChoicesOrDialogOptionShowTheDialogFilledInWithThem) {
    EXPECT_EQ(settle({}), SETUP_IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(item(IDC_MODES).selection, 0);
    EXPECT_TRUE(item(IDC_FULLSCREEN).checked);

    EXPECT_EQ(settle({"--dialog", "--mode", "1920x1080@60", "--aspect", "16:10", "--window", "--loop"}), SETUP_IDOK);
    EXPECT_TRUE(dialog.initialised);
    // Lines: 800x600, 1920x1080@50, 1920x1080@60, 1280x720.
    EXPECT_EQ(item(IDC_MODES).selection, 2);
    EXPECT_EQ(item(IDC_ASPECTS).selection, 1);
    EXPECT_FALSE(item(IDC_FULLSCREEN).checked);
    EXPECT_TRUE(item(IDC_LOOP).checked);
    EXPECT_FALSE(item(IDC_ANTIALIAS).checked);
    EXPECT_EQ(DemoConfig.modeIndex, 3);   // Run took them
    EXPECT_EQ(DemoConfig.aspect, 1.6f);

    // Exit in the dialog still means Exit.
    PlatformScriptedAction pressExit{SCRIPT_COMMAND, IDC_EXIT, 0};
    // Replaces the press of Run; the action count of 1 from SetUp still fits. The dialog keeps
    // only the address, so pressExit has to live until the call below is over.
    dialog.actions = &pressExit;
    EXPECT_EQ(settle({"--dialog", "--loop"}), 0);
}

TEST_F(CommandLineStartUp, AModeTheDialogWouldNotOfferIsFatalNamingWhatIsOffered) {
    // (As a regular expression: the brackets escaped.)
    const char* offered =
        "800 x 600 \\(60 Hz\\), 1920 x 1080 \\(50 Hz\\), 1920 x 1080 \\(60 Hz\\), 1280 x 720 \\(60 Hz\\)";
    for (const char* asked : {"1600x900", "1920x1080@75", "2560x1440", "1024x768"}) {
        SCOPED_TRACE(asked);
        EXPECT_EXIT(settle({"--mode", asked}), testing::ExitedWithCode(1),
                    std::string("The display does not offer the mode ") + asked + "; it offers " + offered);
    }
    // The developer variable lifts the size limits as it does in the dialog.
    ScopedEnv developer("FUCK_TARN", "1");   // set at all (Windows holds no empty variable)
    EXPECT_EQ(settle({"--mode", "2560x1440"}), SETUP_IDOK);
    EXPECT_EQ(DemoConfig.modeIndex, 4);
}

// A window needs no display mode: any size within the dialog's limits that
// fits the desktop opens as asked; only full screen takes a listed mode.
TEST_F(CommandLineStartUp, AWindowMayHaveAnySizeThatFitsTheDesktop) {
    display.currentMode = 0;   // the desktop: 800 x 600
    struct Case {
        std::vector<std::string> args;
        int windowWidth, windowHeight, modeIndex;
    } const fits[] = {
        {{"--window", "--mode", "640x480"}, 640, 480, -1},
        {{"--window", "--mode", "700x400@75"}, 700, 400, -1},   // a window has no rate
        {{"--window", "--mode", "800x600"}, 0, 0, 0},           // a listed mode stays the mode
        {{"--window", "--mode", "1920x1080@50"}, 0, 0, 2},      // as before, larger than the desktop
        {{"--mode", "640x360", "-w", "--loop"}, 640, 360, -1},
    };
    for (const Case& c : fits) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        DemoConfig = DemoConfigRecord{};
        EXPECT_EQ(settle(c.args), SETUP_IDOK);
        EXPECT_TRUE(recordedReports().empty());
        EXPECT_EQ(DemoConfig.fullscreen, 0);
        EXPECT_EQ(DemoConfig.windowWidth, c.windowWidth);
        EXPECT_EQ(DemoConfig.windowHeight, c.windowHeight);
        EXPECT_EQ(DemoConfig.modeIndex, c.modeIndex);
        if (c.windowWidth > 0) {
            SetupChoices kept = tarnChoicesFromConfig();   // what the settings file keeps
            EXPECT_EQ(kept.width, c.windowWidth);
            EXPECT_EQ(kept.height, c.windowHeight);
            EXPECT_EQ(kept.fullscreen, 0);
        }
    }
    // Full screen still needs a mode the display offers.
    EXPECT_EXIT(settle({"--fullscreen", "--mode", "640x480"}), testing::ExitedWithCode(1),
                "The display does not offer the mode 640x480; it offers 800 x 600");
    // A window larger than the desktop or outside the dialog's limits.
    for (const char* asked : {"1024x768", "800x601", "320x200", "2000x1000"}) {
        SCOPED_TRACE(asked);
        EXPECT_EXIT(settle({"--window", "--mode", asked}), testing::ExitedWithCode(1),
                    std::string("A window of ") + asked +
                        " does not fit: a window may be 640 x 360 to 1920 x 1200 and no larger than the desktop "
                        "\\(800 x 600\\)");
    }
    // On a larger desktop the larger window fits.
    display.currentMode = 3;   // 1920 x 1080
    DemoConfig = DemoConfigRecord{};
    EXPECT_EQ(settle({"--window", "--mode", "1024x768"}), SETUP_IDOK);
    EXPECT_EQ(DemoConfig.windowWidth, 1024);
    // A remembered window size that does not fit gives way to the first mode.
    DemoConfig = DemoConfigRecord{};
    CommandLine line;
    line.choices.fullscreen = 0;
    line.given = CHOICE_FULLSCREEN;
    StartUpRequest request = tarnStartUpRequest(line, nullptr);
    request.choices.width = 2000;
    request.choices.height = 1000;
    EXPECT_EQ(tarnSettleChoices(request), SETUP_IDOK);
    EXPECT_EQ(DemoConfig.modeIndex, 0);
    EXPECT_EQ(DemoConfig.windowWidth, 0);
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(CommandLineStartUp, NoModeToOfferIsReportedAsTheDialogDoes) {
    modes = {standInMode(1920, 1080, 16, 60), standInMode(320, 200, 32, 60)};
    // The assignment may have moved the vector's storage and has changed its length, so the
    // pointer and count from SetUp no longer hold.
    display.modes = modes.data();
    display.modeCount = int(modes.size());
    // Even --window alone needs a mode, since the one not given defaults to the first on offer,
    // and here there is none.
    EXPECT_EXIT(settle({"--window"}), testing::ExitedWithCode(1), "Could not find any suitable display modes");
    // The mode asked for is in the display's list, yet the general message is expected: with
    // nothing on offer there are no alternatives to name.
    EXPECT_EXIT(settle({"--mode", "320x200"}), testing::ExitedWithCode(1),
                "Could not find any suitable display modes");
}

}  // namespace
