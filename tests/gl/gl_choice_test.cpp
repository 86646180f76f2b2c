// Which GL the engine's start-up makes its windows with, told automatic,
// desktop or ES (--gl), on a driver a stand-in makes refuse desktop GL,
// ES or both: automatic is desktop GL where the driver makes it and ES
// where it makes only that; a named one is that one or nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/gl/layer.h"
#include "app/window.h"
#include "stand_ins/context_gate.h"
#include "support/gl_context.h"

namespace {

TEST(GlChoice, AutomaticTakesEsOnlyWhereNoDesktopContextCanBeMade) {
    struct Case {
        const char* what;
        TglBackendChoice choice;
        bool desktop, es;
        PlatformWindowError refusal;
        bool opens;
        int es_;              // the layer's backend once open
        int desktopAsked, esAsked;
    } const cases[] = {
        {"automatic, both made", TGL_BACKEND_AUTOMATIC, true, true, WINDOW_ERROR_CONTEXT, true, 0, 2, 0},
        {"automatic, no desktop context", TGL_BACKEND_AUTOMATIC, false, true, WINDOW_ERROR_CONTEXT, true, 1, 1, 2},
        {"automatic, no desktop GL library", TGL_BACKEND_AUTOMATIC, false, true, WINDOW_ERROR_WINDOW, true, 1, 1, 2},
        {"automatic, nothing", TGL_BACKEND_AUTOMATIC, false, false, WINDOW_ERROR_CONTEXT, false, 0, 1, 1},
        {"desktop, no desktop context", TGL_BACKEND_DESKTOP, false, true, WINDOW_ERROR_CONTEXT, false, 0, 1, 0},
        {"desktop, both made", TGL_BACKEND_DESKTOP, true, true, WINDOW_ERROR_CONTEXT, true, 0, 2, 0},
        {"es, both made", TGL_BACKEND_ES, true, true, WINDOW_ERROR_CONTEXT, true, 1, 0, 2},
        {"es, no ES context", TGL_BACKEND_ES, true, false, WINDOW_ERROR_CONTEXT, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInContextGate gate;
        gate.desktop = c.desktop;
        gate.es = c.es;
        gate.refusal = c.refusal;
        useStandInContextGate(&gate);
        const bool opened = openTestGlContext(96, 64, 0, c.choice);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(gate.desktopAsked, c.desktopAsked);
        EXPECT_EQ(gate.esAsked, c.esAsked);
        if (opened) {
            EXPECT_EQ(tglLayer.es, c.es_);
            EXPECT_EQ(mainWindow.attributes.es, c.es_);
            const std::string version = reinterpret_cast<const char*>(tglGetString(GL_VERSION));
            EXPECT_EQ(version.rfind("OpenGL ES 3.", 0) == 0, c.es_ == 1) << version;
            EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
            EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        } else {
            EXPECT_EQ(bootstrapWindow.window, nullptr);
            EXPECT_EQ(mainWindow.window, nullptr);
        }
        closeTestGlContext();
        useStandInContextGate(nullptr);
        recordedReports().clear();
    }
    tglLayer.choice = TGL_BACKEND_AUTOMATIC;
}

}  // namespace
