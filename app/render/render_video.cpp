#include "app/render/render_video.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/gl/layer.h"
#include "app/render/render_encoder.h"
#include "app/setup/setup_dialog.h"
#include "platform/clock.h"
#include "platform/process.h"

RenderProgress RenderVideoProgress;
static bool encoderFailed = false;
static int32_t videoWidth = 0, videoHeight = 0;   // what the encoder takes
static int32_t framesHanded = 0;

void tarnProgressLine(char* out, int size, int32_t done, int32_t total, double elapsedMs) {
    const int32_t safeTotal = total > 0 ? total : 1;
    int filled = int(int64_t(done) * 30 / safeTotal);
    if (filled > 30) filled = 30;
    char bar[31];
    for (int i = 0; i < 30; i++) bar[i] = i < filled ? '#' : '.';
    bar[30] = 0;
    const double fps = elapsedMs > 0.0 ? done * 1000.0 / elapsedMs : 0.0;
    char left[32] = "--:--";
    if (done > 0) {
        int64_t seconds = int64_t((total - done) * elapsedMs / done / 1000.0);
        if (seconds < 0) seconds = 0;
        std::snprintf(left, sizeof left, "%d:%02d", int(seconds / 60), int(seconds % 60));
    }
    std::snprintf(out, size, "[%s] %d/%d frames  %.1f fps  %s left", bar, done, total, fps, left);
}

void tarnStartProgress(RenderProgress* progress, int32_t total, int fd) {
    *progress = RenderProgress{};
    progress->total = total;
    progress->fd = fd;
    progress->terminal = platformIsTerminal(2);
    progress->startMs = platformMilliseconds();
}

void tarnShowProgress(RenderProgress* progress, int32_t done) {
    progress->done = done;
    if (progress->fd >= 0) {
        const char tick = '.';
        platformWriteAll(progress->fd, &tick, 1);
        return;
    }
    if (!progress->terminal) {
        const int32_t step = int32_t(int64_t(done) * 20 / (progress->total > 0 ? progress->total : 1));
        if (done != 1 && done < progress->total && step == progress->lastStep) return;
        progress->lastStep = step;
    }
    char line[160];
    tarnProgressLine(line, sizeof line, done, progress->total, platformMilliseconds() - progress->startMs);
    std::fprintf(stderr, progress->terminal ? "\r%s%s%s " : "%s%s%s\n", line, progress->note.empty() ? "" : ", ",
                 progress->note.c_str());
    std::fflush(stderr);
}

void tarnEndProgress(RenderProgress* progress) {
    if (progress->fd < 0 && progress->terminal && progress->done > 0) {
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

void tarnTakeRenderChoices(int32_t width, int32_t height) {
    videoWidth = width;
    videoHeight = height;
    framesHanded = 0;
    DemoConfig.fullscreen = 0;
    DemoConfig.loop = 0;
    DemoConfig.antiAlias = 0;
    DemoConfig.modeIndex = -1;
    DemoConfig.width = width;
    DemoConfig.height = height;
    DemoConfig.aspect = float(16.0 / 9.0);
    DemoConfig.aspectFactor = tarnSetupAspectFactor(DemoConfig.aspect);
}

void tarnRenderVideoFrame() {
    if (encoderFailed) return;
    const int32_t width = DemoConfig.width;
    const int32_t height = DemoConfig.height;
    // The encoder reads frames of the size asked; a picture of another size
    // would be cut into wrong rows, so it ends the render instead.
    if (width != videoWidth || height != videoHeight) {
        std::fprintf(stderr, "velotrine: the picture is %d x %d, the video %d x %d\n", width, height, videoWidth,
                     videoHeight);
        encoderFailed = true;
        AppState.quitRequested++;
        return;
    }
    // BGRA, the picture's own layout: the driver copies it without
    // converting (a quarter of the time GL_RGB takes), and the encoder's
    // thread makes the RGB of it. Rows of 4-byte pixels are packed tight
    // under any pack alignment.
    static std::vector<unsigned char> pixels;
    pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    tglReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    if (!tarnEncodeFrame(&pixels)) {
        encoderFailed = true;
        AppState.quitRequested++;
        return;
    }
    // Frames handed over: the one before is written by now.
    tarnShowProgress(&RenderVideoProgress, ++framesHanded);
}

bool tarnRenderVideoFailed() { return encoderFailed; }
