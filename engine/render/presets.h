#pragma once
#include "engine/geometry/vec3.h"
#include "engine/render/view.h"

// One-call fixed-function fog and light presets. Materials are set for
// GL_FRONT_AND_BACK; lights are light 0.

// Linear fog from `start` (clear) to `end` (only the fog colour).
void tarnFogLinear(const ColorRGBA* color, float start, float end);
void tarnFogLinearNicest(const ColorRGBA* color, float start, float end);
// Exponential fog; start and end are set too, though this mode ignores them.
void tarnFogExp(const ColorRGBA* color, float density, float start, float end);

// A directional light with a tight highlight (shininess 128).
void tarnLightShiny(const Vec3* direction, const ColorRGBA* color);
// A directional light on a material without highlight.
void tarnLightMatte(const Vec3* direction, const ColorRGBA* color);
// A positional light falling off as range / distance (range must be positive).
void tarnLightPoint(const Vec3* position, const ColorRGBA* color, float range);
