#pragma once
// The fixed-function state of the OpenGL ES backend of the GL layer that
// decides how a fragment is coloured: per texture unit what is enabled and
// its texture environment, fog, the alpha test, lighting (the lights'
// values and the material) and the shade model. ES 3.0 has none of it, so
// the backend keeps it here and draws it with generated programs
// (app/gl/es_program.h), chosen by the variant key of the state.
//
// The calls take what the engine passes to their desktop namesakes. What
// OpenGL ES cannot do and the backend does not draw is refused: the call
// leaves the state as it was, records GL_INVALID_ENUM (as a driver refuses
// what it does not know) and keeps a message that names what ES lacks, so
// every state the record holds is one a program can be made for. The
// engine offers more than the show draws: the show uses unit 0 with
// GL_MODULATE, linear fog and the alpha test; coordinate generation,
// texture combiners and spot lights are the engine's facilities the ES
// backend refuses.
//
// Errors follow GL's rule: a failing call records its error unless one is
// already waiting, and esFixedTakeError reads and clears it (glGetError).
//
// The textures the engine makes are all RGBA (GL_RGBA or GL_RGBA8), so the
// texture environments are GL's formulas for an RGBA texture.
#include "app/gl.h"
#include "app/gl/es_names.h"

// The units glActiveTexture accepts (ES 3.0's least number of combined
// texture image units); only the first kEsTextureUnits can be enabled, as
// only they have texture coordinates.
constexpr int kEsFixedActiveUnits = 32;

// What a unit samples, in the order GL prefers them when several are
// enabled (a cube map over a 3D texture over a 2D one).
enum EsTextureTarget : unsigned { kEsTextureOff = 0, kEsTexture2D, kEsTexture3D, kEsTextureCube };

// Texture environment modes, numbered for the variant key.
enum EsTextureEnv : unsigned { kEsEnvModulate = 0, kEsEnvReplace, kEsEnvDecal, kEsEnvBlend, kEsEnvAdd };

struct EsTextureUnit {
    bool enabled2D = false;
    bool enabled3D = false;
    bool enabledCube = false;
    GLenum envMode = GL_MODULATE;
    float envColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct EsFog {
    bool enabled = false;
    GLenum mode = GL_EXP;
    float density = 1.0f;
    float start = 0.0f;
    float end = 1.0f;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLenum hint = GL_DONT_CARE;   // kept for queries: the programs fog per fragment whatever it says
};

struct EsAlphaTest {
    bool enabled = false;
    GLenum func = GL_ALWAYS;
    float ref = 0.0f;   // clamped to [0, 1] as GL clamps it
};

// A light as glLightfv leaves it: the position in eye coordinates (the
// model-view matrix of the call applied). Spot lights are refused, so the
// spot values are GL's defaults always.
struct EsLight {
    bool enabled = false;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};    // light 0: white
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // light 0: white
    float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

struct EsMaterial {
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
};

// The lights kept are es_names.h's kEsLights: the show's relief program
// reads two (the second at GL's defaults), the generated programs light with
// light 0.

struct EsFixedState {
    EsTextureUnit units[kEsTextureUnits];
    int activeUnit = 0;   // 0 to kEsFixedActiveUnits - 1

    EsFog fog;
    EsAlphaTest alpha;

    bool lighting = false;
    bool colorMaterial = false;   // GL_AMBIENT_AND_DIFFUSE of both faces (the engine never changes it)
    bool normalize = false;
    EsLight lights[kEsLights];
    // Two-sided lighting is off (the engine never turns it on), so both
    // faces are lit with the front material; the back one is kept for queries.
    EsMaterial front, back;
    // glLightModel's scene ambient, which the engine never changes.
    float sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};

    GLenum shadeModel = GL_SMOOTH;

    GLenum error = GL_NO_ERROR;            // GL_NO_ERROR when none is waiting
    const char* unsupported = nullptr;     // what the last refused call asked for
};

// GL's initial state (light 0 white, no error).
void esFixedReset(EsFixedState* s);
GLenum esFixedTakeError(EsFixedState* s);
// The message of the last call refused for what ES lacks, and clears it;
// null when none was refused since the last read.
const char* esFixedTakeUnsupported(EsFixedState* s);

// glEnable / glDisable of the capabilities this record holds. False (and
// nothing changed) for any other capability, which the caller hands to the
// driver or another part of the backend.
bool esFixedEnable(EsFixedState* s, GLenum capability, bool on);
// glIsEnabled of the same capabilities; false for any other.
bool esFixedIsEnabled(const EsFixedState* s, GLenum capability, GLboolean* out);

// The unit glEnable(GL_TEXTURE_2D) and glTexEnv apply to (GL_TEXTURE0 + n).
void esFixedActiveTexture(EsFixedState* s, GLenum unit);

