#include "app/render/render_encoder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/render/frame_hand_off.h"
#include "app/soundtrack.h"
#include "platform/file_system.h"
#include "platform/process.h"

std::vector<std::string> tarnSoundtrackInput(int32_t firstFrame, int32_t frameCount, int32_t fps) {
    char start[64], length[64];
    // Frame N is at 1.4 s + N / fps, to the microsecond.
    std::snprintf(start, sizeof start, "%.6f", 1.4 + double(firstFrame) / fps);
    std::snprintf(length, sizeof length, "%.6f", double(frameCount) / fps);
    return {"-ss", start, "-t", length, "-i", std::string("file:") + tarnSoundtrackFile()};
}

std::vector<std::string> tarnSoundEncoding() { return {"-c:a", "aac", "-b:a", "192k", "-shortest"}; }

std::vector<std::string> tarnFfmpegHead() { return {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"}; }

// The file is finished by ffmpeg itself when its input ends, also after an
// interruption (it runs in a process group of its own, so Ctrl-C does not
// cut it short): "faststart" moves the index to the front then. "file:"
// keeps a name with a colon or a leading dash a file name.
std::vector<std::string> tarnFfmpegTail(const std::string& path) {
    return {"-movflags", "+faststart", "-f", "mp4", "file:" + path};
}

std::vector<std::string> tarnEncoderArguments(const EncoderSettings& s) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    std::vector<std::string> args = tarnFfmpegHead();
    args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", size, "-framerate",
                             std::to_string(s.fps), "-i", "pipe:0"});
    if (s.withSound) {
        const std::vector<std::string> sound = tarnSoundtrackInput(s.firstFrame, s.frameCount, s.fps);
        args.insert(args.end(), sound.begin(), sound.end());
        args.insert(args.end(), {"-map", "0:v", "-map", "1:a"});
    } else {
        args.insert(args.end(), {"-map", "0:v"});
    }
    // GL gives the bottom row first. x264 "fast" makes the same file as
    // "medium" for this show with less work, and one encoder thread less
    // still; it needs a small part of the time a frame takes to draw.
    args.insert(args.end(), {"-vf", "vflip", "-c:v", "libx264", "-preset", "fast", "-threads", "1", "-crf",
                             std::to_string(s.crf), "-pix_fmt", "yuv420p"});
    if (s.withSound) {
        const std::vector<std::string> encoding = tarnSoundEncoding();
        args.insert(args.end(), encoding.begin(), encoding.end());
    }
    if (!s.comment.empty()) args.insert(args.end(), {"-metadata", "comment=" + s.comment});
    const std::vector<std::string> tail = tarnFfmpegTail(s.output);
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
}

struct EncoderRecord {
    PlatformChild child;
    FILE* log = nullptr;   // ffmpeg's standard error
    int32_t frameBytes = 0;
    int32_t frames = 0;
    int32_t fps = 25;
    bool running = false;
    RenderOutput output;
};
static EncoderRecord encoder;
// The writer thread's side: frames converted and written while the next one
// is drawn.
static FrameHandOff writer;
static std::vector<unsigned char> writerRgb;   // used on the writer thread only

static bool writeFrame(const std::vector<unsigned char>& bgra) {
    const std::size_t bytes = std::size_t(encoder.frameBytes);
    if (bgra.size() / 4 * 3 != bytes) return false;
    writerRgb.resize(bytes);
    tarnBgraToRgb(bgra.data(), writerRgb.data(), bytes / 3);
    return platformWriteAllUnlessStopped(encoder.child.input, writerRgb.data(), bytes);
}

bool tarnHaveTool(const char* name, char* reason, std::size_t reasonSize) {
    if (platformFindOnPath(name)) return true;
    // ffprobe comes with ffmpeg, in one package of that name.
    std::snprintf(reason, reasonSize,
                  "%s is missing: it is not on PATH (install the package ffmpeg, e.g. sudo apt install ffmpeg)", name);
    return false;
}

