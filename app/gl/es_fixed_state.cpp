#include "app/gl/es_fixed_state.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {
void fail(EsFixedState* s, GLenum error) {
    if (s->error == GL_NO_ERROR) s->error = error;
}

// A call that asks for what the ES backend cannot draw: refused as an
// unknown name is, with the message kept for the layer to say.
void refuse(EsFixedState* s, const char* what) {
    fail(s, GL_INVALID_ENUM);
    s->unsupported = what;
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

void copyClamped(float* to, const GLfloat* from) {
    for (int i = 0; i < 4; ++i) to[i] = clamp01(from[i]);
}

void copy4(float* to, const GLfloat* from) { std::memcpy(to, from, 4 * sizeof(float)); }

EsTextureUnit* activeUnit(EsFixedState* s) {
    return s->activeUnit < kEsTextureUnits ? &s->units[s->activeUnit] : nullptr;
}

constexpr const char* kNoTexCoords =
    "fixed-function texturing on a unit above 3: the ES backend feeds texture coordinates to units 0-3 only";
constexpr const char* kNo1D = "GL_TEXTURE_1D: OpenGL ES has no one-dimensional textures";
constexpr const char* kNoTexGen =
    "texture coordinate generation (GL_TEXTURE_GEN_*): OpenGL ES has none and the ES backend's programs do not "
    "generate coordinates (the show uses none)";
constexpr const char* kNoCombine =
    "texture combiners (GL_COMBINE): OpenGL ES has no texture environment and the ES backend's programs draw "
    "GL_MODULATE, GL_REPLACE, GL_DECAL, GL_BLEND and GL_ADD only (the show uses none)";
constexpr const char* kNoLodBias = "per-unit texture level-of-detail bias: OpenGL ES has none";
constexpr const char* kNoPointSprite = "point sprite coordinates (GL_COORD_REPLACE): OpenGL ES has no texture environment";
constexpr const char* kNoMoreLights =
    "lights other than GL_LIGHT0: OpenGL ES has no fixed-function lights and the ES backend's programs light "
    "with light 0 only";
constexpr const char* kNoSpot =
    "spot lights (GL_SPOT_CUTOFF other than 180): OpenGL ES has no fixed-function lights and the ES backend's "
    "programs light without a spot cone";
constexpr const char* kNoFogCoord = "fog coordinates from an attribute (GL_FOG_COORD): OpenGL ES has none";
constexpr const char* kNoRescale =
    "GL_RESCALE_NORMAL: OpenGL ES has no fixed-function lighting and the ES backend's programs normalize instead";
constexpr const char* kNoEvaluators = "evaluators (GL_AUTO_NORMAL): OpenGL ES has none";

bool isAlphaFunc(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }

EsLight* lightOf(EsFixedState* s, GLenum light) {
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kEsLights) return nullptr;
    return &s->lights[light - GL_LIGHT0];
}

// The scalar light parameters, shared by glLightf and glLightfv.
void lightScalar(EsFixedState* s, EsLight* l, GLenum name, GLfloat value) {
    switch (name) {
        case GL_SPOT_EXPONENT:
            // Without a cone the exponent draws nothing; kept valid as GL checks it.
            if (value < 0.0f || value > 128.0f) fail(s, GL_INVALID_VALUE);
            return;
        case GL_SPOT_CUTOFF:
            if (value == 180.0f) return;
            if (value < 0.0f || value > 90.0f)
                fail(s, GL_INVALID_VALUE);
            else
                refuse(s, kNoSpot);
            return;
        case GL_CONSTANT_ATTENUATION:
        case GL_LINEAR_ATTENUATION:
        case GL_QUADRATIC_ATTENUATION:
            if (value < 0.0f) {
                fail(s, GL_INVALID_VALUE);
                return;
            }
            (name == GL_CONSTANT_ATTENUATION ? l->constantAttenuation
             : name == GL_LINEAR_ATTENUATION ? l->linearAttenuation
                                             : l->quadraticAttenuation) = value;
            return;
        default: fail(s, GL_INVALID_ENUM);
    }
}

