#include "engine/render/presets.h"

#include "app/gl/layer.h"

namespace {
constexpr GLfloat kOpaqueBlack[] = {0.0f, 0.0f, 0.0f, 1.0f};

void fog(GLint mode, float density, const ColorRGBA* color, float start, float end, GLenum hint) {
    tglEnable(GL_FOG);
    tglFogi(GL_FOG_MODE, mode);
    tglFogf(GL_FOG_DENSITY, density);
    tglFogfv(GL_FOG_COLOR, &color->r);
    tglFogf(GL_FOG_START, start);
    tglFogf(GL_FOG_END, end);
    tglHint(GL_FOG_HINT, hint);
}

void directionalLight(const Vec3* direction, const ColorRGBA* color, bool shiny) {
    tglEnable(GL_LIGHTING);
    tglEnable(GL_LIGHT0);
    const GLfloat position[] = {direction->x, direction->y, direction->z, 0.0f};
    tglLightfv(GL_LIGHT0, GL_POSITION, position);
    tglLightfv(GL_LIGHT0, GL_DIFFUSE, &color->r);
    tglLightfv(GL_LIGHT0, GL_SPECULAR, &color->r);
    tglLightfv(GL_LIGHT0, GL_AMBIENT, kOpaqueBlack);
    tglLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.0f);
    tglLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    tglLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kOpaqueBlack);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &color->r);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, shiny ? &color->r : kOpaqueBlack);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kOpaqueBlack);
    tglMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shiny ? 128.0f : 0.0f);
}
}  // namespace

void tarnFogLinear(const ColorRGBA* color, float start, float end) {
    fog(GL_LINEAR, 1.0f, color, start, end, GL_DONT_CARE);
}

void tarnFogLinearNicest(const ColorRGBA* color, float start, float end) {
    fog(GL_LINEAR, 1.0f, color, start, end, GL_NICEST);
}

void tarnFogExp(const ColorRGBA* color, float density, float start, float end) {
    fog(GL_EXP, density, color, start, end, GL_DONT_CARE);
}

void tarnLightShiny(const Vec3* direction, const ColorRGBA* color) { directionalLight(direction, color, true); }

void tarnLightMatte(const Vec3* direction, const ColorRGBA* color) { directionalLight(direction, color, false); }

void tarnLightPoint(const Vec3* position, const ColorRGBA* color, float range) {
    tglEnable(GL_LIGHTING);
    tglEnable(GL_LIGHT0);
    const GLfloat place[] = {position->x, position->y, position->z, 1.0f};
    tglLightfv(GL_LIGHT0, GL_POSITION, place);
    tglLightfv(GL_LIGHT0, GL_DIFFUSE, &color->r);
    tglLightfv(GL_LIGHT0, GL_AMBIENT, kOpaqueBlack);
    tglLightfv(GL_LIGHT0, GL_SPECULAR, &color->r);
    tglLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.0f);
    tglLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    tglLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, float(1.0 / double(range)));
    tglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kOpaqueBlack);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &color->r);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &color->r);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kOpaqueBlack);
    tglMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
}
