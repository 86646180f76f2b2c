// The ES backend's record of the fixed-function state: the calls as GL
// takes them, what ES cannot do refused with a message, and the variant key
// that picks a generated program.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/gl/es_fixed_state.h"
#include "engine/render/view.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

EsFixedState fresh() {
    EsFixedState s;
    esFixedReset(&s);
    return s;
}

EsVariantKey keyOf(const EsFixedState& s) { return esFixedVariantKey(&s); }

// A state that uses every part of the key: unit 0 textured, linear fog, the
// alpha test, lighting with light 0 and GL_NORMALIZE.
EsFixedState rich() {
    EsFixedState s = fresh();
    esFixedEnable(&s, GL_TEXTURE_2D, true);
    esFixedTexEnvi(&s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    esFixedEnable(&s, GL_FOG, true);
    esFixedFogi(&s, GL_FOG_MODE, GL_LINEAR);
    esFixedEnable(&s, GL_ALPHA_TEST, true);
    esFixedAlphaFunc(&s, GL_GREATER, 0.0f);
    esFixedEnable(&s, GL_LIGHTING, true);
    esFixedEnable(&s, GL_LIGHT0, true);
    esFixedEnable(&s, GL_NORMALIZE, true);
    EXPECT_EQ(esFixedTakeError(&s), GLenum(GL_NO_ERROR));
    return s;
}

struct Change {
    const char* what;
    std::function<void(EsFixedState*)> apply;
};

void onUnit(EsFixedState* s, int unit, GLenum cap) {
    esFixedActiveTexture(s, GL_TEXTURE0 + unit);
    esFixedEnable(s, cap, true);
    esFixedActiveTexture(s, GL_TEXTURE0);
}

void env(EsFixedState* s, GLenum mode) { esFixedTexEnvi(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode); }

// Each changes what is drawn, so each must pick a program of its own.
const std::vector<Change>& drawingChanges() {
    static const std::vector<Change> changes = {
        {"unit 0 off", [](EsFixedState* s) { esFixedEnable(s, GL_TEXTURE_2D, false); }},
        {"unit 0 3D", [](EsFixedState* s) { esFixedEnable(s, GL_TEXTURE_3D, true); }},
        {"unit 0 cube map", [](EsFixedState* s) { esFixedEnable(s, GL_TEXTURE_CUBE_MAP, true); }},
        {"unit 0 REPLACE", [](EsFixedState* s) { env(s, GL_REPLACE); }},
        {"unit 0 DECAL", [](EsFixedState* s) { env(s, GL_DECAL); }},
        {"unit 0 BLEND", [](EsFixedState* s) { env(s, GL_BLEND); }},
        {"unit 0 ADD", [](EsFixedState* s) { env(s, GL_ADD); }},
        {"unit 1 2D", [](EsFixedState* s) { onUnit(s, 1, GL_TEXTURE_2D); }},
        {"unit 2 2D", [](EsFixedState* s) { onUnit(s, 2, GL_TEXTURE_2D); }},
        {"unit 3 2D", [](EsFixedState* s) { onUnit(s, 3, GL_TEXTURE_2D); }},
        {"unit 3 cube map", [](EsFixedState* s) { onUnit(s, 3, GL_TEXTURE_CUBE_MAP); }},
        {"fog off", [](EsFixedState* s) { esFixedEnable(s, GL_FOG, false); }},
        {"fog EXP", [](EsFixedState* s) { esFixedFogi(s, GL_FOG_MODE, GL_EXP); }},
        {"fog EXP2", [](EsFixedState* s) { esFixedFogf(s, GL_FOG_MODE, GLfloat(GL_EXP2)); }},
        {"alpha test off", [](EsFixedState* s) { esFixedEnable(s, GL_ALPHA_TEST, false); }},
        {"alpha NEVER", [](EsFixedState* s) { esFixedAlphaFunc(s, GL_NEVER, 0.0f); }},
        {"alpha LESS", [](EsFixedState* s) { esFixedAlphaFunc(s, GL_LESS, 0.0f); }},
        {"alpha EQUAL", [](EsFixedState* s) { esFixedAlphaFunc(s, GL_EQUAL, 0.0f); }},
        {"alpha LEQUAL", [](EsFixedState* s) { esFixedAlphaFunc(s, GL_LEQUAL, 0.0f); }},
        {"alpha NOTEQUAL", [](EsFixedState* s) { esFixedAlphaFunc(s, GL_NOTEQUAL, 0.0f); }},
        {"alpha GEQUAL", [](EsFixedState* s) { esFixedAlphaFunc(s, GL_GEQUAL, 0.0f); }},
        {"lighting off", [](EsFixedState* s) { esFixedEnable(s, GL_LIGHTING, false); }},
        {"light 0 off", [](EsFixedState* s) { esFixedEnable(s, GL_LIGHT0, false); }},
        {"normalize off", [](EsFixedState* s) { esFixedEnable(s, GL_NORMALIZE, false); }},
        {"colour material", [](EsFixedState* s) { esFixedEnable(s, GL_COLOR_MATERIAL, true); }},
        {"flat shading", [](EsFixedState* s) { esFixedShadeModel(s, GL_FLAT); }},
    };
    return changes;
}

TEST(EsFixedKey, SameCallsGiveTheSameKeyAndTheInitialStateIsKeyZero) {
    EXPECT_EQ(keyOf(fresh()), 0u) << "nothing enabled: the plain coloured program";
    EsFixedState a = rich();
    EsFixedState b = rich();
    EXPECT_EQ(esFixedVariantKey(&a), esFixedVariantKey(&b));
    for (const Change& change : drawingChanges()) {
        EsFixedState c = rich();
        EsFixedState d = rich();
        change.apply(&c);
        change.apply(&d);
        EXPECT_EQ(esFixedVariantKey(&c), esFixedVariantKey(&d)) << change.what;
    }
}

TEST(EsFixedKey, EveryChangeThatDrawsDifferentlyPicksAProgramOfItsOwn) {
    std::set<EsVariantKey> keys = {keyOf(rich())};
    for (const Change& change : drawingChanges()) {
        EsFixedState s = rich();
        change.apply(&s);
        ASSERT_EQ(esFixedTakeError(&s), GLenum(GL_NO_ERROR)) << change.what;
        const EsVariantKey key = esFixedVariantKey(&s);
        EXPECT_TRUE(keys.insert(key).second) << change.what << " shares key " << key;
    }
}

TEST(EsFixedKey, ValuesAndStateThatDrawAlikeDoNotSplitVariants) {
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float place[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    const std::vector<Change> same = {
        {"fog colour", [&](EsFixedState* s) { esFixedFogfv(s, GL_FOG_COLOR, colour); }},
        {"fog start and end", [](EsFixedState* s) { esFixedFogf(s, GL_FOG_START, 16.0f); esFixedFogf(s, GL_FOG_END, 32.0f); }},
        {"fog density", [](EsFixedState* s) { esFixedFogf(s, GL_FOG_DENSITY, 0.5f); }},
        {"fog hint", [](EsFixedState* s) { esFixedHint(s, GL_FOG_HINT, GL_NICEST); }},
        {"alpha reference", [](EsFixedState* s) { esFixedAlphaFunc(s, GL_GREATER, 0.5f); }},
        {"texture env colour", [&](EsFixedState* s) { esFixedTexEnvfv(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour); }},
        {"a disabled unit's environment", [](EsFixedState* s) {
             esFixedActiveTexture(s, GL_TEXTURE2);
             env(s, GL_REPLACE);
             esFixedActiveTexture(s, GL_TEXTURE0);
         }},
        {"the active unit", [](EsFixedState* s) { esFixedActiveTexture(s, GL_TEXTURE3); }},
        {"switching off what ES lacks", [](EsFixedState* s) {
             esFixedEnable(s, GL_TEXTURE_1D, false);
             esFixedEnable(s, GL_TEXTURE_GEN_S, false);
             esFixedEnable(s, GL_AUTO_NORMAL, false);
         }},
        {"unit 7 switched off", [](EsFixedState* s) {
             esFixedActiveTexture(s, GL_TEXTURE7);
             esFixedEnable(s, GL_TEXTURE_2D, false);
         }},
        {"light colours, place and attenuation", [&](EsFixedState* s) {
             esFixedLightfv(s, GL_LIGHT0, GL_DIFFUSE, colour, kIdentity);
             esFixedLightfv(s, GL_LIGHT0, GL_SPECULAR, colour, kIdentity);
             esFixedLightfv(s, GL_LIGHT0, GL_AMBIENT, colour, kIdentity);
             esFixedLightfv(s, GL_LIGHT0, GL_POSITION, place, kIdentity);
             esFixedLightf(s, GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.1f);
         }},
        {"light 1's values", [&](EsFixedState* s) { esFixedLightfv(s, GL_LIGHT1, GL_DIFFUSE, colour, kIdentity); }},
        {"material", [&](EsFixedState* s) {
             esFixedMaterialfv(s, GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
             esFixedMaterialfv(s, GL_FRONT_AND_BACK, GL_EMISSION, colour);
             esFixedMaterialf(s, GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
         }},
        {"smooth shading again", [](EsFixedState* s) { esFixedShadeModel(s, GL_SMOOTH); }},
    };
    const EsVariantKey key = keyOf(rich());
    for (const Change& change : same) {
        EsFixedState s = rich();
        change.apply(&s);
        EXPECT_EQ(esFixedTakeError(&s), GLenum(GL_NO_ERROR)) << change.what;
        EXPECT_EQ(esFixedVariantKey(&s), key) << change.what;
    }

    // The alpha test on with GL_ALWAYS (how the engine's reset leaves it)
    // passes everything, as the test switched off does.
    EsFixedState always = fresh();
    esFixedEnable(&always, GL_ALPHA_TEST, true);
    esFixedAlphaFunc(&always, GL_ALWAYS, 0.0f);
    EXPECT_EQ(esFixedVariantKey(&always), 0u);
    // Lighting's details count only with lighting on; a disabled unit's
    // environment never counts.
    EsFixedState unlit = fresh();
    esFixedEnable(&unlit, GL_LIGHT0, true);
    esFixedEnable(&unlit, GL_NORMALIZE, true);
    esFixedEnable(&unlit, GL_COLOR_MATERIAL, true);
    env(&unlit, GL_ADD);
    EXPECT_EQ(esFixedVariantKey(&unlit), 0u);
}

TEST(EsFixedKey, TheVariantReadBackFromAKeyIsTheStateThatMadeIt) {
    EsFixedState s = rich();
    esFixedShadeModel(&s, GL_FLAT);
    esFixedEnable(&s, GL_COLOR_MATERIAL, true);
    esFixedFogi(&s, GL_FOG_MODE, GL_EXP2);
    esFixedAlphaFunc(&s, GL_LEQUAL, 0.5f);
    env(&s, GL_BLEND);
    esFixedActiveTexture(&s, GL_TEXTURE3);
    esFixedEnable(&s, GL_TEXTURE_3D, true);
    env(&s, GL_DECAL);
    const EsVariant v = esFixedVariant(esFixedVariantKey(&s));
    EXPECT_EQ(v.target[0], kEsTexture2D);
    EXPECT_EQ(v.env[0], kEsEnvBlend);
    EXPECT_EQ(v.target[1], kEsTextureOff);
    EXPECT_EQ(v.target[2], kEsTextureOff);
    EXPECT_EQ(v.target[3], kEsTexture3D);
    EXPECT_EQ(v.env[3], kEsEnvDecal);
    EXPECT_EQ(v.fogMode, GLenum(GL_EXP2));
    EXPECT_EQ(v.alphaFunc, GLenum(GL_LEQUAL));
    EXPECT_TRUE(v.lighting && v.light0 && v.normalize && v.colorMaterial && v.flat);
    const EsVariant none = esFixedVariant(0);
    EXPECT_EQ(none.fogMode, 0u);
    EXPECT_EQ(none.alphaFunc, 0u);
    EXPECT_FALSE(none.lighting || none.light0 || none.normalize || none.colorMaterial || none.flat);
}

TEST(EsFixedKey, ACubeMapWinsOverA3DTextureWhichWinsOverA2DOne) {
    EsFixedState s = fresh();
    esFixedEnable(&s, GL_TEXTURE_2D, true);
    EXPECT_EQ(esFixedUnitTarget(s.units[0]), kEsTexture2D);
    esFixedEnable(&s, GL_TEXTURE_3D, true);
    EXPECT_EQ(esFixedUnitTarget(s.units[0]), kEsTexture3D);
    esFixedEnable(&s, GL_TEXTURE_CUBE_MAP, true);
    EXPECT_EQ(esFixedUnitTarget(s.units[0]), kEsTextureCube);
    esFixedEnable(&s, GL_TEXTURE_CUBE_MAP, false);
    EXPECT_EQ(esFixedUnitTarget(s.units[0]), kEsTexture3D);
}

struct Refusal {
    const char* what;
    std::function<void(EsFixedState*)> call;
    const char* named;   // what the message must name
};

TEST(EsFixedState, WhatEsCannotDrawIsRefusedWithAMessageAndTheStateStays) {
    const std::vector<Refusal> refusals = {
        {"coordinate generation", [](EsFixedState* s) { esFixedEnable(s, GL_TEXTURE_GEN_S, true); }, "GL_TEXTURE_GEN"},
        {"a 1D texture", [](EsFixedState* s) { esFixedEnable(s, GL_TEXTURE_1D, true); }, "GL_TEXTURE_1D"},
        {"a second light", [](EsFixedState* s) { esFixedEnable(s, GL_LIGHT1, true); }, "GL_LIGHT0"},
        {"combiners", [](EsFixedState* s) { env(s, GL_COMBINE); }, "GL_COMBINE"},
        {"a combiner's function", [](EsFixedState* s) { esFixedTexEnvi(s, GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD); },
         "GL_COMBINE"},
        {"a spot cone", [](EsFixedState* s) { esFixedLightf(s, GL_LIGHT0, GL_SPOT_CUTOFF, 45.0f); }, "GL_SPOT_CUTOFF"},
        {"a fog coordinate", [](EsFixedState* s) { esFixedFogi(s, GL_FOG_COORD_SRC, GL_FOG_COORD); }, "GL_FOG_COORD"},
        {"a unit without coordinates", [](EsFixedState* s) {
             esFixedActiveTexture(s, GL_TEXTURE5);
             esFixedEnable(s, GL_TEXTURE_2D, true);
         }, "units 0-3"},
        {"a level-of-detail bias",
         [](EsFixedState* s) { esFixedTexEnvi(s, GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, 1); }, "level-of-detail"},
        {"rescaled normals", [](EsFixedState* s) { esFixedEnable(s, GL_RESCALE_NORMAL, true); }, "GL_RESCALE_NORMAL"},
    };
    for (const Refusal& r : refusals) {
        EsFixedState s = rich();
        const EsVariantKey before = esFixedVariantKey(&s);
        r.call(&s);
        EXPECT_EQ(esFixedTakeError(&s), GLenum(GL_INVALID_ENUM)) << r.what;
        const char* message = esFixedTakeUnsupported(&s);
        ASSERT_NE(message, nullptr) << r.what;
        EXPECT_NE(std::string(message).find(r.named), std::string::npos) << r.what << ": " << message;
        EXPECT_NE(std::string(message).find("ES"), std::string::npos) << message;
        EXPECT_EQ(esFixedTakeUnsupported(&s), nullptr) << "read once";
        EXPECT_EQ(esFixedVariantKey(&s), before) << r.what;
        EXPECT_EQ(s.units[0].envMode, GLenum(GL_MODULATE)) << r.what;
        EXPECT_FALSE(s.lights[1].enabled) << r.what;
    }
}

TEST(EsFixedState, BadValuesAreGlErrorsTheFirstOneKeptAndNothingChanges) {
    EsFixedState s = fresh();
    esFixedMaterialf(&s, GL_FRONT_AND_BACK, GL_SHININESS, 129.0f);
    esFixedFogf(&s, GL_FOG_DENSITY, -1.0f);   // a second error while the first waits
    EXPECT_EQ(esFixedTakeError(&s), GLenum(GL_INVALID_VALUE));
    EXPECT_EQ(esFixedTakeError(&s), GLenum(GL_NO_ERROR));
    EXPECT_EQ(s.front.shininess, 0.0f);
    EXPECT_EQ(s.fog.density, 1.0f);

    const std::vector<std::pair<const char*, std::function<void(EsFixedState*)>>> enums = {
        {"alpha function", [](EsFixedState* x) { esFixedAlphaFunc(x, GL_FOG, 0.5f); }},
        {"fog mode", [](EsFixedState* x) { esFixedFogi(x, GL_FOG_MODE, GL_MODULATE); }},
        {"texture env mode", [](EsFixedState* x) { env(x, GL_FOG); }},
        {"shade model", [](EsFixedState* x) { esFixedShadeModel(x, GL_LINEAR); }},
        {"material face", [](EsFixedState* x) { esFixedMaterialf(x, GL_LIGHT0, GL_SHININESS, 1.0f); }},
        {"light", [](EsFixedState* x) { esFixedLightf(x, GL_LIGHT0 + 8, GL_LINEAR_ATTENUATION, 1.0f); }},
        {"unit", [](EsFixedState* x) { esFixedActiveTexture(x, GL_TEXTURE0 + 32); }},
        {"fog hint", [](EsFixedState* x) { esFixedHint(x, GL_FOG_HINT, GL_LINEAR); }},
    };
    for (const auto& e : enums) {
        EsFixedState t = fresh();
        e.second(&t);
        EXPECT_EQ(esFixedTakeError(&t), GLenum(GL_INVALID_ENUM)) << e.first;
        EXPECT_EQ(esFixedTakeUnsupported(&t), nullptr) << e.first << ": a plain error, not a gap of ES";
        EXPECT_EQ(t.alpha.func, GLenum(GL_ALWAYS));
        EXPECT_EQ(t.fog.mode, GLenum(GL_EXP));
        EXPECT_EQ(t.shadeModel, GLenum(GL_SMOOTH));
        EXPECT_EQ(t.activeUnit, 0);
    }
}

TEST(EsFixedState, ValuesAreKeptAsGlKeepsThem) {
    EsFixedState s = fresh();
    // GL's initial light 0 and material.
    EXPECT_EQ(s.lights[0].diffuse[0], 1.0f);
    EXPECT_EQ(s.lights[1].diffuse[0], 0.0f);
    EXPECT_EQ(s.front.diffuse[1], 0.8f);
    EXPECT_EQ(s.lights[0].position[2], 1.0f);

    // The position goes to eye space by the model-view matrix of the call:
    // a translation by (1, 2, 3) moves a point and leaves a direction.
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const float point[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float direction[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    esFixedLightfv(&s, GL_LIGHT0, GL_POSITION, point, translate);
    EXPECT_EQ(s.lights[0].position[0], 2.0f);
    EXPECT_EQ(s.lights[0].position[1], 3.0f);
    EXPECT_EQ(s.lights[0].position[2], 4.0f);
    EXPECT_EQ(s.lights[0].position[3], 1.0f);
    esFixedLightfv(&s, GL_LIGHT1, GL_POSITION, direction, translate);
    EXPECT_EQ(s.lights[1].position[0], 0.0f);
    EXPECT_EQ(s.lights[1].position[1], 1.0f);
    EXPECT_EQ(s.lights[1].position[3], 0.0f);

    // Colours and the alpha reference are clamped to [0, 1]; the material
    // is not.
    const float bright[4] = {2.0f, -1.0f, 0.5f, 1.5f};
    esFixedFogfv(&s, GL_FOG_COLOR, bright);
    EXPECT_EQ(s.fog.color[0], 1.0f);
    EXPECT_EQ(s.fog.color[1], 0.0f);
    EXPECT_EQ(s.fog.color[3], 1.0f);
    esFixedAlphaFunc(&s, GL_GREATER, 1.5f);
    EXPECT_EQ(s.alpha.ref, 1.0f);
    esFixedMaterialfv(&s, GL_FRONT, GL_AMBIENT_AND_DIFFUSE, bright);
    EXPECT_EQ(s.front.ambient[0], 2.0f);
    EXPECT_EQ(s.front.diffuse[1], -1.0f);
    EXPECT_EQ(s.back.diffuse[1], 0.8f) << "GL_FRONT leaves the back";
    EXPECT_EQ(esFixedTakeError(&s), GLenum(GL_NO_ERROR));

    // Queries.
    esFixedFogi(&s, GL_FOG_MODE, GL_LINEAR);
    esFixedFogf(&s, GL_FOG_END, 32.0f);
    esFixedEnable(&s, GL_FOG, true);
    GLint mode = 0;
    GLfloat end = 0.0f, ref = 0.0f;
    GLboolean on = GL_FALSE;
    EXPECT_TRUE(esFixedGetIntegerv(&s, GL_FOG_MODE, &mode));
    EXPECT_EQ(mode, GL_LINEAR);
    EXPECT_TRUE(esFixedGetFloatv(&s, GL_FOG_END, &end));
    EXPECT_EQ(end, 32.0f);
    EXPECT_TRUE(esFixedGetFloatv(&s, GL_ALPHA_TEST_REF, &ref));
    EXPECT_EQ(ref, 1.0f);
    EXPECT_TRUE(esFixedIsEnabled(&s, GL_FOG, &on));
    EXPECT_EQ(on, GL_TRUE);
    EXPECT_TRUE(esFixedIsEnabled(&s, GL_TEXTURE_GEN_S, &on));
    EXPECT_EQ(on, GL_FALSE);
    // Not this record's: left to the driver.
    EXPECT_FALSE(esFixedGetIntegerv(&s, GL_DEPTH_FUNC, &mode));
    EXPECT_FALSE(esFixedIsEnabled(&s, GL_BLEND, &on));
    EXPECT_FALSE(esFixedEnable(&s, GL_DEPTH_TEST, true));
    EXPECT_FALSE(esFixedHint(&s, GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST));
}

}  // namespace

namespace {

// What glPopAttrib puts back of the record, group by group.
TEST(EsFixedState, PoppingAttributesPutsBackWhatEachGroupHolds) {
    EsFixedState pushed = rich();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    esFixedActiveTexture(&pushed, GL_TEXTURE1);
    esFixedEnable(&pushed, GL_TEXTURE_2D, true);
    env(&pushed, GL_REPLACE);
    esFixedTexEnvfv(&pushed, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, red);
    esFixedActiveTexture(&pushed, GL_TEXTURE0);
    esFixedFogf(&pushed, GL_FOG_START, 16.0f);
    esFixedHint(&pushed, GL_FOG_HINT, GL_NICEST);
    esFixedAlphaFunc(&pushed, GL_GREATER, 0.5f);
    esFixedLightfv(&pushed, GL_LIGHT0, GL_DIFFUSE, red, kIdentity);
    esFixedMaterialf(&pushed, GL_FRONT_AND_BACK, GL_SHININESS, 10.0f);
    esFixedShadeModel(&pushed, GL_FLAT);
    ASSERT_EQ(esFixedTakeError(&pushed), GLenum(GL_NO_ERROR));

    // Which parts come back from the pushed record; the rest keep the
    // initial state drawn in between.
    struct Group {
        const char* name;
        GLbitfield mask;
        bool enables, fog, hint, alphaOn, alphaFunc, lights, env, normalize;
    };
    const Group groups[] = {
        {"enable", GL_ENABLE_BIT, true, false, false, true, false, false, false, true},
        {"fog", GL_FOG_BIT, false, true, false, false, false, false, false, false},
        {"hint", GL_HINT_BIT, false, false, true, false, false, false, false, false},
        {"colour buffer", GL_COLOR_BUFFER_BIT, false, false, false, true, true, false, false, false},
        {"lighting", GL_LIGHTING_BIT, false, false, false, false, false, true, false, false},
        {"texture", GL_TEXTURE_BIT, false, false, false, false, false, false, true, false},
        {"transform", GL_TRANSFORM_BIT, false, false, false, false, false, false, false, true},
        // The engine's own mask has no colour-buffer group: the alpha
        // test's switch comes back, its function does not.
        {"the engine's", kPushedAttributes, true, true, true, true, false, true, true, true},
    };
    for (const Group& g : groups) {
        EsFixedState s = fresh();
        esFixedActiveTexture(&s, GL_TEXTURE2);
        esFixedRestore(&s, pushed, g.mask);
        SCOPED_TRACE(g.name);
        const bool unitsOn = g.enables || g.env;
        EXPECT_EQ(s.units[0].enabled2D, unitsOn);
        EXPECT_EQ(s.units[1].enabled2D, unitsOn);
        EXPECT_EQ(s.units[1].envMode, GLenum(g.env ? GL_REPLACE : GL_MODULATE));
        EXPECT_EQ(s.units[1].envColor[0], g.env ? 1.0f : 0.0f);
        EXPECT_EQ(s.activeUnit, g.env ? 0 : 2);
        EXPECT_EQ(s.fog.enabled, g.enables || g.fog);
        EXPECT_EQ(s.fog.mode, GLenum(g.fog ? GL_LINEAR : GL_EXP));
        EXPECT_EQ(s.fog.start, g.fog ? 16.0f : 0.0f);
        EXPECT_EQ(s.fog.hint, GLenum(g.hint ? GL_NICEST : GL_DONT_CARE));
        EXPECT_EQ(s.alpha.enabled, g.alphaOn);
        EXPECT_EQ(s.alpha.func, GLenum(g.alphaFunc ? GL_GREATER : GL_ALWAYS));
        EXPECT_EQ(s.alpha.ref, g.alphaFunc ? 0.5f : 0.0f);
        EXPECT_EQ(s.lighting, g.enables || g.lights);
        EXPECT_EQ(s.lights[0].enabled, g.enables || g.lights);
        EXPECT_EQ(s.lights[0].diffuse[1], g.lights ? 0.0f : 1.0f);
        EXPECT_EQ(s.front.shininess, g.lights ? 10.0f : 0.0f);
        EXPECT_EQ(s.shadeModel, GLenum(g.lights ? GL_FLAT : GL_SMOOTH));
        EXPECT_EQ(s.normalize, g.normalize);
    }
}

}  // namespace
