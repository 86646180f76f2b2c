#include "demo/scene.h"

#include <cmath>

#include "app/demo_config.h"
#include "app/gl/layer.h"
#include "demo/content.h"
#include "demo/passes.h"
#include "demo/programs.h"
#include "demo/relief_march.h"
#include "demo/shader_loader.h"
#include "demo/shader_prelude.h"
#include "engine/geometry/math.h"
#include "engine/particles/particles.h"
#include "engine/render/presets.h"
#include "engine/render/render_state.h"
#include "engine/texture/binding.h"

ScenePaths scenePaths = kShowPaths;

SceneValues sceneValuesAt(float t) {
    SceneValues v{};
    const double td = t;
    v.radius = static_cast<float>(32.0 - 27.0 * tarnCosEase(static_cast<float>(td / 17.0)));
    // The eye's angle is pi * t / 4 and the light's is pi times this value. While the ease is 0
    // the light is therefore half a turn off, and once it reaches 1 the two angles agree.
    v.lightPhase = static_cast<float>(td / 4.0 - 1.0 + tarnCosEase(static_cast<float>((td - 1.0) / 4.0)));
    const double R = v.radius;
    const double P = v.lightPhase;
    v.light[0] = static_cast<float>(std::sin(kPi * P) * R);
    v.light[1] = static_cast<float>(std::cos(2.0 * kPi * td) * R);
    v.light[2] = static_cast<float>(std::cos(kPi * P) * R);
    v.light[3] = 1.0f;
    v.eye = {static_cast<float>(std::sin(kPi * td / 4.0) * R), 0.0f, static_cast<float>(std::cos(kPi * td / 4.0) * R)};
    // The aim strays at most a quarter of the radius per axis: 8 at R = 32, 1.25 at R = 5.
    v.target = {static_cast<float>(0.25 * R * std::sin(0.642 * td)), static_cast<float>(0.25 * R * std::sin(0.752 * td)),
                static_cast<float>(0.25 * R * std::sin(0.122 * td))};
    v.roll = static_cast<float>(45.0 * td);
    v.boxTilt = static_cast<float>(45.0 * std::sin(kPi * td));
    return v;
}

Camera sceneCamera(const SceneValues& values) {
    Camera camera = tarnDefaultCamera(0.0f);
    camera.eye = values.eye;
    camera.target = values.target;
    camera.zNear = 0.01f;
    camera.zFar = 200.0f;
    camera.fov = 70.0f;
    camera.roll = values.roll;
    return camera;
}

int lineVertexCount(float bandSum) {
    const double x = 0.1 * bandSum;
    if (x < 0.0) return 0;
    if (x > 1.0) return kMaxLineVertices;
    return static_cast<int>(kMaxLineVertices * x);
}

// The integer division comes first, so the width moves in steps: 1919 gives 4 * 2 = 8, 1920 gives
// 12.
int lineWidthFor(int32_t screenWidth) { return 4 * (screenWidth / 640); }

void cloudSpriteRotations(float t, float* values, int count) {
    for (int i = 0; i < count; i++) {
        // Converts the angle 2.4287 * i from radians to turns, the unit tarnSinTurns takes. Each
        // sprite thus spins at its own fixed rate, between -1 and 1 turns per unit of t.
        const float turns = static_cast<float>(i * 2.4287 / (2.0 * kPi));
        values[i] = static_cast<float>(double(tarnSinTurns(turns)) * t);
    }
}

void sceneLinePoints(int n, Vec3* points) {
    static const Vec3 starts[kSceneLines] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (int line = 0; line < kSceneLines; line++) {
        float p[3] = {starts[line].x, starts[line].y, starts[line].z};
        for (int i = 0; i < n; i++) {
            // Axis first, then sign, in separate statements: this fixes the order in which the
            // shared generator's bytes are used. An extra draw here would shift what later users
            // of the generator get.
            const int axis = tarnRandomByte() % 3;
            const float sign = (tarnRandomByte() & 1) ? 1.0f : -1.0f;
            points[line * n + i] = {p[0], p[1], p[2]};
            p[axis] = static_cast<float>(double(p[axis]) + 0.1 * sign);
        }
    }
}

void walkSceneLines(float bandSum, SceneLines* lines) {
    lines->vertices = lineVertexCount(bandSum);
    sceneLinePoints(lines->vertices, lines->points);
}

static void drawLines(float boxTilt, const SceneLines& lines) {
    const int n = lines.vertices;
    tglPushMatrix();
    tglScalef(3.0f, 3.0f, 3.0f);
    tglRotatef(boxTilt, 1.0f, 0.0f, 0.0f);
    for (int line = 0; line < kSceneLines; line++) {
        tglBegin(GL_LINE_STRIP);
        for (int i = 0; i < n; i++) tglVertex3fv(&lines.points[line * n + i].x);
        tglEnd();
    }
    tglPopMatrix();
}

