// The bar shown while the show's content is created: every mesh, render
// target and texture made during start-up draws one step and presents it.
#include "app/app_state.h"
#include "app/gl.h"
#include "app/window.h"
#include "engine/render/view.h"

int32_t loadingSteps = 0;

// Number of steps from an empty bar to the right edge.
static constexpr double kLoadingDivisions = 25.0;

void tarnDrawLoadingBar() {
    if (AppState.startupDone != 0) return;

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    tarnSetViewport();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    // The first step draws an empty bar; each further step adds 2/25.
    float x = float(double(loadingSteps) / kLoadingDivisions * 2.0 - 1.0);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, 0.05f);
    glVertex2f(x, 0.05f);
    glVertex2f(x, -0.05f);
    glVertex2f(-1.0f, -0.05f);
    glEnd();

    tarnSwapBuffers();
    loadingSteps = loadingSteps + 1;
}
