#include "app/render/render_join.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/render/render_encoder.h"
#include "app/render/render_output.h"
#include "app/render/render_range.h"
#include "app/soundtrack.h"
#include "app/whole_number.h"
#include "platform/file.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/process.h"

static const char* const kStretchTag = "velotrine stretch";
// Bounds of a tag's numbers: those a render accepts, and frames far past any
// soundtrack, so that last - first + 1 never overflows.
constexpr int32_t kMaxTagFrame = 1000000000;

std::string tarnStretchComment(int32_t first, int32_t last, int32_t fps, int32_t width, int32_t height, int32_t crf) {
    char text[160];
    std::snprintf(text, sizeof text, "%s frames=%d-%d fps=%d size=%dx%d crf=%d", kStretchTag, first, last, fps, width,
                  height, crf);
    return text;
}

// Moves *at past `literal` when the text goes on with it.
static bool skip(const char** at, const char* literal) {
    const std::size_t length = std::strlen(literal);
    if (std::strncmp(*at, literal, length) != 0) return false;
    *at += length;
    return true;
}

bool tarnParseStretchComment(const std::string& comment, StretchInfo* out) {
    StretchInfo info = *out;
    const char* at = comment.c_str();
    const bool read = skip(&at, kStretchTag) && skip(&at, " frames=") &&
                      tarnReadWhole(&at, 0, kMaxTagFrame, &info.first) && skip(&at, "-") &&
                      tarnReadWhole(&at, 0, kMaxTagFrame, &info.last) && skip(&at, " fps=") &&
                      tarnReadWhole(&at, 1, 1000, &info.fps) && skip(&at, " size=") &&
                      tarnReadWhole(&at, 16, 7680, &info.width) && skip(&at, "x") &&
                      tarnReadWhole(&at, 16, 4320, &info.height) && skip(&at, " crf=") &&
                      tarnReadWhole(&at, 0, 51, &info.crf) && *at == 0;
    if (!read || info.last < info.first) return false;
    *out = info;
    return true;
}

// "12.345678" as microseconds (ffprobe writes six decimals); false for
// anything else.
static bool readSeconds(const char* text, int64_t* microseconds) {
    int32_t whole = 0, fraction = 0;
    const char* at = text;
    if (!tarnReadWhole(&at, 0, 100000000, &whole)) return false;
    int64_t scale = 1000000;
    if (*at == '.') {
        const char* digits = ++at;
        if (!tarnReadWhole(&at, 0, 999999, &fraction) || at - digits > 6) return false;
        for (long k = at - digits; k > 0; k--) scale /= 10;
    }
    if (*at != 0) return false;
    *microseconds = int64_t(whole) * 1000000 + int64_t(fraction) * scale;
    return true;
}

bool tarnParseStretchProbe(const std::string& said, StretchStreams* out) {
    StretchStreams found;
    bool width = false, height = false, rate = false, read = false;
    std::size_t start = 0;
    while (start < said.size()) {
        std::size_t end = said.find('\n', start);
        if (end == std::string::npos) end = said.size();
        const std::string line = said.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const char* value = line.c_str() + equals + 1;
        if (key == "codec_name") found.codec = value;
        if (key == "width") width = tarnParseWhole(value, 1, 65535, &found.width);
        if (key == "height") height = tarnParseWhole(value, 1, 65535, &found.height);
        if (key == "r_frame_rate") {
            const char* at = value;
            rate = tarnReadWhole(&at, 0, 1000000, &found.rateNum) && *at++ == '/' &&
                   tarnParseWhole(at, 1, 1000000, &found.rateDen);
        }
        if (key == "duration" && !readSeconds(value, &found.durationUs)) found.durationUs = -1;
        if (key == "nb_frames" && !tarnParseWhole(value, 0, INT32_MAX, &found.listedFrames)) found.listedFrames = -1;
        if (key == "nb_read_packets") read = tarnParseWhole(value, 0, INT32_MAX, &found.readFrames);
        if (key == "TAG:comment") found.comment = value;
    }
    if (!width || !height || !rate || !read) return false;
    *out = found;
    return true;
}

bool tarnCheckStretchStreams(StretchInfo* claimed, const StretchStreams& found, char* reason, std::size_t reasonSize) {
    const char* path = claimed->path.c_str();
    if (found.readError || found.listedFrames < 0 || found.readFrames != found.listedFrames) {
        std::snprintf(reason, reasonSize,
                      "%s is not whole (its index lists %d frames, %d are there%s): render it again", path,
                      found.listedFrames, found.readFrames, found.readError ? ", and reading it failed" : "");
        return false;
    }
    if (found.codec != "h264") {
        std::snprintf(reason, reasonSize, "%s holds %s pictures, not a stretch's H.264", path,
                      found.codec.empty() ? "no" : found.codec.c_str());
        return false;
    }
    if (found.width != claimed->width || found.height != claimed->height) {
        std::snprintf(reason, reasonSize, "%s holds pictures of %dx%d, its tag says %dx%d", path, found.width,
                      found.height, claimed->width, claimed->height);
        return false;
    }
    if (found.rateDen != 1 || found.rateNum != claimed->fps) {
        std::snprintf(reason, reasonSize, "%s runs at %d/%d frames per second, its tag says %d", path, found.rateNum,
                      found.rateDen, claimed->fps);
        return false;
    }
    // Its length is its frames': a stream whose frames are not one
    // 1/fps apart would put the sound out of step after the join.
    const int64_t expectedUs = int64_t(found.readFrames) * 1000000 / claimed->fps;
    const int64_t slackUs = 500000 / claimed->fps;
    if (found.durationUs < 0 || found.durationUs < expectedUs - slackUs || found.durationUs > expectedUs + slackUs) {
        std::snprintf(reason, reasonSize, "%s lasts %.3f s, but its %d frames at %d per second last %.3f s", path,
                      double(found.durationUs) / 1e6, found.readFrames, claimed->fps, double(expectedUs) / 1e6);
        return false;
    }
    claimed->frames = found.readFrames;
    return true;
}

