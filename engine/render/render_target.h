#pragma once
#include <cstdint>

#include "app/gl.h"
#include "app/gl/entry_points.h"
#include "engine/render/render_state.h"
#include "engine/render/view.h"

// An off-screen image: framebuffer object with a colour texture and a depth
// renderbuffer. Created during start-up and never freed.
struct RenderTarget {
    uint32_t framebuffer;    // 0 for the window entry
    uint32_t depthBuffer;    // 0 for the window entry
    uint32_t colorTexture;   // GL_TEXTURE_2D (cube map for cube targets); 0 for the window
    int32_t width;
    int32_t height;
};

// Entries of the target stack; entry 0 is the window, so at most 255 targets
// can be pushed at once.
constexpr int kTargetStackSize = 256;

// The window's entry (names 0, DemoConfig's size), made by tarnInitRenderTargets.
extern RenderTarget* tarnScreenTarget;

// Checks GL_EXT_framebuffer_object, fetches its entry points and puts the
// window entry at the bottom of the stack. Failures are fatal.
void tarnInitRenderTargets();
// A new target of width x height; its colour texture gets a mipmap chain
// unless `flags` holds RF_NO_MIPMAP. Leaves the window's framebuffer (0)
// bound whatever the stack says, and takes one loading-bar step.
RenderTarget* tarnCreateRenderTarget(int32_t width, int32_t height, RenderFlags flags);
// A target whose colour attachment is a cube map of size x size per face
// (the -Z face stays attached). No mipmaps.
RenderTarget* tarnCreateCubeRenderTarget(int32_t size);
// Returns when the bound framebuffer is complete; otherwise a fatal report
// naming the status.
void tarnCheckFramebuffer();
// The text tarnCheckFramebuffer reports for a status (followed by a line feed).
const char* tarnFramebufferStatusText(GLenum status);

// Makes the target current (its framebuffer and full-size viewport).
void tarnPushTarget(RenderTarget* target);
// Back to the entry below; at the bottom the letterboxed window viewport.
void tarnPopTarget();
// Stack depth (0: the window is current) and the entry on top.
int tarnTargetDepth();
RenderTarget* tarnCurrentTarget();
// Entry `index` of the stack (tests look at it); null outside 0..255.
RenderTarget* tarnTargetStackEntry(int index);

// Binds the colour texture on `unit` (GL_TEXTURE0 and up) for modulated
// sampling with the filters, wrap and coordinate generation of `flags`.
void tarnBindTargetTexture(const RenderTarget* target, GLenum unit, RenderFlags flags);
// Draws the target over the current viewport multiplied by the colour and
// blended as `flags` say; the target's texture is back to nearest filtering after.
void tarnDrawTargetTinted(const RenderTarget* target, const ColorRGBA* color, RenderFlags flags);
// tarnDrawTargetTinted with (1, 1, 1, alpha) under RF_BLEND_ALPHA, else alpha in all four.
void tarnDrawTarget(const RenderTarget* target, float alpha, RenderFlags flags);
