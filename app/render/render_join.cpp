#include "app/render/render_join.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/render/render_encoder.h"
#include "app/render/render_output.h"
#include "app/soundtrack.h"
#include "platform/process.h"

static const char* const kStretchTag = "velotrine stretch";

std::string tarnStretchComment(int32_t first, int32_t last, int32_t fps, int32_t width, int32_t height, int32_t crf) {
    char text[160];
    std::snprintf(text, sizeof text, "%s frames=%d-%d fps=%d size=%dx%d crf=%d", kStretchTag, first, last, fps, width,
                  height, crf);
    return text;
}

bool tarnParseStretchComment(const std::string& comment, StretchInfo* out) {
    StretchInfo info = *out;
    char tail;
    const std::string format = std::string(kStretchTag) + " frames=%d-%d fps=%d size=%dx%d crf=%d%c";
    if (std::sscanf(comment.c_str(), format.c_str(), &info.first, &info.last, &info.fps, &info.width, &info.height,
                    &info.crf, &tail) != 6)
        return false;
    if (info.first < 0 || info.last < info.first || info.fps <= 0 || info.width <= 0 || info.height <= 0) return false;
    *out = info;
    return true;
}

bool tarnReadStretch(const std::string& path, StretchInfo* out, char* reason, std::size_t reasonSize) {
    if (!tarnHaveTool("ffprobe", reason, reasonSize)) return false;
    std::string said, lastError;
    const int code = platformRunTool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                  "stream=nb_frames:format_tags=comment", "-of", "default=noprint_wrappers=1",
                                  "file:" + path},
                                 &said, &lastError);
    if (code != 0) {
        std::snprintf(reason, reasonSize, "%s is not a video: %s", path.c_str(), lastError.c_str());
        return false;
    }
    StretchInfo info;
    info.path = path;
    bool tagged = false, counted = false;
    std::size_t start = 0;
    while (start < said.size()) {
        std::size_t end = said.find('\n', start);
        if (end == std::string::npos) end = said.size();
        const std::string line = said.substr(start, end - start);
        if (line.rfind("nb_frames=", 0) == 0) counted = std::sscanf(line.c_str() + 10, "%d", &info.frames) == 1;
        if (line.rfind("TAG:comment=", 0) == 0) tagged = tarnParseStretchComment(line.substr(12), &info);
        start = end + 1;
    }
    if (!tagged) {
        std::snprintf(reason, reasonSize, "%s is not a stretch made by --render --frames", path.c_str());
        return false;
    }
    if (!counted) {
        std::snprintf(reason, reasonSize, "%s: its frames cannot be counted", path.c_str());
        return false;
    }
    *out = info;
    return true;
}

bool tarnCheckStretches(const std::vector<StretchInfo>& stretches, bool partialLastAllowed, char* reason,
                        std::size_t reasonSize) {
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
                       int32_t* framesJoined, char* reason, std::size_t reasonSize) {
    if (!tarnHaveTool("ffmpeg", reason, reasonSize)) return false;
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
    if (!tarnCheckStretches(stretches, partialLastAllowed, reason, reasonSize)) return false;
    if (!tarnCheckRenderOutput(output, parts, reason, reasonSize)) return false;
    FILE* track = std::fopen(tarnSoundtrackFile(), "rb");
    if (!track) {
        std::snprintf(reason, reasonSize, "no soundtrack at %s (run from the folder that holds data/)",
                      tarnSoundtrackFile());
        return false;
    }
    std::fclose(track);

    const char* tmp = std::getenv("TMPDIR");
    std::string folder;
    if (!platformMakeTempFolder(&folder, std::string(tmp && *tmp ? tmp : "/tmp") + "/velotrine-join.")) {
        std::snprintf(reason, reasonSize, "cannot make a temporary folder for the join");
        return false;
    }
    const std::string list = folder + "/stretches.txt";
    FILE* file = std::fopen(list.c_str(), "w");
    int32_t frames = 0;
    if (file) {
        std::fprintf(file, "ffconcat version 1.0\n");
        for (const StretchInfo& s : stretches) {
            std::fprintf(file, "file %s\n", quoted(platformAbsolutePath(s.path)).c_str());
            frames += s.frames;
        }
    }
    if (!file || std::fclose(file) != 0) {
        platformRemoveFolder(folder);
        std::snprintf(reason, reasonSize, "cannot write the join's list in %s", folder.c_str());
        return false;
    }
    const StretchInfo& head = stretches.front();
    // The pictures are copied as they are (each stretch begins with a key
    // frame, made with the same settings); the sound is encoded once, so the
    // soundtrack runs on across every join.
    std::string lastError;
    std::vector<std::string> command = {"ffmpeg"};
    const std::vector<std::string> opening = tarnFfmpegHead(), closing = tarnFfmpegTail(output);
    command.insert(command.end(), opening.begin(), opening.end());
    command.insert(command.end(), {"-f", "concat", "-safe", "0", "-i", "file:" + list});
    const std::vector<std::string> sound = tarnSoundtrackInput(head.first, frames, head.fps);
    const std::vector<std::string> encoding = tarnSoundEncoding();
    command.insert(command.end(), sound.begin(), sound.end());
    command.insert(command.end(), {"-map", "0:v", "-map", "1:a", "-c:v", "copy"});
    command.insert(command.end(), encoding.begin(), encoding.end());
    command.insert(command.end(), closing.begin(), closing.end());
    const int code = platformRunTool(command, nullptr, &lastError);
    platformRemoveFolder(folder);
    if (code != 0) {
        std::snprintf(reason, reasonSize, "ffmpeg could not join the stretches (exit code %d): %s", code,
                      lastError.c_str());
        return false;
    }
    if (framesJoined) *framesJoined = frames;
    return true;
}