bool tarnReadStretch(const std::string& path, StretchInfo* out, char* reason, std::size_t reasonSize) {
    // A FIFO would hold ffprobe (and us) until someone writes into it.
    if (platformPathKind(path.c_str()) != PATH_REGULAR) {
        std::snprintf(reason, reasonSize, "%s is not a file (missing, a folder, a FIFO or a device)", path.c_str());
        return false;
    }
    if (!tarnHaveTool("ffprobe", reason, reasonSize)) return false;
    std::string said, lastError;
    bool stopped = false;
    // Every packet counted: the index at the front of the file lists the
    // frames of a whole stretch even when the file was cut short after it.
    const int code = platformRunTool({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0",
                                  "-show_entries",
                                  "stream=codec_name,width,height,r_frame_rate,duration,nb_frames,nb_read_packets:"
                                  "format_tags=comment",
                                  "-of", "default=noprint_wrappers=1", "file:" + path},
                                 &said, &lastError, &stopped);
    if (stopped) {
        std::snprintf(reason, reasonSize, "stopped while reading %s", path.c_str());
        return false;
    }
    StretchStreams found;
    if (code != 0 || !tarnParseStretchProbe(said, &found)) {
        std::snprintf(reason, reasonSize, "%s is not a video%s%s", path.c_str(), lastError.empty() ? "" : ": ",
                      lastError.c_str());
        return false;
    }
    found.readError = !lastError.empty();
    StretchInfo info;
    info.path = path;
    if (!tarnParseStretchComment(found.comment, &info)) {
        std::snprintf(reason, reasonSize, "%s is not a stretch made by --render --frames", path.c_str());
        return false;
    }
    if (!tarnCheckStretchStreams(&info, found, reason, reasonSize)) return false;
    *out = info;
    return true;
}

bool tarnCheckStretches(const std::vector<StretchInfo>& stretches, bool partialLastAllowed, int64_t soundtrackMs,
                        char* reason, std::size_t reasonSize) {
    if (stretches.empty()) {
        std::snprintf(reason, reasonSize, "no stretch to join");
        return false;
    }
    const StretchInfo& head = stretches.front();
    for (std::size_t k = 0; k < stretches.size(); k++) {
        const StretchInfo& s = stretches[k];
        if (s.fps != head.fps || s.width != head.width || s.height != head.height || s.crf != head.crf) {
            std::snprintf(reason, reasonSize,
                          "%s was made at %dx%d, %d fps, crf %d, %s at %dx%d, %d fps, crf %d: stretches to join must "
                          "be made alike",
                          s.path.c_str(), s.width, s.height, s.fps, s.crf, head.path.c_str(), head.width, head.height,
                          head.fps, head.crf);
            return false;
        }
        if (k > 0 && s.first != stretches[k - 1].last + 1) {
            std::snprintf(reason, reasonSize, "%s starts at frame %d, but %s before it ends at frame %d", s.path.c_str(),
                          s.first, stretches[k - 1].path.c_str(), stretches[k - 1].last);
            return false;
        }
        const int32_t showFrames = tarnShowFrameCount(soundtrackMs, s.fps);
        if (s.last >= showFrames) {
            std::snprintf(reason, reasonSize, "%s ends at frame %d, after the show's last frame (%d)", s.path.c_str(),
                          s.last, showFrames - 1);
            return false;
        }
        const int32_t planned = s.last - s.first + 1;
        const bool last = k + 1 == stretches.size();
        if (s.frames > planned || (s.frames < planned && !(last && partialLastAllowed)) || s.frames == 0) {
            std::snprintf(reason, reasonSize, "%s holds %d frames of its %d (frames %d-%d): render it again",
                          s.path.c_str(), s.frames, planned, s.first, s.last);
            return false;
        }
    }
    return true;
}

int32_t tarnCountVideoFrames(const std::string& path) {
    std::string said, lastError;
    const int code = platformRunTool({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0",
                                  "-show_entries", "stream=nb_read_packets", "-of", "default=noprint_wrappers=1",
                                  "file:" + path},
                                 &said, &lastError);
    int32_t frames = -1;
    const std::size_t at = said.find("nb_read_packets=");
    if (code != 0 || at == std::string::npos) return -1;
    std::string value = said.substr(at + 16);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    if (!tarnParseWhole(value.c_str(), 0, INT32_MAX, &frames)) return -1;
    return frames;
}

