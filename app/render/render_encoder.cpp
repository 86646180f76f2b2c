#include "app/render/render_encoder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/soundtrack.h"
#include "app/render/render_tool.h"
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

std::vector<std::string> tarnEncoderArguments(const EncoderSettings& s) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", size,
                                     "-framerate", std::to_string(s.fps), "-i", "pipe:0"};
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
    // The file is finished by ffmpeg itself when its input ends, also after
    // an interruption (it runs in a process group of its own, so Ctrl-C
    // does not cut it short): "faststart" moves the index to the front then.
    // "file:" keeps a name with a colon or a leading dash a file name.
    args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", "file:" + s.output});
    return args;
}

struct EncoderRecord {
    PlatformChild child;
    FILE* log = nullptr;   // ffmpeg's standard error
    int32_t frameBytes = 0;
    int32_t frames = 0;
    bool running = false;
    std::string output;
};
static EncoderRecord encoder;

// The last non-empty line of a file, from its start.
static std::string lastLine(FILE* file) {
    std::string last, line;
    if (!file) return last;
    std::fflush(file);
    std::rewind(file);
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n' || c == '\r') {
            if (!line.empty()) last = line;
            line.clear();
        } else {
            line += char(c);
        }
    }
    if (!line.empty()) last = line;
    return last;
}

// An encoder still running when the program ends (a fatal error of the
// show) gets its input closed and is waited for, so the video made so far
// is a whole file.
static void finishAtExit() {
    char ignored[16];
    const bool running = encoder.running;
    tarnFinishEncoder(ignored, sizeof ignored);
    // Without a frame there is no video, only a file that does not play.
    if (running && encoder.frames == 0) platformRemoveFile(encoder.output.c_str());
}

bool tarnStartEncoder(const EncoderSettings& settings, char* reason, std::size_t reasonSize) {
    if (!tarnHaveTool("ffmpeg", reason, reasonSize)) return false;
    if (!platformCanWriteFile(settings.output.c_str(), reason, reasonSize)) return false;
    encoder = EncoderRecord{};
    encoder.log = platformTempFile();
    std::vector<std::string> argv = {"ffmpeg"};
    for (const std::string& arg : tarnEncoderArguments(settings)) argv.push_back(arg);
    PlatformSpawnOptions options;
    options.inputPipe = true;
    options.errorFd = encoder.log ? fileno(encoder.log) : -1;
    options.ownProcessGroup = true;
    std::vector<const char*> pointers = tarnArgumentVector(argv);
    if (!platformSpawn(pointers.data(), options, &encoder.child, reason, reasonSize)) {
        if (encoder.log) std::fclose(encoder.log);
        encoder.log = nullptr;
        return false;
    }
    encoder.frameBytes = settings.width * settings.height * 3;
    encoder.output = settings.output;
    encoder.running = true;
    static bool registered = false;
    if (!registered) std::atexit(finishAtExit);
    registered = true;
    return true;
}

bool tarnEncodeFrame(const unsigned char* pixels) {
    if (!encoder.running || encoder.child.input < 0) return false;
    if (!platformWriteAll(encoder.child.input, pixels, std::size_t(encoder.frameBytes))) return false;
    encoder.frames++;
    return true;
}

int32_t tarnEncodedFrames() { return encoder.frames; }

bool tarnFinishEncoder(char* reason, std::size_t reasonSize) {
    if (!encoder.running) return true;
    encoder.running = false;
    const int code = platformWaitChild(&encoder.child);
    bool ok = code == 0;
    if (!ok) {
        std::string said = lastLine(encoder.log);
        std::snprintf(reason, reasonSize, "ffmpeg failed (exit code %d)%s%s", code, said.empty() ? "" : ": ",
                      said.c_str());
    }
    if (encoder.log) std::fclose(encoder.log);
    encoder.log = nullptr;
    return ok;
}
