#pragma once
// The show's one 3D scene: a camera orbiting a rocking, relief-mapped box in
// a star sky, random-walk lines crackling out of the box with the music, and
// 8000 spinning cloud sprites around it. Everything is a function of the
// demo time and the lines that the frame walks from the shared random
// generator before it draws.
#include <cstdint>

#include "demo/cut_sprites.h"
#include "engine/geometry/vec3.h"
#include "engine/particles/particles.h"
#include "engine/render/view.h"

constexpr int kSceneLines = 6;
constexpr int kMaxLineVertices = 256;

// The per-frame values of the scene at demo time t.
struct SceneValues {
    float radius;       // orbit radius: 32 at t = 0, easing to 5 at t = 17
    float lightPhase;   // half a turn behind the camera until t = 1, with it from t = 5
    float light[4];     // positional light (w = 1)
    Vec3 eye;
    Vec3 target;        // wandering aim
    float roll;         // degrees
    float boxTilt;      // degrees about x
};
SceneValues sceneValuesAt(float t);
// The default camera with the scene's eye, target, clip distances, field of
// view and roll.
Camera sceneCamera(const SceneValues& values);

// Vertices of each line strip for a band sum: 0 below 0, 256 from 10 on,
// 25.6 per unit between (truncated).
int lineVertexCount(float bandSum);
// The six random-walk lines of n vertices each, strip after strip into
// `points` (6 n entries): each starts at the centre of a face of the box
// (+x, +y, +z, -x, -y, -z) and steps 0.1 along a random axis in a random
// direction, two random bytes a step. The step after the last vertex is
// taken but not stored.
void sceneLinePoints(int n, Vec3* points);

// One frame's lines: `vertices` per strip, the six strips one after another.
struct SceneLines {
    int vertices;
    Vec3 points[kSceneLines * kMaxLineVertices];
};
// The lines for a high-band sum: lineVertexCount(bandSum) vertices each,
// walked from the shared generator by sceneLinePoints.
void walkSceneLines(float bandSum, SceneLines* lines);
// Requested line width in pixels: 4 per whole 640 pixels of screen width
// (0 below 640: nothing is requested then).
int lineWidthFor(int32_t screenWidth);
// Rotation of each cloud sprite in turns: sin(2.4287 i) x t.
void cloudSpriteRotations(float t, float* values, int count);

// Which way the scene draws its two costly parts. The show's: the relief
// march that skips by the height pyramid (the plain march where the driver
// cannot run it, see createReliefProgram), and the sprites cut to the
// visible part of their picture (demo/cut_sprites.h), the quads wholly off
// the screen left out. The plain ones are the references the tests and the
// benchmark hold them to: the step-by-step march (the same picture but for
// a few pixels) and every sprite quad drawn whole (the cut polygons round
// the texture coordinates a little differently: the sprite layer is within
// a few levels of it, and whole frames are held to it by local means and
// structure, as a viewer sees them; tests/gl/sprite_picture_test.cpp). The
// sprite draw is any draw with tarnDrawParticles' arguments.
enum class ReliefMarch { Skipping, Plain };
using SpriteDraw = void (*)(const Texture* texture, const Vec3* positions, const Vec3* normals,
                            const float* rotations, const float* sizes, const float* colours, int count,
                            const Camera* camera, float sizeScale, float colourScale, int particleFlags,
                            RenderFlags renderFlags);
struct ScenePaths {
    ReliefMarch relief;
    SpriteDraw sprites;
};
constexpr ScenePaths kShowPaths = {ReliefMarch::Skipping, drawCutSprites};
constexpr ScenePaths kPlainPaths = {ReliefMarch::Plain, tarnDrawParticles};
extern ScenePaths scenePaths;

// Draws the scene into the current render target with the given lines; s
// scales the light. Takes nothing from the shared generator.
void drawScene(float t, float s, const SceneLines& lines);
// The relief-mapped box through its program, tilted by boxTilt degrees
// about x (camera and light already set); textures stay bound and the
// program in use.
void drawReliefBox(float boxTilt);
// The cloud sprites, depth-sorted along the camera's view.
void drawCloudSprites(float t, const Camera* camera);
// A full-screen flash of grey level a (inverting blend); not used by the show.
void drawFlash(float a);
