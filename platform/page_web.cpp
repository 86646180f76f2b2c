// The page's side is window.velotrine of resources/web/page.js; a program
// started without that page (emscripten's own shell, node) only writes to
// its console.
#include "platform/page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, pageEnded, (), {
    if (typeof window !== 'undefined' && window.velotrine && window.velotrine.ended) window.velotrine.ended();
});
EM_JS(void, pageFatal, (const char* text), {
    if (typeof window !== 'undefined' && window.velotrine && window.velotrine.fatal) window.velotrine.fatal(UTF8ToString(text));
});
EM_JS(void, pageFrameDrawn, (int number, const unsigned char* rgba, int width, int height), {
    if (typeof window === 'undefined' || !window.velotrine || !window.velotrine.frameDrawn) return;
    var picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    var context = picture.getContext('2d');
    var image = context.createImageData(width, height);
    var row = width * 4;
    for (var y = 0; y < height; y++) {
        var from = rgba + (height - 1 - y) * row;
        image.data.set(HEAPU8.subarray(from, from + row), y * row);
    }
    for (var i = 3; i < image.data.length; i += 4) image.data[i] = 255;
    context.putImageData(image, 0, 0);
    window.velotrine.frameDrawn(number, picture.toDataURL('image/png'));
});
// clang-format on

void platformPageEnded() {
    emscripten_cancel_main_loop();
    pageEnded();
}

void platformPageFatal(const char* text) {
    emscripten_cancel_main_loop();
    pageFatal(text);
}

void platformPageFrameDrawn(int number, const unsigned char* rgba, int width, int height) {
    pageFrameDrawn(number, rgba, width, height);
}
