// Windows and contexts on the real driver: the bootstrap-then-main path,
// the framebuffer it gets, multisampling, the display-mode switch and its
// restore on a stand-in display, and the extension checks' reports.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "app/demo_config.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "app/input.h"
#include "app/window.h"
#include "platform/display.h"
#include "stand_ins/scripted_display.h"
#include "platform/messages.h"
#include "support/gl_context.h"

// Empties the queue until platformPeekMessage finds nothing more. Peeking must take each message
// off, or the loop would not end. Without this, a quit queued by closing one test's window would
// still be there for the next test.
static void drainMessages() {
    PlatformMessage message;
    while (platformPeekMessage(&message)) {
    }
}

TEST(Window, BootstrapThenMainWindowWithAlphaAndRequiredExtensions) {
    ASSERT_TRUE(openTestGlContext(320, 200, 0));
    EXPECT_EQ(bootstrapWindow.window, nullptr) << "the bootstrap window is gone";
    ASSERT_NE(mainWindow.window, nullptr);
    EXPECT_STREQ(platformWindowTitle(mainWindow.window), "TARN");
    int width = 0, height = 0;
    platformDrawableSize(mainWindow.window, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(DemoConfig.width, 320);
    EXPECT_EQ(DemoConfig.height, 200);

    GLint alpha = 0;
    tglGetIntegerv(GL_ALPHA_BITS, &alpha);
    EXPECT_EQ(alpha, 8);
    if (testGlIsEs()) {
        // ES 3.0 has in core what desktop GL needs those extensions for.
        const char* version = reinterpret_cast<const char*>(tglGetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.", 0), 0u) << version;
    } else {
        for (const char* name : {"GL_ARB_multitexture", "GL_ARB_texture_env_combine", "GL_ARB_multisample",
                                 "GL_EXT_framebuffer_object", "GL_ARB_shader_objects"})
            EXPECT_EQ(tarnHasExtension(name), 1) << name;
    }
    ASSERT_NE(tgl::glActiveTextureARB, nullptr);
    ASSERT_NE(tgl::glTexImage3D, nullptr);
    // The fetched entry points work in the main context.
    tglActiveTextureARB(GL_TEXTURE1_ARB);
    GLint active = 0;
    tglGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));

    // The window reports renders: a clear reaches the window.
    tglClearColor(0.0f, 1.0f, 0.0f, 0.5f);
    tglClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    tglReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_NEAR(pixel[3], 128, 1) << "alpha survives in the framebuffer";
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    tarnCheckAlphaChannel();  // returns: the framebuffer has alpha
    tarnSwapBuffers();

    // Destroying the bootstrap window queued no quit; closing the main one does.
    PlatformMessage message;
    bool quit = false;
    while (platformPeekMessage(&message)) quit |= message.type == MSG_QUIT;
    EXPECT_FALSE(quit) << "replacing the bootstrap window must not end the program";
    closeTestGlContext();
    quit = false;
    while (platformPeekMessage(&message)) quit |= message.type == MSG_QUIT;
    EXPECT_TRUE(quit) << "the main window going away ends the loop";
}

TEST(Window, AntiAliasingGivesAMultisampledContextAndTitle) {
    ASSERT_TRUE(openTestGlContext(256, 256, 1));
    ASSERT_EQ(DemoConfig.antiAlias, 1) << "Mesa offers GL_ARB_multisample";
    EXPECT_STREQ(platformWindowTitle(mainWindow.window), "TARN (FSAA)");
    GLint samples = 0, buffers = 0;
    tglGetIntegerv(GL_SAMPLES_ARB, &samples);
    tglGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &buffers);
    EXPECT_EQ(buffers, 1);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    closeTestGlContext();
    drainMessages();
}

