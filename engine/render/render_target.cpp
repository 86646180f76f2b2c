// The render-target stack: framebuffer objects made current by pushing them,
// the window at the bottom.
#include "engine/render/render_target.h"

#include <cstdlib>

#include "app/demo_config.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "engine/texture/binding.h"
#include "app/gl/layer.h"

// Null before tarnInitRenderTargets, then the address of a static record, so it must not be freed.
RenderTarget* tarnScreenTarget = nullptr;

// Borrowed pointers: the stack neither copies nor frees a target. A pop lowers the depth without
// clearing the slot.
static RenderTarget* targetStack[kTargetStackSize];
// Index of the top entry, not a count; push and pop keep it within 0 to kTargetStackSize - 1.
static int targetDepth = 0;

static void fetchFramebufferExtension() {
    if (!tarnHasExtension("GL_EXT_framebuffer_object"))
        fatalError("GL_EXT_framebuffer_object not supported, KTHXBYE!");

    tarnFetchProc(tgl::glIsRenderbufferEXT, "glIsRenderbufferEXT");
    tarnFetchProc(tgl::glBindRenderbufferEXT, "glBindRenderbufferEXT");
    tarnFetchProc(tgl::glDeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
    tarnFetchProc(tgl::glGenRenderbuffersEXT, "glGenRenderbuffersEXT");
    tarnFetchProc(tgl::glRenderbufferStorageEXT, "glRenderbufferStorageEXT");
    tarnFetchProc(tgl::glGetRenderbufferParameterivEXT, "glGetRenderbufferParameterivEXT");
    tarnFetchProc(tgl::glIsFramebufferEXT, "glIsFramebufferEXT");
    tarnFetchProc(tgl::glBindFramebufferEXT, "glBindFramebufferEXT");
    tarnFetchProc(tgl::glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
    tarnFetchProc(tgl::glGenFramebuffersEXT, "glGenFramebuffersEXT");
    tarnFetchProc(tgl::glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    tarnFetchProc(tgl::glFramebufferTexture1DEXT, "glFramebufferTexture1DEXT");
    tarnFetchProc(tgl::glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    tarnFetchProc(tgl::glFramebufferTexture3DEXT, "glFramebufferTexture3DEXT");
    tarnFetchProc(tgl::glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    tarnFetchProc(tgl::glGetFramebufferAttachmentParameterivEXT, "glGetFramebufferAttachmentParameterivEXT");
    tarnFetchProc(tgl::glGenerateMipmapEXT, "glGenerateMipmapEXT");
}

void tarnInitRenderTargets() {
    // OpenGL ES 3.0 has framebuffer objects in core: the layer's backend
    // filled the tables from the core names when it opened.
    if (!tglLayer.es) fetchFramebufferExtension();
    if (!tgl::glGenRenderbuffersEXT) fatalError("Error procaddessing something related to FBO");

    // The window's entry is never freed, so it needs no allocation that
    // could fail: one record for the run, refreshed by a later init.
    static RenderTarget screenTarget;
    screenTarget = RenderTarget{0, 0, 0, DemoConfig.width, DemoConfig.height};
    tarnScreenTarget = &screenTarget;
    targetStack[0] = tarnScreenTarget;
}

// Framebuffer with a depth renderbuffer of the record's size, left bound.
static void createFramebufferWithDepth(RenderTarget* target) {
    tglGenFramebuffersEXT(1, &target->framebuffer);
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->framebuffer);
    tglGenRenderbuffersEXT(1, &target->depthBuffer);
    tglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target->depthBuffer);
    tglRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, target->width, target->height);
    tglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                      target->depthBuffer);
}

// Completeness, the window bound again and the loading-bar step.
static RenderTarget* finishTarget(RenderTarget* target) {
    tarnCheckFramebuffer();
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    tarnDrawLoadingBar();
    return target;
}

RenderTarget* tarnCreateRenderTarget(int32_t width, int32_t height, RenderFlags flags) {
    auto* target = static_cast<RenderTarget*>(std::calloc(1, sizeof(RenderTarget)));
    if (!target) {
        fatalError("out of memory");
        return nullptr;
    }
    target->width = width;
    target->height = height;
    createFramebufferWithDepth(target);

    tglGenTextures(1, &target->colorTexture);
    tglBindTexture(GL_TEXTURE_2D, target->colorTexture);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (!(flags & RF_NO_MIPMAP)) tglGenerateMipmapEXT(GL_TEXTURE_2D);
    tglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                   target->colorTexture, 0);
    return finishTarget(target);
}

