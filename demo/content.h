#pragma once
// Everything the show draws, created once at start-up and kept for the run:
// meshes, render targets, pictures, the programs and the point cloud.
#include <cstdint>

#include "engine/geometry/mesh.h"
#include "engine/geometry/vec3.h"
#include "engine/render/render_target.h"
#include "engine/texture/texture.h"

constexpr int kGlowLevels = 8;
constexpr int kCloudPoints = 8000;
// Candidates tried before the cloud search gives up ("killing").
constexpr int kCloudAttemptLimit = 800000;
// The noise band the show's cloud is cut from.
constexpr int kCloudBand = 12;

extern Mesh* skySphere;        // drawn: the star sky, from inside
extern Mesh* seamlessSphere;   // made, never drawn
extern Mesh* reliefBox;        // drawn: the relief-mapped box (with tangents)
extern Mesh* gridMesh;         // made, never drawn
extern Mesh* tubeMesh;         // made, never drawn

extern RenderTarget* sceneTarget;            // screen size: the 3D scene
extern RenderTarget* trailTarget;            // screen size: the feedback trail
extern RenderTarget* glowChain[kGlowLevels]; // screen size, then each half the previous

extern Texture* creditsTexture;
extern Texture* reliefColorTexture;
extern Texture* reliefNormalTexture;
extern Texture* reliefHeightTexture;
extern Texture* starsTexture;
extern Texture* cloudTexture;   // white; alpha from the picture's red channel
extern std::vector<uint8_t> cloudTexels;   // its level 0 as loaded (RGBA rows), for the sprite trim
extern Texture* noiseTexture;   // 256 x 256 random grey levels

extern Vec3* cloudPoints;        // kCloudPoints entries
extern int32_t cloudPointCount;

// x when x > 0, else 1: a halved size never reaches 0.
int32_t atLeastOne(int32_t x);
// Sizes of the glow chain for a screen: entry 0 the screen, each further
// entry half its predecessor (truncated, at least 1).
void glowChainSizes(int32_t width, int32_t height, int32_t widths[kGlowLevels], int32_t heights[kGlowLevels]);

// Fills cloudPoints by rejection sampling cells of a 32^3 grid in a noise
// field: accepted cells lie in a bent, broken shell about 16 to 24 units
// from the origin. Draws from the shared generator (the result depends on
// what was drawn before). After kCloudAttemptLimit candidates "killing" is
// fatal; so is a failed allocation of the points ("out of memory"), after
// which (fatal reports returning) the cloud stays empty.
void createPointCloud(int band);

// Creates every resource above in a fixed order, which also fixes the
// start-up's draws from the shared generator: the noise texture, the point
// cloud, then the particle angle tables. Each mesh, target and texture
// takes one loading-bar step. Reads the pictures from data/.
void createContent();