void fogValue(EsFixedState* s, GLenum name, GLfloat value) {
    switch (name) {
        case GL_FOG_MODE: {
            const GLenum mode = GLenum(value);
            if (mode == GL_LINEAR || mode == GL_EXP || mode == GL_EXP2)
                s->fog.mode = mode;
            else
                fail(s, GL_INVALID_ENUM);
            return;
        }
        case GL_FOG_DENSITY:
            if (value < 0.0f)
                fail(s, GL_INVALID_VALUE);
            else
                s->fog.density = value;
            return;
        case GL_FOG_START: s->fog.start = value; return;
        case GL_FOG_END: s->fog.end = value; return;
        case GL_FOG_COORD_SRC:
            if (GLenum(value) == GL_FRAGMENT_DEPTH) return;
            if (GLenum(value) == GL_FOG_COORD)
                refuse(s, kNoFogCoord);
            else
                fail(s, GL_INVALID_ENUM);
            return;
        default: fail(s, GL_INVALID_ENUM);
    }
}

void material(EsFixedState* s, GLenum face, GLenum name, const GLfloat* v) {
    if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    if (name == GL_SHININESS && (v[0] < 0.0f || v[0] > 128.0f)) {
        fail(s, GL_INVALID_VALUE);
        return;
    }
    if (name != GL_AMBIENT && name != GL_DIFFUSE && name != GL_SPECULAR && name != GL_EMISSION &&
        name != GL_SHININESS && name != GL_AMBIENT_AND_DIFFUSE) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    for (EsMaterial* m : {&s->front, &s->back}) {
        if ((m == &s->front && face == GL_BACK) || (m == &s->back && face == GL_FRONT)) continue;
        switch (name) {
            case GL_AMBIENT: copy4(m->ambient, v); break;
            case GL_DIFFUSE: copy4(m->diffuse, v); break;
            case GL_AMBIENT_AND_DIFFUSE:
                copy4(m->ambient, v);
                copy4(m->diffuse, v);
                break;
            case GL_SPECULAR: copy4(m->specular, v); break;
            case GL_EMISSION: copy4(m->emission, v); break;
            default: m->shininess = v[0]; break;
        }
    }
}

GLint envCode(GLenum mode) {
    switch (mode) {
        case GL_REPLACE: return kEsEnvReplace;
        case GL_DECAL: return kEsEnvDecal;
        case GL_BLEND: return kEsEnvBlend;
        case GL_ADD: return kEsEnvAdd;
        default: return kEsEnvModulate;
    }
}

constexpr GLenum kEnvModes[] = {GL_MODULATE, GL_REPLACE, GL_DECAL, GL_BLEND, GL_ADD};
constexpr GLenum kFogModes[] = {0, GL_LINEAR, GL_EXP, GL_EXP2};
}  // namespace

void esFixedReset(EsFixedState* s) {
    *s = EsFixedState{};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    copy4(s->lights[0].diffuse, white);
    copy4(s->lights[0].specular, white);
}

GLenum esFixedTakeError(EsFixedState* s) {
    const GLenum e = s->error;
    s->error = GL_NO_ERROR;
    return e;
}

const char* esFixedTakeUnsupported(EsFixedState* s) {
    const char* what = s->unsupported;
    s->unsupported = nullptr;
    return what;
}