// An encoder still running when the program ends (a fatal error of the
// show) gets its input closed and is waited for, so the video made so far
// is a whole file, kept as the partial video.
static void finishAtExit() {
    if (!encoder.running) return;
    EncoderResult result;
    tarnFinishEncoder(false, &result);
    if (!result.reason.empty()) std::fprintf(stderr, "velotrine: %s\n", result.reason.c_str());
    if (result.end == OUTPUT_PARTIAL)
        tarnSayRenderEnd(encoder.output, result.end, result.frames, encoder.fps, false);
}

bool tarnStartEncoder(const EncoderSettings& settings, char* reason, std::size_t reasonSize) {
    if (!tarnHaveTool("ffmpeg", reason, reasonSize)) return false;
    encoder = EncoderRecord{};
    if (!tarnOpenRenderOutput(settings.output, {}, &encoder.output, reason, reasonSize)) return false;
    encoder.log = platformTempFile();
    EncoderSettings written = settings;
    written.output = encoder.output.temporary;
    std::vector<std::string> argv = {"ffmpeg"};
    for (const std::string& arg : tarnEncoderArguments(written)) argv.push_back(arg);
    PlatformSpawnOptions options;
    options.inputPipe = true;
    options.errorFd = encoder.log ? fileno(encoder.log) : -1;
    options.ownProcessGroup = true;
    std::vector<const char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);
    if (!platformSpawn(pointers.data(), options, &encoder.child, reason, reasonSize)) {
        if (encoder.log) std::fclose(encoder.log);
        encoder.log = nullptr;
        char ignored[16];
        tarnCloseRenderOutput(&encoder.output, OUTPUT_NOTHING, ignored, sizeof ignored);
        return false;
    }
    encoder.frameBytes = settings.width * settings.height * 3;
    encoder.fps = settings.fps;
    encoder.running = true;
    tarnOpenHandOff(&writer, writeFrame);
    static bool registered = false;
    if (!registered) std::atexit(finishAtExit);
    registered = true;
    return true;
}

bool tarnEncodeFrame(std::vector<unsigned char>* bgra) {
    if (!encoder.running || encoder.child.input < 0) return false;
    return tarnHandOver(&writer, bgra);
}

bool tarnDrainEncoder() { return !encoder.running || tarnDrainHandOff(&writer); }

int32_t tarnEncodedFrames() { return encoder.running ? tarnHandOffWritten(&writer) : encoder.frames; }

const RenderOutput& tarnEncoderOutput() { return encoder.output; }

bool tarnFinishEncoder(bool whole, EncoderResult* result) {
    *result = EncoderResult{};
    if (encoder.running) {
        // Every frame handed over goes in before the input ends.
        tarnCloseHandOff(&writer);
        encoder.frames = writer.written;
    }
    result->frames = encoder.frames;
    if (!encoder.running) return true;
    encoder.running = false;
    // A frame cut short by a stop signal leaves ffmpeg a part of a frame,
    // which it drops.
    const int code = platformFinishChild(&encoder.child);
    result->encoded = code == 0;
    if (!result->encoded) {
        const std::string said = platformToolComplaint(platformReadLog(encoder.log));
        result->reason = "ffmpeg failed (exit code " + std::to_string(code) + ")" + (said.empty() ? "" : ": " + said);
    }
    if (encoder.log) std::fclose(encoder.log);
    encoder.log = nullptr;
    // ffmpeg's file without a frame, or from a failed ffmpeg, does not play.
    result->end = !result->encoded || encoder.frames == 0 ? OUTPUT_NOTHING : whole ? OUTPUT_WHOLE : OUTPUT_PARTIAL;
    char reason[1200];
    if (!tarnCloseRenderOutput(&encoder.output, result->end, reason, sizeof reason)) {
        result->reason += (result->reason.empty() ? "" : "; ") + std::string(reason);
        result->end = OUTPUT_NOTHING;
        return false;
    }
    return result->encoded;
}