RenderTarget* tarnCreateCubeRenderTarget(int32_t size) {
    auto* target = static_cast<RenderTarget*>(std::calloc(1, sizeof(RenderTarget)));
    if (!target) {
        fatalError("out of memory");
        return nullptr;
    }
    target->width = size;
    target->height = size;
    createFramebufferWithDepth(target);

    tglGenTextures(1, &target->colorTexture);
    tglBindTexture(GL_TEXTURE_CUBE_MAP, target->colorTexture);
    tglTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Each face is attached after its image; the last one (-Z) stays attached.
    static constexpr GLenum faces[] = {
        GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
    };
    for (GLenum face : faces) {
        tglTexImage2D(face, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        tglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, face, target->colorTexture, 0);
    }
    return finishTarget(target);
}

// The complete status has no case of its own, because tarnCheckFramebuffer returns before asking
// for a text.
const char* tarnFramebufferStatusText(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
            return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT\n";
        case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n";
        default: return "UNKNWON\n";
    }
}

void tarnCheckFramebuffer() {
    GLenum status = tglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT) return;
    fatalError(tarnFramebufferStatusText(status));
}

void tarnPushTarget(RenderTarget* target) {
    if (targetDepth + 1 > kTargetStackSize - 1) {
        fatalError("fbo stack overflow");
        // The report returned (developer mode): the stack stays as it was.
        return;
    }
    targetDepth = targetDepth + 1;
    targetStack[targetDepth] = target;
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->framebuffer);
    tarnSetViewport();
}

void tarnPopTarget() {
    if (targetDepth < 1) {
        fatalError("fbo stack underflow");
        return;
    }
    targetDepth = targetDepth - 1;
    tglFlush();
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, targetStack[targetDepth] ? targetStack[targetDepth]->framebuffer : 0);
    tarnSetViewport();
}

int tarnTargetDepth() { return targetDepth; }

// Null until tarnInitRenderTargets has filled slot 0.
RenderTarget* tarnCurrentTarget() { return targetStack[targetDepth]; }

// Indices above the current depth are accepted too; such slots hold null or a target popped
// earlier.
RenderTarget* tarnTargetStackEntry(int index) {
    if (index < 0 || index >= kTargetStackSize) return nullptr;
    return targetStack[index];
}

void tarnBindTargetTexture(const RenderTarget* target, GLenum unit, RenderFlags flags) {
    tglActiveTextureARB(unit);
    tglEnable(GL_TEXTURE_2D);
    tglBindTexture(GL_TEXTURE_2D, target->colorTexture);
    tarnApplyTextureFlags(flags);
    tglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    tglTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &tarnWhite.r);
    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
}

void tarnDrawTargetTinted(const RenderTarget* target, const ColorRGBA* color, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnDisableTextureUnits();
    // Linear, unmipmapped and clamped for the one quad.
    tarnBindTargetTexture(target, GL_TEXTURE0_ARB, flags | RF_NO_MIPMAP | RF_CLAMP);
    tglColor4f(color->r, color->g, color->b, color->a);
    tarnDrawScreenQuad();
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    tarnPopState();
}

void tarnDrawTarget(const RenderTarget* target, float alpha, RenderFlags flags) {
    // Alpha blending already weights the source by alpha, so colour stays at 1; scaling it as well
    // would turn a fade of 0.25 into 0.0625. Additive blending ignores alpha, so there the colour
    // itself carries the 0.25.
    ColorRGBA color = (flags & RF_BLEND_ALPHA) ? ColorRGBA{1.0f, 1.0f, 1.0f, alpha} : ColorRGBA{alpha, alpha, alpha, alpha};
    tarnDrawTargetTinted(target, &color, flags);
}
