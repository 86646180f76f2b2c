/*
 * Sets fixed-function OpenGL state for fog, or for one light with a matching material, which later
 * draws then use. The fog variants share one helper and the directional lights another. Every
 * light goes into GL_LIGHT0, so each call replaces the last. Nothing here turns fog or lighting
 * off again.
 */
#include "engine/render/presets.h"

#include "app/gl.h"

namespace {
constexpr GLfloat kOpaqueBlack[] = {0.0f, 0.0f, 0.0f, 1.0f};

// Linear mode ignores density; exponential mode ignores start and end.
void fog(GLint mode, float density, const ColorRGBA* color, float start, float end, GLenum hint) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, mode);
    glFogf(GL_FOG_DENSITY, density);
    glFogfv(GL_FOG_COLOR, &color->r);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glHint(GL_FOG_HINT, hint);
}

void directionalLight(const Vec3* direction, const ColorRGBA* color, bool shiny) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With w = 0 this is a direction toward the light, turned by the modelview matrix current at
    // this call.
    const GLfloat position[] = {direction->x, direction->y, direction->z, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, &color->r);
    glLightfv(GL_LIGHT0, GL_SPECULAR, &color->r);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kOpaqueBlack);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    // Black here also cancels GL's global ambient light, so faces turned away stay black.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kOpaqueBlack);
    // Light and material colours multiply: 0.5 in both gives at most 0.25.
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &color->r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, shiny ? &color->r : kOpaqueBlack);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kOpaqueBlack);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shiny ? 128.0f : 0.0f);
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
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat place[] = {position->x, position->y, position->z, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, place);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, &color->r);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kOpaqueBlack);
    glLightfv(GL_LIGHT0, GL_SPECULAR, &color->r);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    // The other factors being 0, attenuation is range / distance: with range 10, a vertex 20 away
    // gets half the light and one 5 away double.
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, float(1.0 / double(range)));
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kOpaqueBlack);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &color->r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &color->r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kOpaqueBlack);
    // Exponent 0 makes the specular factor 1 wherever the surface faces the light, an even tint
    // instead of a spot.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
}
