// Capture mode's frame on the desktop: a BMP file in the working directory.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/capture.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/gl/layer.h"

void tarnCaptureFrame() {
    const int32_t width = DemoConfig.width;
    const int32_t height = DemoConfig.height;
    const std::size_t imageSize = static_cast<std::size_t>(tarnBmpRowSize(width)) * static_cast<std::size_t>(height);
    unsigned char* pixels = static_cast<unsigned char*>(std::calloc(imageSize ? imageSize : 1, 1));
    if (!pixels) {
        fatalError("Out of memory for a captured frame");
        return;
    }
    // Rows padded to 4 bytes are exactly the BMP row layout.
    tglPixelStorei(GL_PACK_ALIGNMENT, 4);
    tglReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    char name[32];
    tarnCaptureFileName(name, sizeof name, tarnCaptureCounter);
    errno = 0;
    if (!tarnWriteBmp(name, pixels, width, height)) {
        const int reason = errno;
        std::free(pixels);
        fatalErrorf("Couldn't write captured frame %s: %s", name,
                    reason ? std::strerror(reason) : "write failed");
        tarnCaptureCounter++;
        return;
    }
    std::free(pixels);
    tarnCaptureCounter++;
}