bool esFixedEnable(EsFixedState* s, GLenum capability, bool on) {
    EsTextureUnit* unit = activeUnit(s);
    switch (capability) {
        case GL_TEXTURE_2D:
        case GL_TEXTURE_3D:
        case GL_TEXTURE_CUBE_MAP:
            if (!unit) {
                // Switching off what a unit without coordinates never had is fine.
                if (on) refuse(s, kNoTexCoords);
                return true;
            }
            (capability == GL_TEXTURE_2D ? unit->enabled2D
             : capability == GL_TEXTURE_3D ? unit->enabled3D
                                           : unit->enabledCube) = on;
            return true;
        case GL_TEXTURE_1D:
            if (on) refuse(s, kNo1D);
            return true;
        case GL_TEXTURE_GEN_S:
        case GL_TEXTURE_GEN_T:
        case GL_TEXTURE_GEN_R:
        case GL_TEXTURE_GEN_Q:
            if (on) refuse(s, kNoTexGen);
            return true;
        case GL_RESCALE_NORMAL:
            if (on) refuse(s, kNoRescale);
            return true;
        case GL_AUTO_NORMAL:
            if (on) refuse(s, kNoEvaluators);
            return true;
        case GL_FOG: s->fog.enabled = on; return true;
        case GL_ALPHA_TEST: s->alpha.enabled = on; return true;
        case GL_LIGHTING: s->lighting = on; return true;
        case GL_COLOR_MATERIAL: s->colorMaterial = on; return true;
        case GL_NORMALIZE: s->normalize = on; return true;
        default: break;
    }
    if (EsLight* light = lightOf(s, capability)) {
        if (on && capability != GL_LIGHT0)
            refuse(s, kNoMoreLights);
        else
            light->enabled = on;
        return true;
    }
    return false;
}

bool esFixedIsEnabled(const EsFixedState* s, GLenum capability, GLboolean* out) {
    const EsTextureUnit* unit = s->activeUnit < kEsTextureUnits ? &s->units[s->activeUnit] : nullptr;
    bool on;
    switch (capability) {
        case GL_TEXTURE_2D: on = unit && unit->enabled2D; break;
        case GL_TEXTURE_3D: on = unit && unit->enabled3D; break;
        case GL_TEXTURE_CUBE_MAP: on = unit && unit->enabledCube; break;
        case GL_TEXTURE_1D:
        case GL_TEXTURE_GEN_S:
        case GL_TEXTURE_GEN_T:
        case GL_TEXTURE_GEN_R:
        case GL_TEXTURE_GEN_Q:
        case GL_RESCALE_NORMAL:
        case GL_AUTO_NORMAL: on = false; break;
        case GL_FOG: on = s->fog.enabled; break;
        case GL_ALPHA_TEST: on = s->alpha.enabled; break;
        case GL_LIGHTING: on = s->lighting; break;
        case GL_COLOR_MATERIAL: on = s->colorMaterial; break;
        case GL_NORMALIZE: on = s->normalize; break;
        default:
            if (capability < GL_LIGHT0 || capability >= GL_LIGHT0 + kEsLights) return false;
            on = s->lights[capability - GL_LIGHT0].enabled;
    }
    *out = on ? GL_TRUE : GL_FALSE;
    return true;
}

void esFixedActiveTexture(EsFixedState* s, GLenum unit) {
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kEsFixedActiveUnits) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    s->activeUnit = int(unit - GL_TEXTURE0);
}

void esFixedTexEnvi(EsFixedState* s, GLenum target, GLenum name, GLint value) {
    if (target == GL_TEXTURE_FILTER_CONTROL) {
        refuse(s, kNoLodBias);
        return;
    }
    if (target == GL_POINT_SPRITE) {
        refuse(s, kNoPointSprite);
        return;
    }
    if (target != GL_TEXTURE_ENV) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    EsTextureUnit* unit = activeUnit(s);
    if (name == GL_TEXTURE_ENV_MODE) {
        const GLenum mode = GLenum(value);
        if (mode == GL_COMBINE) {
            refuse(s, kNoCombine);
        } else if (std::find(std::begin(kEnvModes), std::end(kEnvModes), mode) == std::end(kEnvModes)) {
            fail(s, GL_INVALID_ENUM);
        } else if (!unit) {
            refuse(s, kNoTexCoords);
        } else {
            unit->envMode = mode;
        }
        return;
    }
    switch (name) {
        // Only the combiners read these.
        case GL_COMBINE_RGB: case GL_COMBINE_ALPHA:
        case GL_SRC0_RGB: case GL_SRC1_RGB: case GL_SRC2_RGB:
        case GL_SRC0_ALPHA: case GL_SRC1_ALPHA: case GL_SRC2_ALPHA:
        case GL_OPERAND0_RGB: case GL_OPERAND1_RGB: case GL_OPERAND2_RGB:
        case GL_OPERAND0_ALPHA: case GL_OPERAND1_ALPHA: case GL_OPERAND2_ALPHA:
        case GL_RGB_SCALE: case GL_ALPHA_SCALE:
            refuse(s, kNoCombine);
            return;
        default: fail(s, GL_INVALID_ENUM);
    }
}