void drawReliefBox(float boxTilt) {
    const ShaderProgram relief = scenePaths.relief == ReliefMarch::Plain ? linearParallaxProgram(contextShaders()) : parallaxProgram;
    tglUseProgramObjectARB(relief);
    uniform1i(relief, "t_color", 0);
    bindTexture(reliefColorTexture->glName, 0, GL_TEXTURE_2D, 0);
    uniform1i(relief, "t_disp", 1);
    bindTexture(reliefHeightTexture->glName, 1, GL_TEXTURE_2D, 0);
    uniform1i(relief, "t_normal", 2);
    bindTexture(reliefNormalTexture->glName, 2, GL_TEXTURE_2D, 0);
    bindReliefMaxPyramid(relief);
    uniform1f(relief, "parallaxHeight", 0.025f);
    tglPushMatrix();
    tglScalef(3.0f, 3.0f, 3.0f);
    tglRotatef(boxTilt, 1.0f, 0.0f, 0.0f);
    tarnDrawMesh(reliefBox, 0);
    tglPopMatrix();
}

void drawScene(float t, float s, const SceneLines& lines) {
    const SceneValues v = sceneValuesAt(t);
    const Camera camera = sceneCamera(v);

    tarnResetState(&tarnBlack);
    tarnApplyCamera(&camera);

    // The sky, seen from inside and drawn before the fog is on.
    tglPushMatrix();
    tglScalef(100.0f, 100.0f, 100.0f);
    tarnBindTexture(starsTexture, 0);
    tarnDrawMesh(skySphere, RF_NO_CULL);
    tglPopMatrix();

    static const ColorRGBA fogColor = {0.0f, 0.0f, 0.0f, 0.0f};
    tarnFogLinear(&fogColor, 16.0f, 32.0f);

    // Fixed-function lighting stays off: only the relief program reads light 0.
    const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat grey = static_cast<GLfloat>(0.6 * s);
    const GLfloat diffuse[4] = {grey, grey, grey, 1.0f};
    const GLfloat specular[4] = {s, s, s, 80.0f};   // alpha: the shininess exponent
    tglLightfv(GL_LIGHT0, GL_POSITION, v.light);
    tglLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    tglLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    tglLightfv(GL_LIGHT0, GL_SPECULAR, specular);

    drawReliefBox(v.boxTilt);

    unbindTextures();
    tglColor3f(1.0f, 1.0f, 1.0f);
    tarnDisableTextureUnits();
    tarnSetRenderState(0);

    // Below 640 pixels no width is requested and the lines keep the width they
    // had (a request of 0 would only be rejected by OpenGL).
    const int width = lineWidthFor(DemoConfig.width);
    if (width > 0) tglLineWidth(static_cast<GLfloat>(width));
    drawLines(v.boxTilt, lines);

    // The sky, the box and the lines go to the rasteriser now: it fills them
    // in while this thread sorts and sets up the sprites, instead of waiting
    // idle for the whole scene. The pixels are the same: the sprites' part
    // starts from what the first part left in the target.
    tglFlush();
    drawCloudSprites(t, &camera);
}

void drawCloudSprites(float t, const Camera* camera) {
    // Shared by all calls and overwritten each time. cloudPointCount must not exceed kCloudPoints,
    // as rotations are filled only that far.
    static float rotations[kCloudPoints];
    cloudSpriteRotations(t, rotations, kCloudPoints);
    scenePaths.sprites(cloudTexture, cloudPoints, nullptr, rotations, nullptr, nullptr, cloudPointCount, camera, 3.0f,
                       0.1f, PARTICLE_SORT | PARTICLE_ROTATE, RF_BLEND_ALPHA | RF_NO_DEPTH_WRITE);
}

void drawFlash(float a) {
    tarnBegin2D(RF_NO_CULL | RF_NO_DEPTH_TEST | RF_BLEND_ADD);
    tarnDisableTextureUnits();
    tglBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
    tglColor4f(a, a, a, a);
    tglBegin(GL_POLYGON);
    tglTexCoord2f(0.0f, 0.0f);
    tglVertex3f(-1.0f, -1.0f, 0.0f);
    tglTexCoord2f(1.0f, 0.0f);
    tglVertex3f(1.0f, -1.0f, 0.0f);
    tglTexCoord2f(1.0f, 1.0f);
    tglVertex3f(1.0f, 1.0f, 0.0f);
    tglTexCoord2f(0.0f, 1.0f);
    tglVertex3f(-1.0f, 1.0f, 0.0f);
    tglEnd();
}
