#pragma once
#include <cstdint>

#include "engine/geometry/vec3.h"

// Four floats red, green, blue, alpha, passed by address.
struct ColorRGBA {
    float r, g, b, a;
};
// Shared presets. tarnClearTarget recognises tarnBlack by its address: a
// different record with the same values is drawn like any other colour.
extern const ColorRGBA tarnBlack;   // 0, 0, 0, 1
extern const ColorRGBA tarnWhite;   // 1, 1, 1, 1

// Sixteen floats, in this order.
struct Camera {
    Vec3 eye;
    Vec3 target;
    Vec3 up;
    float shiftX, shiftY;   // image translation in device units, before the perspective
    float spare;            // not read
    float zNear, zFar;
    float fov;              // vertical, degrees
    float roll;             // image rotation about the viewing axis, degrees
};
static_assert(sizeof(Camera) == 16 * sizeof(float), "Camera is sixteen packed floats");

// Viewport of the current render target: the window gets a centred band of
// 16:9 shape (DemoConfig.aspectFactor of its height), an off-screen target its
// whole size.
void tarnSetViewport();
// tarnSetViewport, identity projection and modelview (modelview current):
// geometry in the square (-1, -1)..(1, 1) covers the viewport.
void tarnOrtho2D();
// Viewport, identity texture matrix, projection translated by the lens shift,
// perspective at a 16:9 aspect, rolled; identity modelview (current).
void tarnPerspective(float fov, float shiftX, float shiftY, float spare, float zNear, float zFar, float roll);
Camera tarnDefaultCamera(float distance);
void tarnApplyCamera(const Camera* camera);

// The attributes saved by tarnPushState. Blend factors, the alpha function,
// the colour mask, the clear colour and the line width are deliberately not
// among them: they stay as set inside a push/pop pair.
constexpr unsigned int kPushedAttributes = 0x6AFFB;
// Saves the attributes above, then the texture, projection and modelview
// matrices (modelview current afterwards).
void tarnPushState();
void tarnPopState();

// One quad over the unit square with texture coordinates 0..1 on units 0 and 1.
void tarnDrawScreenQuad();
// The same quad with t = bottomT along its bottom edge and topT along its
// top (s still 0..1 from left to right).
void tarnDrawScreenQuadT(float bottomT, float topT);
// Clears colour (to 0, 0, 0, 0) and depth of the current target, then adds
// the colour with an additive quad unless it is tarnBlack itself.
void tarnClearTarget(const ColorRGBA* color);
// Full state reset that starts a frame; clears with the colour when given.
void tarnResetState(const ColorRGBA* color);
// The short reset used before shader passes; clears with the colour when given.
void tarnResetStateQuick(const ColorRGBA* color);

// One step of the start-up loading bar: the n-th step draws a bar over
// (n - 1)/25 of the viewport width and swaps buffers. Does nothing once
// AppState.startupDone is set.
void tarnDrawLoadingBar();
// Steps drawn so far; only grows.
extern int32_t loadingSteps;
