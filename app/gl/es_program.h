#pragma once
// The programs the OpenGL ES backend of the GL layer draws the
// fixed-function state with (app/gl/es_fixed_state.h): GLSL ES 3.00 text
// generated for a variant key, compiled and linked once per key and kept,
// with the uniform locations looked up once, and the uniforms set from the
// state before a draw.
//
// The text does what desktop GL's fixed-function pipeline does, in its
// order: the vertex by the model-view-projection matrix; each enabled
// unit's coordinates by its texture matrix; the fog distance as the
// eye-space |z| (Mesa's default); per-vertex lighting with light 0 as GL's
// lighting equation has it (no local viewer, one-sided, one colour); then
// per fragment each enabled unit's texture environment in unit order, fog
// (factor per fragment), and the alpha test as a discard.
#include <string>
#include <unordered_map>

#include "app/gl.h"
#include "app/gl/es_fixed_state.h"
#include "app/gl/es_names.h"

struct EsProgramSource {
    std::string vertex;
    std::string fragment;
};
EsProgramSource esProgramSource(EsVariantKey key);

// Uniform locations of one program, -1 for those it does not have.
struct EsProgram {
    GLuint program = 0;
    EsVariantKey key = 0;
    GLint modelview = -1, modelviewProjection = -1, normalMatrix = -1;
    GLint textureMatrix[kEsTextureUnits] = {-1, -1, -1, -1};
    GLint envColor[kEsTextureUnits] = {-1, -1, -1, -1};
    GLint fogColor = -1, fogDensity = -1, fogStart = -1, fogEnd = -1, fogScale = -1;
    GLint alphaRef = -1;
    GLint lightAmbient = -1, lightDiffuse = -1, lightSpecular = -1, lightPosition = -1;
    GLint lightConstant = -1, lightLinear = -1, lightQuadratic = -1;
    GLint materialEmission = -1, materialAmbient = -1, materialDiffuse = -1, materialSpecular = -1,
          materialShininess = -1;
    GLint sceneAmbient = -1;
};

// The programs made so far in one context, by key.
struct EsProgramCache {
    std::unordered_map<EsVariantKey, EsProgram> programs;
};

// The entry points the programs need (ES 3.0 core), fetched from the
// current context. False, with what is missing in `message`, when the
// context lacks one.
bool esFetchProgramEntryPoints(std::string* message);

// The program of `key`, made at the first asking (the entry points fetched
// first). Null when it does not compile or link, with the driver's log in
// `message`: the generated text is at fault then, never the state.
const EsProgram* esProgramFor(EsProgramCache* cache, EsVariantKey key, std::string* message);

// Deletes the programs (in the context they were made in).
void esProgramCacheClear(EsProgramCache* cache);

// The matrices the vertex stage reads, column-major as GL's (the matrix
// stacks' tops and what GL derives from them).
struct EsDrawMatrices {
    const float* modelview;             // 16 values
    const float* modelviewProjection;   // 16
    const float* normal;                // 9: the inverse transpose of the model-view's 3x3
    const float* texture[kEsTextureUnits];   // 16 each
};

// Makes `program` current and sets its uniforms from the state and the
// matrices, ready to draw.
void esUseFixedProgram(const EsProgram* program, const EsFixedState* state, const EsDrawMatrices& matrices);

// The lights as the show's own shaders read them on ES (gl_LightSource[i],
// which their prelude maps onto tgl_LightSource[i] of es_names.h): one
// program's locations, looked up once, -1 for what it does not read (all
// of them when the context lacks the entry points).
struct EsLightSourceUniforms {
    GLint ambient[kEsLights], diffuse[kEsLights], specular[kEsLights], position[kEsLights];
};
void esLookUpLightSources(GLuint program, EsLightSourceUniforms* out);
// Sets them from the state, on the current program (the one looked up).
void esSetLightSources(const EsLightSourceUniforms& uniforms, const EsFixedState* state);