void esFixedTexEnvfv(EsFixedState* s, GLenum target, GLenum name, const GLfloat* values) {
    if (target == GL_TEXTURE_ENV && name == GL_TEXTURE_ENV_COLOR) {
        EsTextureUnit* unit = activeUnit(s);
        if (!unit) {
            refuse(s, kNoTexCoords);
            return;
        }
        copyClamped(unit->envColor, values);
        return;
    }
    esFixedTexEnvi(s, target, name, GLint(values[0]));
}

void esFixedFogi(EsFixedState* s, GLenum name, GLint value) {
    if (name == GL_FOG_COLOR) {
        fail(s, GL_INVALID_ENUM);   // a vector: glFogiv's only
        return;
    }
    fogValue(s, name, GLfloat(value));
}

void esFixedFogf(EsFixedState* s, GLenum name, GLfloat value) {
    if (name == GL_FOG_COLOR) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    fogValue(s, name, value);
}

void esFixedFogfv(EsFixedState* s, GLenum name, const GLfloat* values) {
    if (name == GL_FOG_COLOR)
        copyClamped(s->fog.color, values);
    else
        fogValue(s, name, values[0]);
}

bool esFixedHint(EsFixedState* s, GLenum target, GLenum mode) {
    if (target != GL_FOG_HINT) return false;
    if (mode == GL_FASTEST || mode == GL_NICEST || mode == GL_DONT_CARE)
        s->fog.hint = mode;
    else
        fail(s, GL_INVALID_ENUM);
    return true;
}

void esFixedAlphaFunc(EsFixedState* s, GLenum func, GLfloat ref) {
    if (!isAlphaFunc(func)) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    s->alpha.func = func;
    s->alpha.ref = clamp01(ref);
}

void esFixedLightf(EsFixedState* s, GLenum light, GLenum name, GLfloat value) {
    EsLight* l = lightOf(s, light);
    if (!l) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    lightScalar(s, l, name, value);
}

void esFixedLightfv(EsFixedState* s, GLenum light, GLenum name, const GLfloat* v, const float* modelview) {
    EsLight* l = lightOf(s, light);
    if (!l) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    switch (name) {
        case GL_AMBIENT: copy4(l->ambient, v); return;
        case GL_DIFFUSE: copy4(l->diffuse, v); return;
        case GL_SPECULAR: copy4(l->specular, v); return;
        case GL_POSITION:
            // Column-major: row r of the product is sum over c of m[4c + r] v[c].
            for (int r = 0; r < 4; ++r) {
                float sum = 0.0f;
                for (int c = 0; c < 4; ++c) sum += modelview[4 * c + r] * v[c];
                l->position[r] = sum;
            }
            return;
        case GL_SPOT_DIRECTION: return;   // draws nothing without a cone
        default: lightScalar(s, l, name, v[0]);
    }
}

void esFixedMaterialf(EsFixedState* s, GLenum face, GLenum name, GLfloat value) {
    if (name != GL_SHININESS) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    material(s, face, name, &value);
}

void esFixedMaterialfv(EsFixedState* s, GLenum face, GLenum name, const GLfloat* values) {
    material(s, face, name, values);
}

void esFixedShadeModel(EsFixedState* s, GLenum mode) {
    if (mode == GL_FLAT || mode == GL_SMOOTH)
        s->shadeModel = mode;
    else
        fail(s, GL_INVALID_ENUM);
}