void esFixedTexEnvi(EsFixedState* s, GLenum target, GLenum name, GLint value);
void esFixedTexEnvfv(EsFixedState* s, GLenum target, GLenum name, const GLfloat* values);

void esFixedFogi(EsFixedState* s, GLenum name, GLint value);
void esFixedFogf(EsFixedState* s, GLenum name, GLfloat value);
void esFixedFogfv(EsFixedState* s, GLenum name, const GLfloat* values);
// glHint(GL_FOG_HINT, ...); false for any other target.
bool esFixedHint(EsFixedState* s, GLenum target, GLenum mode);

void esFixedAlphaFunc(EsFixedState* s, GLenum func, GLfloat ref);

// glLightf / glLightfv. GL_POSITION is taken to eye coordinates by
// `modelview` (column-major), the model-view matrix current at the call.
void esFixedLightf(EsFixedState* s, GLenum light, GLenum name, GLfloat value);
void esFixedLightfv(EsFixedState* s, GLenum light, GLenum name, const GLfloat* values, const float* modelview);

void esFixedMaterialf(EsFixedState* s, GLenum face, GLenum name, GLfloat value);
void esFixedMaterialfv(EsFixedState* s, GLenum face, GLenum name, const GLfloat* values);

void esFixedShadeModel(EsFixedState* s, GLenum mode);

// glGetIntegerv / glGetFloatv of the values this record holds (fog, alpha
// test, shade model, fog hint); false (nothing written) for any other name.
bool esFixedGetIntegerv(const EsFixedState* s, GLenum name, GLint* out);
bool esFixedGetFloatv(const EsFixedState* s, GLenum name, GLfloat* out);
// glGetTexEnvfv of the active unit (GL_TEXTURE_ENV_MODE, GL_TEXTURE_ENV_COLOR),
// glGetLightfv and glGetMaterialfv (GL_FRONT or GL_BACK) of the values kept;
// false (nothing written, GL_INVALID_ENUM recorded) for any other name.
bool esFixedGetTexEnvfv(EsFixedState* s, GLenum target, GLenum name, GLfloat* out);
bool esFixedGetLightfv(EsFixedState* s, GLenum light, GLenum name, GLfloat* out);
bool esFixedGetMaterialfv(EsFixedState* s, GLenum face, GLenum name, GLfloat* out);

// glPopAttrib's part for this record: puts back from `saved` (the record as
// glPushAttrib found it) what the attribute groups of `mask` hold, as GL
// groups them: the enables with GL_ENABLE_BIT; the fog with GL_FOG_BIT; the
// alpha test's function and reference with GL_COLOR_BUFFER_BIT (the engine
// pushes without it, so the function stays as set); the lights, the
// material and the shade model with GL_LIGHTING_BIT; the units' enables,
// environments and the active unit with GL_TEXTURE_BIT; GL_NORMALIZE with
// GL_TRANSFORM_BIT; the fog hint with GL_HINT_BIT. Errors stay as they are.
void esFixedRestore(EsFixedState* s, const EsFixedState& saved, GLbitfield mask);

// What a unit samples when drawing: the highest-priority enabled target.
EsTextureTarget esFixedUnitTarget(const EsTextureUnit& unit);

// The variant key: everything in the state that changes the program's
// text, and nothing else (colours, distances, the alpha reference and the
// lights' values are uniforms). Equal states draw with one program; states
// that draw alike (the alpha test on with GL_ALWAYS or off, a disabled
// unit's environment, lighting's details with lighting off) share a key.
//
//   bits 0-19   per unit u at 5u: target (2 bits), environment (3 bits; 0 when off)
//   bits 20-21  fog: 0 off, 1 GL_LINEAR, 2 GL_EXP, 3 GL_EXP2
//   bits 22-24  alpha test: 0 none, else 1 + (func - GL_NEVER) for GL_NEVER..GL_GEQUAL
//   bit  25     lighting
//   bit  26     light 0 on (with lighting)
//   bit  27     GL_NORMALIZE (with lighting)
//   bit  28     GL_COLOR_MATERIAL (with lighting)
//   bit  29     GL_FLAT
using EsVariantKey = unsigned;
EsVariantKey esFixedVariantKey(const EsFixedState* s);

// The parts of a key, for the program generator.
struct EsVariant {
    EsTextureTarget target[kEsTextureUnits];
    EsTextureEnv env[kEsTextureUnits];
    GLenum fogMode;     // 0 for no fog
    GLenum alphaFunc;   // 0 for no test
    bool lighting, light0, normalize, colorMaterial, flat;
};
EsVariant esFixedVariant(EsVariantKey key);