TEST(Window, FullScreenSwitchesTheModeAndCloseRestoresIt) {
    recordReports();
    recordedReports().clear();
    PlatformDisplayMode modes[] = {{"stand-in", 640, 480, 32, 75}, {"stand-in", 800, 600, 32, 60}};
    PlatformScriptedDisplay display;
    display.modes = modes;
    display.modeCount = 2;
    platformUseScriptedDisplay(&display);
    DemoConfig.modeIndex = 1;
    DemoConfig.fullscreen = 1;
    DemoConfig.antiAlias = 0;
    tglLayer.choice = testGlBackend();

    ASSERT_NE(tarnOpenWindow(1, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    EXPECT_EQ(display.switchCalls, 1);
    EXPECT_EQ(display.lastSwitch.width, 800);
    EXPECT_EQ(display.lastSwitch.height, 600);
    EXPECT_EQ(display.lastSwitch.refreshRate, 60);
    EXPECT_EQ(display.lastSwitch.bitsPerPixel, 32);
    EXPECT_EQ(DemoConfig.width, 800);
    EXPECT_EQ(DemoConfig.height, 600);
    tarnInitExtensions();
    EXPECT_EQ(display.switchCalls, 1) << "replacing the window keeps the switched mode";
    EXPECT_EQ(display.restoreCalls, 0);

    // A failed restore is a warning naming the result, and nothing more.
    display.restoreResult = DISPLAY_CHANGE_BADMODE;
    tarnCloseWindow();
    EXPECT_EQ(display.restoreCalls, 1);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "Error restoring display mode: DISP_CHANGE_BADMODE");
    EXPECT_EQ(recordedReports()[0].icon, ICON_WARNING);

    // A mode the display refuses makes the window fail, before any window exists.
    display.switchResult = DISPLAY_CHANGE_BADMODE;
    EXPECT_EQ(tarnOpenWindow(1, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    EXPECT_EQ(bootstrapWindow.window, nullptr);
    // A mode number past the list fails too.
    display.switchResult = DISPLAY_CHANGE_SUCCESSFUL;
    DemoConfig.modeIndex = 2;
    EXPECT_EQ(tarnOpenWindow(1, 16, "TARN", 0, 0, tarnWindowProc), nullptr);

    DemoConfig.fullscreen = 0;
    platformUseScriptedDisplay(nullptr);
    drainMessages();
}

TEST(Window, RealDisplayModeOfTheXServer) {
    PlatformDisplayMode current;
    // Index -1 asks for the current mode, while numbers from 0 up walk the list. An index beyond
    // the list returns false, as the last check shows with 1000.
    ASSERT_TRUE(platformGetDisplayMode(-1, &current));
    EXPECT_GT(current.width, 0);
    EXPECT_GT(current.height, 0);
    PlatformDisplayMode first;
    ASSERT_TRUE(platformGetDisplayMode(0, &first));
    EXPECT_EQ(first.width, current.width);
    EXPECT_FALSE(platformGetDisplayMode(1000, &first));
}

// A driver that lacks things, for the reports of the extension checks.
static const char* missingCombine() { return "GL_ARB_multitexture GL_ARB_multisample"; }
// Has both extensions that the checks insist on and lacks only multisampling, so the fallback is
// reached without another report.
static const char* noMultisample() { return "GL_ARB_multitexture GL_ARB_texture_env_combine"; }
static int twoUnits() { return 2; }
// Every lookup fails, which yields three separate reports below: one failed fetch does not stop
// the later ones.
static void* noEntryPoints(const char*) { return nullptr; }

TEST(Extensions, ReportsOfAMissingFeature) {
    ScopedEnv env("FUCK_TARN", "");
    struct Case {
        TarnGlProbe probe;
        std::vector<std::string> texts;
    } cases[] = {
        {{missingCombine, nullptr, nullptr},
         {"Your display adapter does not support the required extension  GL_ARB_texture_env_combine!"}},
        {{nullptr, twoUnits, nullptr}, {"Your display adapter has only 2 multitexturing units, and 4 is needed"}},
        {{nullptr, nullptr, noEntryPoints},
         {"wglGetProcAddress error on multitexture!",
          "wglGetProcAddress error on basic opengl 1.2 functions - what the fuck is wrong with your drivers? I need "
          "3d textures!",
          "Error fetching address for wglChoosePixelFormatARB"}},
    };
    for (Case& c : cases) {
        // ES has multitexture, 3D textures and the rest in core: a driver
        // that names no extension, or few units, is nothing to report there;
        // one that gives no entry point leaves the ES backend without its
        // core calls, which is reported by the first one missing.
        const bool esEntryPoints = testGlIsEs() && c.probe.procAddress;
        if (testGlIsEs()) c.texts.clear();
        ASSERT_TRUE(openTestGlContext(64, 64, 0));
        closeTestGlContext();
        drainMessages();
        recordedReports().clear();
        tarnSetGlProbe(&c.probe);
        ASSERT_NE(tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
        EXPECT_EQ(tglLayer.es, testGlIsEs() ? 1 : 0);
        tarnInitExtensions();
        tarnSetGlProbe(nullptr);
        if (esEntryPoints) {
            ASSERT_EQ(recordedReports().size(), 1u);
            EXPECT_EQ(recordedReports()[0].text.rfind("Your display adapter's OpenGL ES 3.0 lacks gl", 0), 0u)
                << recordedReports()[0].text;
            closeTestGlContext();
            drainMessages();
            continue;
        }
        ASSERT_EQ(recordedReports().size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); i++) EXPECT_EQ(recordedReports()[i].text, c.texts[i]);
        closeTestGlContext();
        drainMessages();
    }
}

TEST(Extensions, AntiAliasingWithoutMultisampleFallsBackWithAWarning) {
    TarnGlProbe probe;
    probe.extensions = noMultisample;
    recordReports();
    recordedReports().clear();
    PlatformDisplayMode mode{"stand-in", 128, 128, 32, 60};
    PlatformScriptedDisplay display;
    display.modes = &mode;
    display.modeCount = 1;
    platformUseScriptedDisplay(&display);
    DemoConfig.fullscreen = 0;
    DemoConfig.modeIndex = 0;
    DemoConfig.antiAlias = 1;
    tglLayer.choice = testGlBackend();
    ASSERT_NE(tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    tarnSetGlProbe(&probe);
    tarnInitExtensions();
    tarnSetGlProbe(nullptr);
    if (testGlIsEs()) {
        // ES's multisampling is the context's own, named by no extension:
        // the multisampled window is made as asked.
        EXPECT_EQ(DemoConfig.antiAlias, 1);
        EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
        EXPECT_STREQ(platformWindowTitle(mainWindow.window), "TARN (FSAA)");
        GLint buffers = -1;
        tglGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &buffers);
        EXPECT_EQ(buffers, 1);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        closeTestGlContext();
        drainMessages();
        DemoConfig.antiAlias = 0;
        return;
    }
    EXPECT_EQ(DemoConfig.antiAlias, 0);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "Your display adapter does not support GL_ARB_multisample, FSAA is disabled");
    EXPECT_EQ(recordedReports()[0].icon, ICON_WARNING);
    EXPECT_STREQ(platformWindowTitle(mainWindow.window), "TARN");
    GLint buffers = -1;
    tglGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &buffers);
    EXPECT_EQ(buffers, 0);
    closeTestGlContext();
    drainMessages();
}

// A key typed right after the window was focused reaches SDL before SDL has
// taken the focus (it waits a moment after the window system's word), so it
// names no window; it still belongs to the show's window, or a viewer's
// first Escape would be lost.
TEST(Window, AKeyBeforeTheFocusIsTakenGoesToTheMainWindow) {
    ASSERT_TRUE(openTestGlContext(320, 200, 0));
    // Clears what opening the window queued, so that the pushed key is not mixed with older
    // messages.
    drainMessages();
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = 0;
    event.key.keysym.sym = SDLK_ESCAPE;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    PlatformMessage message;
    bool seen = false;
    while (platformPeekMessage(&message)) {
        // The window system may add messages of its own at any time, so other types are skipped
        // and not treated as failures.
        if (message.type != MSG_KEY_DOWN) continue;
        seen = true;
        EXPECT_EQ(message.window, mainWindow.window);
        // The SDL key code has to arrive translated to the program's own key number, carried in
        // wParam.
        EXPECT_EQ(message.wParam, uint32_t(KEY_ESCAPE));
    }
    EXPECT_TRUE(seen) << "the key never came";
    closeTestGlContext();
    drainMessages();
}