bool esFixedGetIntegerv(const EsFixedState* s, GLenum name, GLint* out) {
    switch (name) {
        case GL_FOG_MODE: *out = GLint(s->fog.mode); return true;
        case GL_FOG_HINT: *out = GLint(s->fog.hint); return true;
        case GL_ALPHA_TEST_FUNC: *out = GLint(s->alpha.func); return true;
        case GL_SHADE_MODEL: *out = GLint(s->shadeModel); return true;
        default: return false;
    }
}

bool esFixedGetFloatv(const EsFixedState* s, GLenum name, GLfloat* out) {
    GLint whole = 0;
    if (esFixedGetIntegerv(s, name, &whole)) {
        *out = GLfloat(whole);
        return true;
    }
    switch (name) {
        case GL_FOG_START: *out = s->fog.start; return true;
        case GL_FOG_END: *out = s->fog.end; return true;
        case GL_FOG_DENSITY: *out = s->fog.density; return true;
        case GL_FOG_COLOR: copy4(out, s->fog.color); return true;
        case GL_ALPHA_TEST_REF: *out = s->alpha.ref; return true;
        default: return false;
    }
}

bool esFixedGetTexEnvfv(EsFixedState* s, GLenum target, GLenum name, GLfloat* out) {
    if (target == GL_TEXTURE_ENV && s->activeUnit < kEsTextureUnits) {
        const EsTextureUnit& unit = s->units[s->activeUnit];
        if (name == GL_TEXTURE_ENV_MODE) {
            *out = GLfloat(unit.envMode);
            return true;
        }
        if (name == GL_TEXTURE_ENV_COLOR) {
            copy4(out, unit.envColor);
            return true;
        }
    }
    fail(s, GL_INVALID_ENUM);
    return false;
}

bool esFixedGetLightfv(EsFixedState* s, GLenum light, GLenum name, GLfloat* out) {
    if (const EsLight* l = lightOf(s, light)) {
        switch (name) {
            case GL_AMBIENT: copy4(out, l->ambient); return true;
            case GL_DIFFUSE: copy4(out, l->diffuse); return true;
            case GL_SPECULAR: copy4(out, l->specular); return true;
            case GL_POSITION: copy4(out, l->position); return true;
            case GL_CONSTANT_ATTENUATION: *out = l->constantAttenuation; return true;
            case GL_LINEAR_ATTENUATION: *out = l->linearAttenuation; return true;
            case GL_QUADRATIC_ATTENUATION: *out = l->quadraticAttenuation; return true;
            default: break;
        }
    }
    fail(s, GL_INVALID_ENUM);
    return false;
}

bool esFixedGetMaterialfv(EsFixedState* s, GLenum face, GLenum name, GLfloat* out) {
    if (face == GL_FRONT || face == GL_BACK) {
        const EsMaterial& m = face == GL_FRONT ? s->front : s->back;
        switch (name) {
            case GL_AMBIENT: copy4(out, m.ambient); return true;
            case GL_DIFFUSE: copy4(out, m.diffuse); return true;
            case GL_SPECULAR: copy4(out, m.specular); return true;
            case GL_EMISSION: copy4(out, m.emission); return true;
            case GL_SHININESS: *out = m.shininess; return true;
            default: break;
        }
    }
    fail(s, GL_INVALID_ENUM);
    return false;
}

