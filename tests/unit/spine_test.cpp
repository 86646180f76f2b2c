// The spine's pure logic: extension-string matching, the capture-mode tail,
// report formatting and FUCK_TARN, the file helpers, the window procedure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/input.h"
#include "app/window.h"
#include "platform/display.h"
#include "platform/message_box_backend.h"
#include "support/gl_context.h"

// The getter below takes no arguments, so each case passes its list through this variable and the
// installed probe picks it up on the next call.
static const char* fakeExtensions = "";
static const char* fakeExtensionString() { return fakeExtensions; }

// A plain substring search would fail here: "GL_ARB_multitextureX" and
// "GL_EXT_aGL_ARB_multitexture" both contain the wanted name, yet must give 0 because a match has
// to begin and end at a blank or at an end of the string.
TEST(ExtensionMatching, OnlyWholeTokensMatch) {
    TarnGlProbe probe;
    probe.extensions = fakeExtensionString;
    // The probe is installed by address and changed in place further down, so it has to outlive
    // every lookup made before it is taken out again.
    tarnSetGlProbe(&probe);
    struct Case {
        const char* list;
        const char* name;
        int found;
    } cases[] = {
        {"GL_EXT_a GL_ARB_multitexture", "GL_ARB_multitexture", 1},      // last token, no trailing blank
        {"GL_ARB_multitexture GL_EXT_a", "GL_ARB_multitexture", 1},      // first token
        {"GL_EXT_a GL_ARB_multitexture ", "GL_ARB_multitexture", 1},     // trailing blank
        {"GL_ARB_multitextureX GL_EXT_a", "GL_ARB_multitexture", 0},     // longer token starting with the name
        {"GL_ARB_multi GL_EXT_a", "GL_ARB_multitexture", 0},             // token that is only the beginning
        {"GL_EXT_aGL_ARB_multitexture", "GL_ARB_multitexture", 0},       // name inside a token
        {"", "GL_ARB_multitexture", 0},                                  // empty string
        {"GL_ARB_multitexture", nullptr, 0},                             // no name
    };
    for (const Case& c : cases) {
        fakeExtensions = c.list;
        EXPECT_EQ(tarnHasExtension(c.name), c.found) << "list \"" << c.list << "\" name " << (c.name ? c.name : "null");
    }
    // The last table row left the list as "GL_ARB_multitexture", which would match, so a 0 here
    // can only come from the new getter being asked through the probe already installed.
    probe.extensions = []() -> const char* { return nullptr; };
    EXPECT_EQ(tarnHasExtension("GL_ARB_multitexture"), 0) << "a missing extension string";
    // The probe is a local variable, so it is taken out before the test returns and leaves a
    // dangling address behind.
    tarnSetGlProbe(nullptr);
}

TEST(Reports, RestoreWarningNames) {
    struct Case {
        int result;
        const char* name;
    } cases[] = {
        {DISPLAY_CHANGE_RESTART, "DISP_CHANGE_RESTART"},     {DISPLAY_CHANGE_BADFLAGS, "DISP_CHANGE_BADFLAGS"},
        {DISPLAY_CHANGE_FAILED, "DISP_CHANGE_FAILED"},       {DISPLAY_CHANGE_BADMODE, "DISP_CHANGE_BADMODE"},
        {DISPLAY_CHANGE_NOTUPDATED, "DISP_CHANGE_NOTUPDATED"}, {7, "unknown error"},
    };
    // The 7 stands for a result without a name of its own and must reach the fallback text.
    for (const Case& c : cases) EXPECT_STREQ(tarnDisplayChangeName(c.result), c.name);
}

TEST(Reports, GlErrorNames) {
    // The codes as numbers, so that a name tied to the wrong constant shows.
    const struct {
        unsigned code;
        const char* name;
    } cases[] = {
        {0x0500, "GL_INVALID_ENUM"},     {0x0501, "GL_INVALID_VALUE"},    {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "GL_STACK_OVERFLOW"},   {0x0504, "GL_STACK_UNDERFLOW"},  {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "UNKNOWN GL_ERROR"},    {0x1234, "UNKNOWN GL_ERROR"},
    };
    // The code is printed in hexadecimal on a failure, so that it can be found in the table as
    // written there.
    for (const auto& c : cases) EXPECT_STREQ(tarnGlErrorName(c.code), c.name) << std::hex << c.code;
}

TEST(Reports, FormattedTextsAreCutToTheirBuffers) {
    recordReports();
    recordedReports().clear();
    std::string huge(20000, 'x');
    showWarningf("%s%d", huge.c_str(), 42);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text.size(), kReportBufferSize - 1);
    EXPECT_EQ(recordedReports()[0].icon, ICON_WARNING);

    ScopedEnv env("FUCK_TARN", "");
    fatalErrorf("Your display adapter has only %i multitexturing units, and %i is needed", 2, 4);
    ASSERT_EQ(recordedReports().size(), 2u);
    EXPECT_EQ(recordedReports()[1].text, "Your display adapter has only 2 multitexturing units, and 4 is needed");
    EXPECT_EQ(recordedReports()[1].icon, ICON_ERROR);
    fatalErrorf("%s", huge.c_str());
    EXPECT_EQ(std::string(tarnLastFatalText()).size(), kReportBufferSize - 1);
    platformUseMessageBoxBackend(nullptr);
}

