// A canvas hands out one WebGL context for its whole life: asked again, with
// other attributes, it returns the first. The start-up's first window only
// asks which extensions there are, without alpha or anti-aliasing, and the
// show's window that follows needs both as asked. So each window is made on
// a fresh canvas (same id, same place in the page, so SDL and the page find
// it as before), the old one and its context left to the browser.
#include "platform/sdl_video.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, freshCanvas, (), {
    var old = Module['canvas'];
    if (!old || !old.parentNode) return;
    var fresh = old.cloneNode(false);
    old.parentNode.replaceChild(fresh, old);
    Module['canvas'] = fresh;
});
// clang-format on

void sdlFreshSurface() { freshCanvas(); }
