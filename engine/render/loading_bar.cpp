// The bar shown while the show's content is created: every mesh, render
// target and texture made during start-up draws one step and presents it.
#include "app/app_state.h"
#include "app/gl/layer.h"
#include "app/window.h"
#include "engine/render/view.h"

int32_t loadingSteps = 0;

// Number of steps from an empty bar to the right edge.
static constexpr double kLoadingDivisions = 25.0;

void tarnDrawLoadingBar() {
    if (AppState.startupDone != 0) return;

    tglClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnSetViewport();
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tgluOrtho2D(-1.0, 1.0, -1.0, 1.0);
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();

    tglBlendFunc(GL_ONE, GL_ONE);
    tglDisable(GL_BLEND);
    tglDisable(GL_FOG);
    tglDisable(GL_LIGHTING);
    tglDisable(GL_TEXTURE_2D);

    // The first step draws an empty bar; each further step adds 2/25.
    float x = float(double(loadingSteps) / kLoadingDivisions * 2.0 - 1.0);
    tglBegin(GL_QUADS);
    tglVertex2f(-1.0f, 0.05f);
    tglVertex2f(x, 0.05f);
    tglVertex2f(x, -0.05f);
    tglVertex2f(-1.0f, -0.05f);
    tglEnd();

    tarnSwapBuffers();
    loadingSteps = loadingSteps + 1;
}
