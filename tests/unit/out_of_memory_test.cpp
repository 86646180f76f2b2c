// Allocations that fail while loading: nothing the failing step set up is
// left behind, and no null buffer is ever used. Each case provokes the
// failure itself: an operator new of this program that refuses large blocks
// while armed, or an address-space limit in a child process.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/demo_config.h"
#include "app/extensions.h"
#include "demo/shader_loader.h"
#include "engine/render/render_target.h"
#include "platform/sound.h"
#include "support/gl_context.h"
#include "support/sound_fixtures.h"

namespace {
// Blocks larger than this fail while it is non-zero.
std::atomic<std::size_t> refuseAbove{0};
}  // namespace

void* operator new(std::size_t size) {
    std::size_t limit = refuseAbove.load();
    if (limit != 0 && size > limit) throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
// The matching deletes (the compiler cannot see that the replaced new above
// takes its blocks from malloc).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

// Caps the address space a little above what the process uses now.
void limitAddressSpace(std::size_t extraBytes) {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) pages = 0;
        std::fclose(statm);
    }
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + extraBytes;
    setrlimit(RLIMIT_AS, &limit);
}

// Takes every block the heap still hands out, down to the smallest.
// (Through a volatile pointer, so the compiler keeps the allocations.)
void exhaustHeap() {
    limitAddressSpace(0);
    void* volatile block = nullptr;
    for (std::size_t size : {std::size_t(1) << 16, std::size_t(4096), std::size_t(256), std::size_t(16)}) {
        do block = std::malloc(size);
        while (block);
    }
}

}  // namespace

// The stretch of a 22050 Hz soundtrack is converted to 44100 Hz by SDL's
// converter; when the converted samples find no memory, the load fails with
// the usual reason and the converter is freed (SDL counts what it holds).
TEST(OutOfMemory, ResamplingFreesItsConverter) {
    std::string path = makeMp3("oom22k", 22050, 2, "synth 1 sine 440 vol 0.5", "-b 64");
    ASSERT_FALSE(path.empty());
    std::vector<unsigned char> bytes = readBytes(path);
    char reason[256] = "";
    // Once whole, so whatever SDL sets up for good on its first conversion
    // (its resampling table) is there before counting.
    PlatformSoundStream* whole = platformSoundOpen(bytes.data(), bytes.size(), false, reason, sizeof reason);
    ASSERT_NE(whole, nullptr) << reason;
    const int64_t frames = platformSoundLengthFrames(whole);
    platformSoundCloseStream(whole);
    EXPECT_NEAR(double(frames), 44100.0, 2000.0);

    const int before = SDL_GetNumAllocations();
    // The 22050 Hz samples fit (about 90 KB), their conversion (about 180 KB) does not.
    refuseAbove = 150000;
    PlatformSoundStream* stream = platformSoundOpen(bytes.data(), bytes.size(), false, reason, sizeof reason);
    refuseAbove = 0;
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(std::string(reason).rfind("out of memory decoding", 0), 0u) << reason;
    EXPECT_EQ(SDL_GetNumAllocations(), before) << "blocks SDL allocated during the failed load are still held";
    platformSoundCloseStream(stream);
}

// A shader file too large for the memory there is: the report names it and
// the loader hands back the missing-source marker, as for a missing file.
TEST(OutOfMemoryDeathTest, ShaderFileTooLargeForMemoryIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = fixtureDir() + "/huge.fs";
    auto load = [&] {
        // A sparse file: 2 GB long, no disk used.
        int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        if (fd < 0 || ftruncate(fd, 0x7FFF0000) != 0) std::_Exit(3);
        close(fd);
        setenv("FUCK_TARN", "1", 1);
        recordReports();
        limitAddressSpace(256u << 20);
        lastFileSize = 77;
        char* source = loadTextFile(path.c_str());
        bool marker = source == missingShaderSource;
        bool reported = recordedReports().size() == 1 &&
                        recordedReports()[0].text == "out of memory reading file: " + path;
        std::fprintf(stderr, "marker %d size %d reported %d\n", int(marker), int(lastFileSize), int(reported));
        std::_Exit(marker && lastFileSize == 0 && reported ? 0 : 2);
    };
    EXPECT_EXIT(load(), testing::ExitedWithCode(0), "marker 1 size 0 reported 1");
    unlink(path.c_str());
}

// The window's entry of the target stack comes from no allocation that
// could fail: with the heap used up, start-up still puts it in place.
TEST(OutOfMemoryDeathTest, RenderTargetsStartWithTheHeapUsedUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = [] {
        TarnGlProbe probe;
        probe.extensions = [] { return "GL_EXT_framebuffer_object"; };
        probe.procAddress = [](const char*) { return reinterpret_cast<void*>(&std::abort); };
        tarnSetGlProbe(&probe);
        DemoConfig.width = 320;
        DemoConfig.height = 200;
        exhaustHeap();
        tarnInitRenderTargets();
        bool placed = tarnScreenTarget && tarnTargetStackEntry(0) == tarnScreenTarget &&
                      tarnScreenTarget->width == 320 && tarnScreenTarget->height == 200 &&
                      tarnScreenTarget->framebuffer == 0;
        std::fprintf(stderr, "window entry %s\n", placed ? "placed" : "missing");
        std::_Exit(placed ? 0 : 2);
    };
    EXPECT_EXIT(start(), testing::ExitedWithCode(0), "window entry placed");
}
