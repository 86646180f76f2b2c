#pragma once
#include <cstdint>

// One 32-bit word with which every draw call states the raster state it
// wants. The render-state bits are turned into GL state by
// tarnSetRenderState; the texture bits (and the combine choices) of the same
// word are read by texture binding. The two sets of bits never overlap.
typedef uint32_t RenderFlags;

// Texture bits (read by tarnApplyTextureFlags and the creation routines).
constexpr RenderFlags RF_NEAREST = 0x1;                // nearest-texel filtering
constexpr RenderFlags RF_CLAMP = 0x2;                  // s and t clamp to the edge
constexpr RenderFlags RF_SPHERE_MAP = 0x4;             // sphere-map coordinates
constexpr RenderFlags RF_EYE_LINEAR = 0x8;             // eye-linear coordinates
constexpr RenderFlags RF_OBJECT_LINEAR = 0x10;         // s from object x, t from object z
constexpr RenderFlags RF_NO_MIPMAP = 0x20;             // one level, no mipmap filter
constexpr RenderFlags RF_TRILINEAR = 0x4000000;        // blend the two nearest levels
constexpr RenderFlags RF_REFLECTION_MAP = 0x8000000;   // reflection-map s, t, r

// Render-state bits (read by tarnSetRenderState).
constexpr RenderFlags RF_NO_CULL = 0x40;
constexpr RenderFlags RF_CULL_FRONT = 0x80;
constexpr RenderFlags RF_NO_DEPTH_TEST = 0x100;
constexpr RenderFlags RF_NO_DEPTH_WRITE = 0x200;
constexpr RenderFlags RF_BLEND_ADD = 0x400;
constexpr RenderFlags RF_BLEND_INV_MUL = 0x800;
constexpr RenderFlags RF_BLEND_MUL = 0x1000;
constexpr RenderFlags RF_BLEND_ALPHA = 0x2000;
constexpr RenderFlags RF_BLEND_INV_ALPHA = 0x4000;
constexpr RenderFlags RF_BLEND_SCREEN = 0x40000;
constexpr RenderFlags RF_BLEND_INVERT = 0x80000;
constexpr RenderFlags RF_STENCIL_DECR = 0x200000;
constexpr RenderFlags RF_BLEND_EXCLUSION = 0x10000000;
constexpr RenderFlags RF_BLEND_DST_ALPHA = 0x20000000;
constexpr RenderFlags RF_BLEND_INV_DST_ALPHA = 0x40000000;

// Combine choice of the multi-texture bindings with no render-state meaning
// (they also read RF_BLEND_ADD, RF_BLEND_MUL and RF_BLEND_ALPHA).
constexpr RenderFlags RF_COMBINE_ADD_SIGNED = 0x400000;

// Applies the render-state bits: culling, depth test and writes, alpha test,
// blending, smooth shading, and the stencil decrement when asked. Issues all
// of its calls every time; no shadow copy of the GL state is kept.
void tarnSetRenderState(RenderFlags flags);

// tarnSetRenderState with RF_NO_CULL | RF_NO_DEPTH_TEST added, lighting, fog,
// texture-coordinate generation and auto normals off, and the unit-square
// projection on the current viewport (tarnOrtho2D). Texturing is left alone.
void tarnBegin2D(RenderFlags flags);

// Texturing (2D and 3D) off on units 3, 2, 1, 0; unit 0 stays active.
void tarnDisableTextureUnits();
