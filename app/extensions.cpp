#include "app/extensions.h"

#include <cstring>

#include "app/demo_config.h"
#include "app/errors.h"
#include "app/input.h"
#include "app/window.h"
#include "platform/window.h"
#include "app/gl/layer.h"

// Not owned: the struct must outlive its use here. Each member is tested separately, so a probe
// may replace just one answer.
static const TarnGlProbe* probe = nullptr;

void tarnSetGlProbe(const TarnGlProbe* newProbe) { probe = newProbe; }

static const char* extensionString() {
    if (probe && probe->extensions) return probe->extensions();
    return reinterpret_cast<const char*>(tglGetString(GL_EXTENSIONS));
}

// Compares whole tokens, since a plain substring search would find "GL_EXT_texture" (14
// characters) inside "GL_EXT_texture3D" (16). A null or empty list counts as having no extensions.
int tarnHasExtension(const char* name) {
    const char* list = extensionString();
    if (!name || !list || !*list) return 0;
    std::size_t nameLength = std::strlen(name);
    const char* token = list;
    while (*token) {
        const char* end = std::strchr(token, ' ');
        std::size_t length = end ? std::size_t(end - token) : std::strlen(token);
        if (length == nameLength && std::memcmp(token, name, length) == 0) return 1;
        if (!end) break;
        token = end + 1;
    }
    return 0;
}

void* tarnGetProcAddress(const char* name) {
    if (probe && probe->procAddress) return probe->procAddress(name);
    return platformGetProcAddress(name);
}

static int maxTextureUnits() {
    if (probe && probe->maxTextureUnits) return probe->maxTextureUnits();
    GLint units = 0;
    tglGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    return units;
}

// Desktop GL's extensions and entry points the engine draws with.
static void initDesktopExtensions() {
    if (!tarnHasExtension("GL_ARB_multitexture"))
        fatalError("Your display adapter does not support the required extension GL_ARB_multitexture!");
    if (!tarnHasExtension("GL_ARB_texture_env_combine"))
        fatalError("Your display adapter does not support the required extension  GL_ARB_texture_env_combine!");
    int units = maxTextureUnits();
    if (units < 4) fatalErrorf("Your display adapter has only %i multitexturing units, and %i is needed", units, 4);

    tarnFetchProc(tgl::glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    tarnFetchProc(tgl::glActiveTextureARB, "glActiveTextureARB");
    tarnFetchProc(tgl::glClientActiveTextureARB, "glClientActiveTextureARB");
    tarnFetchProc(tgl::glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
    tarnFetchProc(tgl::glMultiTexCoord4fARB, "glMultiTexCoord4fARB");
    if (!tgl::glMultiTexCoord2fARB || !tgl::glActiveTextureARB || !tgl::glClientActiveTextureARB ||
        !tgl::glMultiTexCoord3fARB || !tgl::glMultiTexCoord4fARB)
        fatalError("wglGetProcAddress error on multitexture!");

    tarnFetchProc(tgl::glTexImage3D, "glTexImage3D");
    if (!tgl::glTexImage3D)
        fatalError(
            "wglGetProcAddress error on basic opengl 1.2 functions - what the fuck is wrong with your drivers? I "
            "need 3d textures!");

    if (DemoConfig.antiAlias == 1 && !tarnHasExtension("GL_ARB_multisample")) {
        DemoConfig.antiAlias = 0;
        showWarning("Your display adapter does not support GL_ARB_multisample, FSAA is disabled");
    }
    tarnFetchProc(tgl::glXChooseFBConfig, kPlatformPixelFormatChooser);
    if (!tgl::glXChooseFBConfig) {
        DemoConfig.antiAlias = 0;
        showWarning("Error fetching address for wglChoosePixelFormatARB");
    }
}

void tarnInitExtensions() {
    // OpenGL ES 3.0 has multitexture, 3D textures, framebuffer objects and
    // GLSL in core: none of desktop GL's extension checks applies there, and
    // its multisampling is the context's own.
    if (!tglLayer.es) initDesktopExtensions();

    const char* title = DemoConfig.antiAlias ? "TARN (FSAA)" : "TARN";
    if (!tarnReopenWindow(DemoConfig.fullscreen, 16, title, 0, 0, tarnWindowProc, DemoConfig.antiAlias)) {
        if (DemoConfig.antiAlias)
            fatalError("Multisample init failed!");
        else
            fatalError("window init failed");
    }
    // The backend's entry points and buffers belong to the main context.
    if (tglLayer.es) tarnOpenEsBackend();
}
