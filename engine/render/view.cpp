// Viewports, projections and cameras.
#include "engine/render/view.h"

#include "app/demo_config.h"
#include "app/gl/layer.h"
#include "engine/render/render_target.h"

const ColorRGBA tarnBlack = {0.0f, 0.0f, 0.0f, 1.0f};
const ColorRGBA tarnWhite = {1.0f, 1.0f, 1.0f, 1.0f};

void tarnSetViewport() {
    const RenderTarget* top = tarnCurrentTarget();
    if (!top || tarnTargetDepth() == 0) {
        // The window: a band of 16:9 shape across the screen's full width.
        double height = DemoConfig.height;
        double factor = DemoConfig.aspectFactor;
        GLint y = GLint(height * (1.0 - factor) * 0.5);
        GLsizei h = GLsizei(height * factor);
        tglViewport(0, y, DemoConfig.width, h);
    } else {
        tglViewport(0, 0, top->width, top->height);
    }
}

void tarnOrtho2D() {
    tarnSetViewport();
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tglOrtho(-1.0, 1.0, -1.0, 1.0, 1.0, -1.0);
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();
}

void tarnPerspective(float fov, float shiftX, float shiftY, float /*spare*/, float zNear, float zFar, float roll) {
    tarnSetViewport();
    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tglTranslatef(shiftX, shiftY, 0.0f);
    // aspect / aspectFactor is 16/9 for every screen shape.
    tgluPerspective(fov, double(DemoConfig.aspect) / double(DemoConfig.aspectFactor), zNear, zFar);
    tglRotatef(roll, 0.0f, 0.0f, 1.0f);
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();
}

Camera tarnDefaultCamera(float distance) {
    Camera camera{};
    // The view runs along +z with y up, which puts world +x on the left of the screen. A distance
    // of 0 would leave gluLookAt without a direction.
    camera.eye = {0.0f, 0.0f, -distance};
    camera.target = {0.0f, 0.0f, 0.0f};
    camera.up = {0.0f, 1.0f, 0.0f};
    camera.shiftX = 0.0f;
    camera.shiftY = 0.0f;
    camera.spare = 0.0f;
    camera.zNear = 0.1f;
    camera.zFar = 1000.0f;
    camera.fov = 90.0f;
    camera.roll = 0.0f;
    return camera;
}

void tarnApplyCamera(const Camera* c) {
    tarnPerspective(c->fov, c->shiftX, c->shiftY, c->spare, c->zNear, c->zFar, c->roll);
    tgluLookAt(c->eye.x, c->eye.y, c->eye.z, c->target.x, c->target.y, c->target.z, c->up.x, c->up.y, c->up.z);
}