// A path as the concat list's quoting takes it: in single quotes, a quote
// written as '\''.
static std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

bool tarnJoinStretches(const std::string& output, const std::vector<std::string>& parts, bool partialLastAllowed,
                       int64_t soundtrackMs, int32_t* framesJoined, char* reason, std::size_t reasonSize) {
    if (!tarnHaveTool("ffmpeg", reason, reasonSize)) return false;
    // The output may be none of the files the join reads, by any spelling
    // (./b.mp4, a link, a hard link): it would replace what it reads.
    std::vector<std::string> inputs = parts;
    inputs.push_back(tarnSoundtrackFile());
    if (!tarnCheckRenderOutput(output, inputs, reason, reasonSize)) return false;
    std::vector<StretchInfo> stretches;
    for (const std::string& part : parts) {
        if (part.find('\n') != std::string::npos || part.find('\r') != std::string::npos) {
            std::snprintf(reason, reasonSize, "a stretch's file name holds a line break");
            return false;
        }
        StretchInfo info;
        if (!tarnReadStretch(part, &info, reason, reasonSize)) return false;
        stretches.push_back(info);
    }
    if (!tarnCheckStretches(stretches, partialLastAllowed, soundtrackMs, reason, reasonSize)) return false;

    // The list goes beside the output, which is written there anyway (no
    // temporary folder of the system to fail after all the drawing).
    std::string folder;
    if (!platformMakeTempFolder(&folder, platformFolderOf(output) + "/.velotrine-join.")) {
        std::snprintf(reason, reasonSize, "cannot make a folder for the join's list beside %s", output.c_str());
        return false;
    }
    const std::string list = folder + "/stretches.txt";
    FILE* file = platformOpenFile(list.c_str(), "w");
    int32_t frames = 0;
    if (file) {
        std::fprintf(file, "ffconcat version 1.0\n");
        for (const StretchInfo& s : stretches) {
            const std::string resolved = platformResolvedPath(s.path);
            std::fprintf(file, "file %s\n", quoted(resolved.empty() ? s.path : resolved).c_str());
            frames += s.frames;
        }
    }
    if (!file || std::fclose(file) != 0) {
        platformRemoveFolder(folder);
        std::snprintf(reason, reasonSize, "cannot write the join's list in %s", folder.c_str());
        return false;
    }
    RenderOutput out;
    if (!tarnOpenRenderOutput(output, inputs, &out, reason, reasonSize)) {
        platformRemoveFolder(folder);
        return false;
    }
    const StretchInfo& head = stretches.front();
    // The pictures are copied as they are (each stretch begins with a key
    // frame, made with the same settings); the sound is encoded once, so the
    // soundtrack runs on across every join.
    std::string lastError;
    std::vector<std::string> command = {"ffmpeg"};
    const std::vector<std::string> opening = tarnFfmpegHead(), closing = tarnFfmpegTail(out.temporary);
    command.insert(command.end(), opening.begin(), opening.end());
    command.insert(command.end(), {"-f", "concat", "-safe", "0", "-i", "file:" + list});
    const std::vector<std::string> sound = tarnSoundtrackInput(head.first, frames, head.fps);
    const std::vector<std::string> encoding = tarnSoundEncoding();
    command.insert(command.end(), sound.begin(), sound.end());
    command.insert(command.end(), {"-map", "0:v", "-map", "1:a", "-c:v", "copy"});
    command.insert(command.end(), encoding.begin(), encoding.end());
    command.insert(command.end(), closing.begin(), closing.end());
    bool stopped = false;
    const int code = platformRunTool(command, nullptr, &lastError, &stopped);
    platformRemoveFolder(folder);
    // What was written, counted in the file itself: only a video of every
    // frame of the stretches replaces the output.
    const int32_t written = code == 0 && !stopped ? tarnCountVideoFrames(out.temporary) : -1;
    const bool whole = written == frames;
    char closeReason[1200] = "";
    const bool closed = tarnCloseRenderOutput(&out, whole ? OUTPUT_WHOLE : OUTPUT_NOTHING, closeReason,
                                              sizeof closeReason);
    if (stopped) {
        std::snprintf(reason, reasonSize, "stopped during the join; %s is as it was", output.c_str());
        return false;
    }
    if (code != 0) {
        std::snprintf(reason, reasonSize, "ffmpeg could not join the stretches (exit code %d): %s", code,
                      lastError.c_str());
        return false;
    }
    if (!whole) {
        std::snprintf(reason, reasonSize, "the joined video held %d frames, the stretches %d; %s is as it was",
                      written < 0 ? 0 : written, frames, output.c_str());
        return false;
    }
    if (!closed) {
        std::snprintf(reason, reasonSize, "%s", closeReason);
        return false;
    }
    if (framesJoined) *framesJoined = written;
    return true;
}