void esFixedRestore(EsFixedState* s, const EsFixedState& saved, GLbitfield mask) {
    const bool enables = mask & GL_ENABLE_BIT;
    const bool texture = mask & GL_TEXTURE_BIT;
    const bool lighting = mask & GL_LIGHTING_BIT;
    for (int u = 0; u < kEsTextureUnits; ++u) {
        EsTextureUnit& to = s->units[u];
        const EsTextureUnit& from = saved.units[u];
        if (enables || texture) {
            to.enabled2D = from.enabled2D;
            to.enabled3D = from.enabled3D;
            to.enabledCube = from.enabledCube;
        }
        if (texture) {
            to.envMode = from.envMode;
            copy4(to.envColor, from.envColor);
        }
    }
    if (texture) s->activeUnit = saved.activeUnit;

    if (mask & GL_FOG_BIT) {
        const GLenum hint = s->fog.hint;   // the hint's group is GL_HINT_BIT
        s->fog = saved.fog;
        s->fog.hint = hint;
    }
    if (enables) s->fog.enabled = saved.fog.enabled;
    if (mask & GL_HINT_BIT) s->fog.hint = saved.fog.hint;

    if (enables || (mask & GL_COLOR_BUFFER_BIT)) s->alpha.enabled = saved.alpha.enabled;
    if (mask & GL_COLOR_BUFFER_BIT) {
        s->alpha.func = saved.alpha.func;
        s->alpha.ref = saved.alpha.ref;
    }

    if (enables || lighting) {
        s->lighting = saved.lighting;
        s->colorMaterial = saved.colorMaterial;
        for (int i = 0; i < kEsLights; ++i) s->lights[i].enabled = saved.lights[i].enabled;
    }
    if (lighting) {
        for (int i = 0; i < kEsLights; ++i) {
            const bool enabled = s->lights[i].enabled;
            s->lights[i] = saved.lights[i];
            s->lights[i].enabled = enabled;
        }
        s->front = saved.front;
        s->back = saved.back;
        copy4(s->sceneAmbient, saved.sceneAmbient);
        s->shadeModel = saved.shadeModel;
    }
    if (enables || (mask & GL_TRANSFORM_BIT)) s->normalize = saved.normalize;
}

EsTextureTarget esFixedUnitTarget(const EsTextureUnit& unit) {
    if (unit.enabledCube) return kEsTextureCube;
    if (unit.enabled3D) return kEsTexture3D;
    if (unit.enabled2D) return kEsTexture2D;
    return kEsTextureOff;
}

EsVariantKey esFixedVariantKey(const EsFixedState* s) {
    EsVariantKey key = 0;
    for (int u = 0; u < kEsTextureUnits; ++u) {
        const EsTextureTarget target = esFixedUnitTarget(s->units[u]);
        if (target == kEsTextureOff) continue;
        key |= (unsigned(target) | unsigned(envCode(s->units[u].envMode)) << 2) << (5 * u);
    }
    if (s->fog.enabled) {
        const unsigned fog = s->fog.mode == GL_LINEAR ? 1u : s->fog.mode == GL_EXP ? 2u : 3u;
        key |= fog << 20;
    }
    if (s->alpha.enabled && s->alpha.func != GL_ALWAYS) key |= (1u + (s->alpha.func - GL_NEVER)) << 22;
    if (s->lighting) {
        key |= 1u << 25;
        if (s->lights[0].enabled) key |= 1u << 26;
        if (s->normalize) key |= 1u << 27;
        if (s->colorMaterial) key |= 1u << 28;
    }
    if (s->shadeModel == GL_FLAT) key |= 1u << 29;
    return key;
}

EsVariant esFixedVariant(EsVariantKey key) {
    EsVariant v{};
    for (int u = 0; u < kEsTextureUnits; ++u) {
        const unsigned bits = (key >> (5 * u)) & 31u;
        v.target[u] = EsTextureTarget(bits & 3u);
        v.env[u] = EsTextureEnv(std::min(bits >> 2, unsigned(kEsEnvAdd)));
    }
    v.fogMode = kFogModes[(key >> 20) & 3u];
    const unsigned alpha = (key >> 22) & 7u;
    v.alphaFunc = alpha ? GLenum(GL_NEVER + alpha - 1) : 0;
    v.lighting = key & (1u << 25);
    v.light0 = key & (1u << 26);
    v.normalize = key & (1u << 27);
    v.colorMaterial = key & (1u << 28);
    v.flat = key & (1u << 29);
    return v;
}
