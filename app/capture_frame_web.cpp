// Capture mode's frame in a web page: no files. The frame is read back from
// the window right after it was drawn, in the same animation callback, and
// handed to the page (platform/page.h), which keeps it for whoever drives
// the page, numbered as the desktop numbers its picture files.
#include <cstdlib>

#include "app/capture.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/gl/layer.h"
#include "platform/page.h"

void tarnCaptureFrame() {
    const int32_t width = DemoConfig.width;
    const int32_t height = DemoConfig.height;
    const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (!pixels) {
        fatalError("Out of memory for a captured frame");
        return;
    }
    tglPixelStorei(GL_PACK_ALIGNMENT, 4);
    tglReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    platformPageFrameDrawn(tarnCaptureCounter, pixels, width, height);
    std::free(pixels);
    tarnCaptureCounter++;
}
