#pragma once
// Fixed-function states drawn as one full-viewport quad, with the colour
// GL's fixed-function formulas give for them worked out by hand: shared by
// the test of the ES backend's generated programs and the test that draws
// the same table with desktop GL's own fixed-function pipeline.
//
// Every case's quad is uniform (the four corners get the same colour, the
// same texel and the same fog distance), so any pixel shows the formula's
// result. The quad lies at eye depth eyeZ under an orthographic projection.
// How they are drawn is fixed_function_drawing.h's.
#include <cmath>
#include <string>
#include <vector>

#include "app/gl.h"

namespace fixed_cases {

// One fixed-function call, as the engine would make it.
enum class Op {
    enable, disable, activeTexture, texEnvMode, texEnvColor, fogMode, fogf, fogColor, alphaFunc, lightf,
    lightfv, materialf, materialfv, shadeModel
};
struct Call {
    Op op;
    GLenum a = 0;   // capability, unit, mode, light, face or fog name
    GLenum b = 0;   // parameter name
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
inline Call on(GLenum cap) { return {Op::enable, cap}; }
inline Call off(GLenum cap) { return {Op::disable, cap}; }
inline Call unit(int n) { return {Op::activeTexture, GLenum(GL_TEXTURE0 + n)}; }
inline Call envMode(GLenum mode) { return {Op::texEnvMode, mode}; }
inline Call envColor(float r, float g, float b, float a) { return {Op::texEnvColor, 0, 0, {r, g, b, a}}; }
inline Call fogMode(GLenum mode) { return {Op::fogMode, mode}; }
inline Call fog(GLenum name, float value) { return {Op::fogf, name, 0, {value}}; }
inline Call fogColor(float r, float g, float b, float a) { return {Op::fogColor, 0, 0, {r, g, b, a}}; }
inline Call alpha(GLenum func, float ref) { return {Op::alphaFunc, func, 0, {ref}}; }
inline Call light(GLenum name, float value) { return {Op::lightf, GL_LIGHT0, name, {value}}; }
// Given with the model-view matrix the identity: eye coordinates.
inline Call light(GLenum name, float x, float y, float z, float w) { return {Op::lightfv, GL_LIGHT0, name, {x, y, z, w}}; }
inline Call shininess(float value) { return {Op::materialf, GL_FRONT_AND_BACK, GL_SHININESS, {value}}; }
inline Call material(GLenum name, float r, float g, float b, float a) {
    return {Op::materialfv, GL_FRONT_AND_BACK, name, {r, g, b, a}};
}
inline Call shade(GLenum mode) { return {Op::shadeModel, mode}; }

// A texture bound to a unit, made of a row of RGBA texels (a cube map: one
// texel per face, +X first; a 3D texture: one texel).
enum class Texture { none, flat2D, volume, cube };
struct UnitTexture {
    Texture kind = Texture::none;
    std::vector<unsigned char> texels;   // RGBA bytes
    int width = 0;                       // a 2D texture's, when more than one row; 0 for one row
};

struct Case {
    Case(const char* name_, std::vector<Call> calls_ = {}) : name(name_), calls(std::move(calls_)) {}
    const char* name;
    std::vector<Call> calls;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // For the flat-shading case: the colour of the last two corners, the
    // ones that colour the strip's two triangles with GL_FLAT.
    bool lastColorDiffers = false;
    float lastColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float texCoord[4] = {0.5f, 0.5f, 0.5f, 1.0f};   // on every unit
    float eyeZ = -1.0f;
    float textureShiftS = 0.0f;   // a translation in every unit's texture matrix
    UnitTexture textures[4];
    bool discarded = false;   // the alpha test drops the quad: the clear colour stays
    float expected[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Corners of their own (position, colour, normal, coordinates: 13
    // values each) in place of the uniform ones, for pictures that vary.
    std::vector<std::vector<float>> corners;
};

constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};

inline float b(int byte) { return float(byte) / 255.0f; }

inline UnitTexture texel2D(std::vector<unsigned char> rgba) { return {Texture::flat2D, std::move(rgba)}; }

inline void set4(float* to, float r, float g, float b_, float a) {
    to[0] = r;
    to[1] = g;
    to[2] = b_;
    to[3] = a;
}

// GL's lighting equation for one light with no local viewer, worked out
// term by term (emission, the scene's ambient, then the light's ambient,
// diffuse and specular parts), so a case's expected colour is computed
// independently of the generated programs it checks.
struct LightSum {
    float emission[4], ambient[4], diffuse[4], specular[4], shininess;
    float lightAmbient[4], lightDiffuse[4], lightSpecular[4];
    float nDotVp, nDotH, attenuation;
};
inline void lit(const LightSum& l, float* out) {
    const float sceneAmbient = 0.2f;
    const float shine = l.nDotVp > 0.0f ? (l.shininess == 0.0f ? 1.0f : std::pow(l.nDotH, l.shininess)) : 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = l.emission[i] + l.ambient[i] * sceneAmbient +
                        l.attenuation * (l.ambient[i] * l.lightAmbient[i] + l.nDotVp * l.diffuse[i] * l.lightDiffuse[i] +
                                         shine * l.specular[i] * l.lightSpecular[i]);
        out[i] = std::fmin(1.0f, std::fmax(0.0f, c));
    }
    out[3] = l.diffuse[3];
}

inline std::vector<Case> cases() {
    std::vector<Case> list;
    const std::vector<unsigned char> texel = {200, 100, 40, 128};
    auto add = [&](Case c) { list.push_back(std::move(c)); };

    {
        Case c{"vertex colour only"};
        set4(c.color, 0.2f, 0.4f, 0.6f, 0.8f);
        set4(c.expected, 0.2f, 0.4f, 0.6f, 0.8f);
        add(c);
    }
    {
        // Cv = Cf Cs, Av = Af As.
        Case c{"GL_MODULATE", {on(GL_TEXTURE_2D), envMode(GL_MODULATE)}};
        set4(c.color, 0.5f, 0.8f, 0.25f, 0.6f);
        c.textures[0] = texel2D(texel);
        set4(c.expected, 0.5f * b(200), 0.8f * b(100), 0.25f * b(40), 0.6f * b(128));
        add(c);
    }
    {
        // Cv = Cs, Av = As.
        Case c{"GL_REPLACE", {on(GL_TEXTURE_2D), envMode(GL_REPLACE)}};
        set4(c.color, 0.5f, 0.8f, 0.25f, 0.6f);
        c.textures[0] = texel2D(texel);
        set4(c.expected, b(200), b(100), b(40), b(128));
        add(c);
    }
    {
        // Cv = Cf (1 - As) + Cs As, Av = Af.
        Case c{"GL_DECAL", {on(GL_TEXTURE_2D), envMode(GL_DECAL)}};
        set4(c.color, 0.2f, 0.4f, 0.6f, 0.8f);
        c.textures[0] = texel2D(texel);
        const float as = b(128);
        set4(c.expected, 0.2f * (1 - as) + b(200) * as, 0.4f * (1 - as) + b(100) * as, 0.6f * (1 - as) + b(40) * as,
             0.8f);
        add(c);
    }
    {
        // Cv = Cf (1 - Cs) + Cc Cs, Av = Af As.
        Case c{"GL_BLEND", {on(GL_TEXTURE_2D), envMode(GL_BLEND), envColor(1.0f, 0.0f, 0.5f, 1.0f)}};
        set4(c.color, 0.2f, 0.4f, 0.6f, 0.8f);
        c.textures[0] = texel2D(texel);
        set4(c.expected, 0.2f * (1 - b(200)) + 1.0f * b(200), 0.4f * (1 - b(100)), 0.6f * (1 - b(40)) + 0.5f * b(40),
             0.8f * b(128));
        add(c);
    }
    {
        // Cv = min(Cf + Cs, 1), Av = Af As.
        Case c{"GL_ADD", {on(GL_TEXTURE_2D), envMode(GL_ADD)}};
        set4(c.color, 0.4f, 0.4f, 0.6f, 0.8f);
        c.textures[0] = texel2D(texel);
        set4(c.expected, 1.0f, 0.4f + b(100), 0.6f + b(40), 0.8f * b(128));   // red: 0.4 + 0.78 saturates
        add(c);
    }
    {
        // Unit 0 then unit 1: (Cf C0) + C1, alpha Af A0 A1.
        Case c{"two units in order",
               {on(GL_TEXTURE_2D), envMode(GL_MODULATE), unit(1), on(GL_TEXTURE_2D), envMode(GL_ADD), unit(0)}};
        set4(c.color, 0.5f, 0.5f, 0.5f, 1.0f);
        c.textures[0] = texel2D(texel);
        c.textures[1] = texel2D({20, 40, 60, 255});
        set4(c.expected, 0.5f * b(200) + b(20), 0.5f * b(100) + b(40), 0.5f * b(40) + b(60), b(128));
        add(c);
    }
    {
        // Units 0 and 1 off, unit 2 on: only unit 2's texel counts.
        Case c{"a later unit alone", {unit(2), on(GL_TEXTURE_2D), envMode(GL_MODULATE), unit(0)}};
        set4(c.color, 1.0f, 0.5f, 1.0f, 1.0f);
        c.textures[2] = texel2D(texel);
        set4(c.expected, b(200), 0.5f * b(100), b(40), b(128));
        add(c);
    }
    {
        // A row of four texels. The texture matrix adds 0.3 q to s, and q
        // = 2 divides: s = (0.6 + 0.3 * 2) / 2 = 0.6, the third texel
        // (without the matrix 0.3, the second; without the divide 1.2, the
        // fourth); t = 1 / 2.
        Case c{"texture matrix and q", {on(GL_TEXTURE_2D), envMode(GL_REPLACE)}};
        set4(c.texCoord, 0.6f, 1.0f, 0.0f, 2.0f);
        c.textureShiftS = 0.3f;
        c.textures[0] = texel2D({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
        set4(c.expected, 0.0f, 0.0f, 1.0f, 1.0f);
        add(c);
    }
    {
        Case c{"a 3D texture", {on(GL_TEXTURE_3D), envMode(GL_MODULATE)}};
        set4(c.color, 1.0f, 1.0f, 0.5f, 1.0f);
        c.textures[0] = {Texture::volume, {60, 120, 180, 240}};
        set4(c.expected, b(60), b(120), 0.5f * b(180), b(240));
        add(c);
    }
    {
        // The direction (1, 0.2, 0.1) is nearest +X, the first face. The
        // cube map outranks the 2D texture enabled with it.
        Case c{"a cube map", {on(GL_TEXTURE_2D), on(GL_TEXTURE_CUBE_MAP), envMode(GL_REPLACE)}};
        set4(c.texCoord, 1.0f, 0.2f, 0.1f, 1.0f);
        c.textures[0] = {Texture::cube, {10, 20, 30, 255, 90, 0, 0, 255, 0, 90, 0, 255,
                                         0, 0, 90, 255, 90, 90, 0, 255, 0, 90, 90, 255}};
        set4(c.expected, b(10), b(20), b(30), 1.0f);
        add(c);
    }
    const std::vector<Call> linearFog = {on(GL_FOG), fogMode(GL_LINEAR), fog(GL_FOG_START, 16.0f),
                                         fog(GL_FOG_END, 32.0f), fogColor(0.0f, 0.5f, 1.0f, 0.3f)};
    {
        // f = (end - c) / (end - start) = (32 - 20) / 16 = 0.75 at eye
        // distance 20; C = f Cf + (1 - f) Cfog, alpha untouched.
        Case c{"linear fog", linearFog};
        set4(c.color, 0.8f, 0.4f, 0.2f, 0.6f);
        c.eyeZ = -20.0f;
        set4(c.expected, 0.75f * 0.8f, 0.75f * 0.4f + 0.25f * 0.5f, 0.75f * 0.2f + 0.25f * 1.0f, 0.6f);
        add(c);
    }
    {
        // Nearer than the start: no fog at all (f clamped to 1).
        Case c{"linear fog before its start", linearFog};
        set4(c.color, 0.8f, 0.4f, 0.2f, 0.6f);
        c.eyeZ = -4.0f;
        set4(c.expected, 0.8f, 0.4f, 0.2f, 0.6f);
        add(c);
    }
    {
        // f = exp(-density c) = exp(-0.05 * 20) = exp(-1).
        Case c{"GL_EXP fog", {on(GL_FOG), fogMode(GL_EXP), fog(GL_FOG_DENSITY, 0.05f), fogColor(1.0f, 1.0f, 1.0f, 1.0f)}};
        set4(c.color, 0.0f, 0.5f, 1.0f, 1.0f);
        c.eyeZ = -20.0f;
        const float f = std::exp(-1.0f);
        set4(c.expected, 1 - f, 0.5f * f + (1 - f), 1.0f, 1.0f);
        add(c);
    }
    {
        // f = exp(-(density c)^2) = exp(-(0.05 * 20)^2) = exp(-1) as well,
        // at 10 units: exp(-0.25).
        Case c{"GL_EXP2 fog", {on(GL_FOG), fogMode(GL_EXP2), fog(GL_FOG_DENSITY, 0.05f), fogColor(1.0f, 1.0f, 1.0f, 1.0f)}};
        set4(c.color, 0.0f, 0.5f, 1.0f, 1.0f);
        c.eyeZ = -10.0f;
        const float f = std::exp(-0.25f);
        set4(c.expected, 1 - f, 0.5f * f + (1 - f), 1.0f, 1.0f);
        add(c);
    }
    {
        // Fog over a modulated texel: texturing first, then fog.
        Case c{"texture then fog",
               {on(GL_TEXTURE_2D), envMode(GL_MODULATE), on(GL_FOG), fogMode(GL_LINEAR), fog(GL_FOG_START, 16.0f),
                fog(GL_FOG_END, 32.0f), fogColor(1.0f, 1.0f, 1.0f, 0.0f)}};
        c.textures[0] = texel2D(texel);
        c.eyeZ = -24.0f;   // f = 0.5
        set4(c.expected, 0.5f * b(200) + 0.5f, 0.5f * b(100) + 0.5f, 0.5f * b(40) + 0.5f, b(128));
        add(c);
    }
    struct AlphaCase {
        const char* name;
        GLenum func;
        float ref, alpha;
        bool passes;
    };
    const AlphaCase alphaCases[] = {
        {"alpha GL_GREATER passes", GL_GREATER, 0.5f, 0.6f, true},
        {"alpha GL_GREATER drops", GL_GREATER, 0.5f, 0.4f, false},
        {"alpha GL_GREATER 0 drops zero", GL_GREATER, 0.0f, 0.0f, false},
        {"alpha GL_LEQUAL passes", GL_LEQUAL, 0.5f, 0.4f, true},
        {"alpha GL_LEQUAL drops", GL_LEQUAL, 0.5f, 0.6f, false},
        {"alpha GL_LESS drops", GL_LESS, 0.3f, 0.6f, false},
        {"alpha GL_GEQUAL passes", GL_GEQUAL, 0.3f, 0.6f, true},
        {"alpha GL_NOTEQUAL passes", GL_NOTEQUAL, 0.3f, 0.6f, true},
        {"alpha GL_EQUAL drops", GL_EQUAL, 0.3f, 0.6f, false},
        {"alpha GL_NEVER drops", GL_NEVER, 0.0f, 1.0f, false},
        {"alpha GL_ALWAYS passes", GL_ALWAYS, 1.0f, 0.0f, true},
    };
    for (const AlphaCase& a : alphaCases) {
        Case c{a.name, {on(GL_ALPHA_TEST), alpha(a.func, a.ref)}};
        set4(c.color, 0.3f, 0.6f, 0.9f, a.alpha);
        c.discarded = !a.passes;
        set4(c.expected, 0.3f, 0.6f, 0.9f, a.alpha);
        add(c);
    }
    {
        // The texel's alpha (128/255 = 0.502) is what the test sees.
        Case c{"alpha test after texturing",
               {on(GL_TEXTURE_2D), envMode(GL_REPLACE), on(GL_ALPHA_TEST), alpha(GL_GREATER, 0.51f)}};
        c.textures[0] = texel2D(texel);
        c.discarded = true;
        add(c);
    }

    // Lighting: the material and light below, the normal (0, 0, 1).
    const std::vector<Call> lightCalls = {
        on(GL_LIGHTING),
        on(GL_LIGHT0),
        on(GL_NORMALIZE),
        light(GL_AMBIENT, 0.1f, 0.1f, 0.1f, 1.0f),
        light(GL_DIFFUSE, 1.0f, 0.5f, 0.25f, 1.0f),
        light(GL_SPECULAR, 1.0f, 1.0f, 1.0f, 1.0f),
        material(GL_AMBIENT, 0.2f, 0.3f, 0.4f, 1.0f),
        material(GL_DIFFUSE, 0.8f, 0.6f, 0.4f, 0.7f),
        material(GL_SPECULAR, 0.5f, 0.5f, 0.5f, 1.0f),
        material(GL_EMISSION, 0.05f, 0.0f, 0.1f, 1.0f),
        shininess(10.0f),
    };
    const LightSum base = {{0.05f, 0.0f, 0.1f, 1.0f},
                           {0.2f, 0.3f, 0.4f, 1.0f},
                           {0.8f, 0.6f, 0.4f, 0.7f},
                           {0.5f, 0.5f, 0.5f, 1.0f},
                           10.0f,
                           {0.1f, 0.1f, 0.1f, 1.0f},
                           {1.0f, 0.5f, 0.25f, 1.0f},
                           {1.0f, 1.0f, 1.0f, 1.0f},
                           0.0f,
                           0.0f,
                           1.0f};
    // A directional light along (0, 0.6, 0.8): n.VP = 0.8, the half
    // vector (0, 0.6, 1.8) normalized: n.h = 1.8 / sqrt(3.6).
    const Call overhead = light(GL_POSITION, 0.0f, 0.6f, 0.8f, 0.0f);
    LightSum fromOverhead = base;
    fromOverhead.nDotVp = 0.8f;
    fromOverhead.nDotH = 1.8f / std::sqrt(3.6f);
    {
        Case c{"a directional light", lightCalls};
        c.calls.push_back(overhead);
        lit(fromOverhead, c.expected);
        add(c);
    }
    {
        // GL_NORMALIZE makes a normal of length 2 a unit one again.
        Case c{"a long normal normalized", lightCalls};
        c.calls.push_back(overhead);
        set4(c.normal, 0.0f, 0.0f, 2.0f, 0.0f);
        lit(fromOverhead, c.expected);
        add(c);
    }
    {
        // Without it the length stays: n.VP = 0.4 from a normal of 0.5.
        Case c{"a short normal as it is", lightCalls};
        c.calls.push_back(off(GL_NORMALIZE));
        c.calls.push_back(overhead);
        set4(c.normal, 0.0f, 0.0f, 0.5f, 0.0f);
        LightSum l = base;
        l.nDotVp = 0.4f;
        l.nDotH = 0.5f * 1.8f / std::sqrt(3.6f);
        lit(l, c.expected);
        add(c);
    }
    {
        // A point light at the eye over a quad 5 deep: each corner is
        // (+-1, +-1, -5) from it, VP = (-+1, -+1, 5) / sqrt(27), so
        // n.VP = 5 / sqrt(27); h = VP + (0, 0, 1); attenuation
        // 1 / (0.5 + 0.1 d + 0.01 d^2) with d = sqrt(27).
        Case c{"a point light, attenuated", lightCalls};
        c.calls.push_back(light(GL_POSITION, 0.0f, 0.0f, 0.0f, 1.0f));
        c.calls.push_back(light(GL_CONSTANT_ATTENUATION, 0.5f));
        c.calls.push_back(light(GL_LINEAR_ATTENUATION, 0.1f));
        c.calls.push_back(light(GL_QUADRATIC_ATTENUATION, 0.01f));
        c.eyeZ = -5.0f;
        LightSum l = base;
        const float d = std::sqrt(27.0f);
        l.nDotVp = 5.0f / d;
        const float hx = 1.0f / d, hz = 5.0f / d + 1.0f;
        l.nDotH = hz / std::sqrt(2 * hx * hx + hz * hz);
        l.attenuation = 1.0f / (0.5f + 0.1f * d + 0.01f * 27.0f);
        lit(l, c.expected);
        add(c);
    }
    {
        // A light behind the surface: no diffuse and no specular.
        Case c{"a light from behind", lightCalls};
        c.calls.push_back(light(GL_POSITION, 0.0f, 0.6f, -0.8f, 0.0f));
        lit(base, c.expected);
        add(c);
    }
    {
        // Shininess 0: (n.h)^0 = 1 wherever the light reaches.
        Case c{"shininess zero", lightCalls};
        c.calls.push_back(shininess(0.0f));
        c.calls.push_back(overhead);
        LightSum l = fromOverhead;
        l.shininess = 0.0f;
        lit(l, c.expected);
        add(c);
    }
    {
        // Light 0 off: the emission and the scene's ambient only.
        Case c{"lighting without a light", lightCalls};
        c.calls.push_back(off(GL_LIGHT0));
        LightSum l = base;
        l.attenuation = 0.0f;
        lit(l, c.expected);
        add(c);
    }
    {
        // The vertex colour stands for the ambient and diffuse material.
        Case c{"colour material", lightCalls};
        c.calls.push_back(on(GL_COLOR_MATERIAL));
        c.calls.push_back(overhead);
        set4(c.color, 0.3f, 0.9f, 0.1f, 0.5f);
        LightSum l = fromOverhead;
        set4(l.ambient, 0.3f, 0.9f, 0.1f, 0.5f);
        set4(l.diffuse, 0.3f, 0.9f, 0.1f, 0.5f);
        lit(l, c.expected);
        add(c);
    }
    {
        // The lit colour is then modulated by the texel.
        Case c{"lit and textured", lightCalls};
        c.calls.push_back(overhead);
        c.calls.push_back(on(GL_TEXTURE_2D));
        c.calls.push_back(envMode(GL_MODULATE));
        c.textures[0] = texel2D(texel);
        lit(fromOverhead, c.expected);
        c.expected[0] *= b(200);
        c.expected[1] *= b(100);
        c.expected[2] *= b(40);
        c.expected[3] *= b(128);
        add(c);
    }
    {
        // With GL_FLAT each triangle of the strip takes its last corner's
        // colour (corners 2 and 3), where smooth shading would mix all four.
        Case c{"flat shading", {shade(GL_FLAT)}};
        set4(c.color, 1.0f, 0.0f, 0.0f, 1.0f);
        c.lastColorDiffers = true;
        set4(c.lastColor, 0.0f, 0.4f, 0.8f, 0.6f);
        set4(c.expected, 0.0f, 0.4f, 0.8f, 0.6f);
        add(c);
    }
    return list;
}

}  // namespace fixed_cases