TEST(Reports, FuckTarnMakesFatalErrorsReturnEvenWhenEmpty) {
    recordReports();
    for (const char* value : {"", "1"}) {
        ScopedEnv env("FUCK_TARN", value);
        recordedReports().clear();
        fatalError("still here");
        ASSERT_EQ(recordedReports().size(), 1u);
        EXPECT_EQ(recordedReports()[0].text, "still here");
    }
    platformUseMessageBoxBackend(nullptr);
}

// EXPECT_EXIT runs each statement in a child process and matches its standard error against the
// pattern, so this checks that the text is written there as well as the exit code.
TEST(ReportsDeathTest, FatalErrorEndsTheProcessWithCodeOne) {
    // The variable must be absent here, because its mere presence makes fatalError return and no
    // exit would be seen.
    ScopedEnv env("FUCK_TARN", nullptr);
    EXPECT_EXIT(fatalError("the end"), testing::ExitedWithCode(kFatalExitCode), "the end");
    EXPECT_EXIT(tarnReadFile("/nonexistent/data/x.jpg"), testing::ExitedWithCode(kFatalExitCode),
                "error opening file: /nonexistent/data/x.jpg");
    EXPECT_EXIT(tarnFileSize("/nonexistent/y"), testing::ExitedWithCode(kFatalExitCode),
                "error opening file: /nonexistent/y");
}

TEST(Files, ReadSizeAndOpen) {
    char path[] = "/tmp/tarn-files-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const unsigned char bytes[] = {0, 1, 2, 255, 'a', 0, 'b'};
    ASSERT_EQ(write(fd, bytes, sizeof bytes), ssize_t(sizeof bytes));
    close(fd);

    EXPECT_EQ(tarnFileSize(path), long(sizeof bytes));
    std::size_t size = 0;
    unsigned char* data = tarnReadFile(path, &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, sizeof bytes);
    EXPECT_EQ(std::memcmp(data, bytes, size), 0);
    std::free(data);
    FILE* file = tarnOpenFile(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 0);
    std::fclose(file);

    // An empty file reads as an empty, freeable buffer.
    FILE* empty = std::fopen(path, "wb");
    std::fclose(empty);
    data = tarnReadFile(path, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    std::free(data);
    std::remove(path);

    // With the report returning, a missing file hands back nothing.
    recordReports();
    ScopedEnv env("FUCK_TARN", "");
    recordedReports().clear();
    EXPECT_EQ(tarnReadFile("/nonexistent/z", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(tarnOpenFile("/nonexistent/z"), nullptr);
    EXPECT_EQ(tarnFileSize("/nonexistent/z"), 0);
    ASSERT_EQ(recordedReports().size(), 3u);
    EXPECT_EQ(recordedReports()[0].text, "error opening file: /nonexistent/z");
    platformUseMessageBoxBackend(nullptr);
}

TEST(WindowProc, DestroyEscapeAndMouse) {
    PlatformMessage message;
    // Replacing the bootstrap window does not end the program...
    windowRecreating = 1;
    // The same message is sent twice and only windowRecreating differs between the calls, so that
    // flag alone decides whether a quit message is queued.
    message.type = MSG_WINDOW_DESTROYED;
    tarnWindowProc(nullptr, message);
    PlatformMessage queued;
    EXPECT_FALSE(platformPeekMessage(&queued));
    // ...the main window going away does.
    windowRecreating = 0;
    tarnWindowProc(nullptr, message);
    ASSERT_TRUE(platformPeekMessage(&queued));
    EXPECT_EQ(queued.type, MSG_QUIT);

    // The counter is shared by the whole process, so the checks compare with its value at this
    // point instead of assuming zero.
    int before = AppState.quitRequested;
    message.type = MSG_KEY_DOWN;
    message.wParam = KEY_ESCAPE;
    tarnWindowProc(nullptr, message);
    EXPECT_EQ(AppState.quitRequested, before + 1);
    message.wParam = KEY_OTHER;
    tarnWindowProc(nullptr, message);
    EXPECT_EQ(AppState.quitRequested, before + 1);

    // Mouse positions are scaled by the configured size: 400 / 800 and 300 / 600 both give 0.5.
    DemoConfig.width = 800;
    DemoConfig.height = 600;
    message.type = MSG_MOUSE_MOVE;
    message.wParam = MOUSE_LEFT;
    // The x position sits in the low 16 bits and y in the 16 above.
    message.lParam = 400u | (300u << 16);
    tarnWindowProc(nullptr, message);
    EXPECT_FLOAT_EQ(InputState.mousePosition.x, 0.5f);
    EXPECT_FLOAT_EQ(InputState.mousePosition.y, 0.5f);
    EXPECT_EQ(InputState.mousePosition.z, 0.0f);
    EXPECT_EQ(InputState.mouseButtons, uint32_t(MOUSE_LEFT));
    // The message is also kept in its raw form, with the packed position unscaled.
    EXPECT_EQ(InputState.lastMessage, MSG_MOUSE_MOVE);
    EXPECT_EQ(InputState.lastLParam, 400u | (300u << 16));
}
