// Costs of texture creation, each reported as a ratio against a baseline
// measured in the same run:
//   - tarnBuildMipmaps on a 128 x 128 texture against one plain pass over its bytes;
//   - loading the largest picture (decode, power-of-two copy, GLU mipmaps,
//     upload) against libjpeg's bare decode of the same file. The engine's
//     share on top of libjpeg should stay under 2x.
// Needs a GL context: run under an X server (or SDL's offscreen driver).
// The picture is the largest JPEG in $TARN_BUILD_DIR/data when the content is
// built there, else a 1024 x 576 stand-in made with ImageMagick.
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "app/input.h"
#include "app/window.h"
#include "bench/bench_display.h"
#include "bench/ratio_reporter.h"
#include "engine/texture/generated.h"
#include "engine/texture/texture.h"

namespace {
std::string picturePath;

bool openContext() {
    useBenchDisplay(256, 256);
    if (!tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc)) return false;
    tarnInitExtensions();
    AppState.startupDone = 1;   // no loading-bar frames in the measurements
    return mainWindow.window != nullptr;
}

std::string choosePicture() {
    namespace fs = std::filesystem;
    std::string best;
    std::uintmax_t bestSize = 0;
    if (const char* build = std::getenv("TARN_BUILD_DIR")) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(build) / "data", error)) {
            if (entry.path().extension() != ".jpg") continue;
            if (entry.file_size() > bestSize) {
                bestSize = entry.file_size();
                best = entry.path().string();
            }
        }
    }
    if (!best.empty()) return best;
    std::string made = (fs::temp_directory_path() / "tarn_bench_picture.jpg").string();
    std::string command = "convert -size 1024x576 plasma:darkblue-orange -seed 5 -quality 90 '" + made + "'";
    if (std::system(command.c_str()) != 0) return {};
    return made;
}

std::vector<unsigned char> mipmapSource() {
    std::vector<unsigned char> pixels(128 * 128 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 + (i >> 9));
    return pixels;
}

void BM_PlainPassOverBytes(benchmark::State& state) {
    const std::vector<unsigned char> source = mipmapSource();
    std::vector<unsigned char> pixels = source;
    for (auto _ : state) {
        // Refresh the buffer as the measured routine needs, then one read of every byte.
        std::copy(source.begin(), source.end(), pixels.begin());
        unsigned sum = 0;
        for (unsigned char byte : pixels) sum += byte;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_BuildMipmapsSinc128(benchmark::State& state) {
    const std::vector<unsigned char> source = mipmapSource();
    std::vector<unsigned char> pixels = source;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), pixels.begin());
        tarnBuildMipmaps(128, 128, pixels.data());
    }
    glFinish();
    glDeleteTextures(1, &name);
}

void BM_LibjpegBareDecode(benchmark::State& state) {
    for (auto _ : state) {
        FILE* file = std::fopen(picturePath.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        std::vector<unsigned char> pixels(std::size_t(info.output_width) * info.output_height *
                                          info.output_components);
        const std::size_t stride = std::size_t(info.output_width) * info.output_components;
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_LoadTexture(benchmark::State& state) {
    for (auto _ : state) {
        Texture* texture = tarnLoadTexture(picturePath.c_str(), nullptr, nullptr, 1, 1, 1, 0);
        glFinish();
        state.PauseTiming();
        glDeleteTextures(1, &texture->glName);
        std::free(texture);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PlainPassOverBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildMipmapsSinc128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibjpegBareDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadTexture)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}  // namespace

int main(int argc, char** argv) {
    if (!openContext()) {
        std::fprintf(stderr, "no GL context: run under an X server\n");
        return 1;
    }
    picturePath = choosePicture();
    if (picturePath.empty()) {
        std::fprintf(stderr, "no picture to load\n");
        return 1;
    }
    int width = 0, height = 0;
    std::free(tarnLoadJpeg(picturePath.c_str(), &width, &height));
    std::printf("picture: %s (%i x %i)\n", picturePath.c_str(), width, height);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Measure::WallTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("BM_BuildMipmapsSinc128", "BM_PlainPassOverBytes");
    reporter.ratio("BM_LoadTexture", "BM_LibjpegBareDecode");
    benchmark::Shutdown();
    tarnCloseWindow();
    return 0;
}
