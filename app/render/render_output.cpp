#include "app/render/render_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/data_folder.h"
#include "platform/file_replace.h"
#include "platform/process.h"

std::string tarnPartialOutputPath(const std::string& output) {
    const std::string extension = ".mp4";
    const bool mp4 = output.size() > extension.size() &&
                     output.compare(output.size() - extension.size(), extension.size(), extension) == 0;
    return (mp4 ? output.substr(0, output.size() - extension.size()) : output) + ".partial.mp4";
}

// The folder the show reads its files from.
static std::string dataFolder() {
    const std::string folder = tarnDataFolder();
    return folder.empty() ? "data" : folder + "/data";
}

// One path the render would write (the output or its partial video).
static bool checkWritable(const std::string& path, const std::vector<std::string>& inputs, char* reason,
                          std::size_t reasonSize) {
    const PlatformPathKind kind = platformPathKind(path.c_str());
    if (kind == PATH_MISSING && platformIsLink(path.c_str())) {
        std::snprintf(reason, reasonSize, "%s is a link to nothing", path.c_str());
        return false;
    }
    if (kind == PATH_FOLDER) {
        std::snprintf(reason, reasonSize, "%s is a folder", path.c_str());
        return false;
    }
    // A device or a FIFO is not replaced by a file, nor would ffmpeg finish
    // an MP4 in one (it seeks back to write the index).
    if (kind == PATH_OTHER) {
        std::snprintf(reason, reasonSize, "%s is not a regular file (a device or a pipe): a video is written to a file",
                      path.c_str());
        return false;
    }
    if (kind == PATH_REGULAR && access(path.c_str(), W_OK) != 0) {
        std::snprintf(reason, reasonSize, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string folder = platformFolderOf(path);
    if (platformPathKind(folder.c_str()) != PATH_FOLDER) {
        std::snprintf(reason, reasonSize, "cannot write %s: no folder %s", path.c_str(), folder.c_str());
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        std::snprintf(reason, reasonSize, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string data = dataFolder();
    if (platformPathWithin(path.c_str(), data.c_str())) {
        std::snprintf(reason, reasonSize, "%s is in the show's data folder (%s) or one of its files: a render never writes there",
                      path.c_str(), platformResolvedPath(data).c_str());
        return false;
    }
    for (const std::string& input : inputs) {
        if (platformSameFile(path.c_str(), input.c_str())) {
            std::snprintf(reason, reasonSize, "%s is also read by this command (as %s)", path.c_str(), input.c_str());
            return false;
        }
    }
    return true;
}

// The file actually written: a link's target, so that a link to a video
// elsewhere still has the video put there.
static std::string writtenPath(const std::string& output) {
    if (!platformIsLink(output.c_str())) return output;
    const std::string target = platformResolvedPath(output);
    return target.empty() ? output : target;
}

bool tarnCheckRenderOutput(const std::string& output, const std::vector<std::string>& inputs, char* reason,
                           std::size_t reasonSize) {
    if (output.empty()) {
        std::snprintf(reason, reasonSize, "no output named");
        return false;
    }
    if (!checkWritable(output, inputs, reason, reasonSize)) return false;
    const std::string path = writtenPath(output);
    return checkWritable(tarnPartialOutputPath(path), inputs, reason, reasonSize);
}

bool tarnOpenRenderOutput(const std::string& output, const std::vector<std::string>& inputs, RenderOutput* out,
                          char* reason, std::size_t reasonSize) {
    *out = RenderOutput{};
    if (!tarnCheckRenderOutput(output, inputs, reason, reasonSize)) return false;
    const std::string path = writtenPath(output);
    std::string folder = platformFolderOf(path);
    if (folder != "/") folder += "/";
    // Hidden, and named after the output so that a stray one says whose it is.
    out->fd = platformCreateNewFile(folder + "." + platformBaseName(path) + ".", ".part", &out->temporary);
    if (out->fd < 0) {
        std::snprintf(reason, reasonSize, "cannot write beside %s: %s", output.c_str(), std::strerror(errno));
        out->temporary.clear();
        return false;
    }
    out->path = path;
    out->partial = tarnPartialOutputPath(path);
    return true;
}

bool tarnCloseRenderOutput(RenderOutput* out, RenderOutputEnd end, char* reason, std::size_t reasonSize) {
    if (out->temporary.empty()) return true;
    bool ok = true;
    if (!platformIsOpenFile(out->fd, out->temporary.c_str())) {
        // Someone else's file now stands under that name: not ours to move.
        std::snprintf(reason, reasonSize, "%s was replaced while the video was written; %s is as it was",
                      out->temporary.c_str(), out->path.c_str());
        ok = false;
    } else if (end == OUTPUT_NOTHING) {
        platformRemoveOpenFile(out->fd, out->temporary.c_str());
    } else {
        const std::string& to = end == OUTPUT_WHOLE ? out->path : out->partial;
        char why[1024];
        ok = platformRenameFile(out->temporary.c_str(), to.c_str(), why, sizeof why);
        if (!ok) std::snprintf(reason, reasonSize, "%s; the video made is in %s", why, out->temporary.c_str());
    }
    platformCloseFd(out->fd);
    out->fd = -1;
    out->temporary.clear();
    return ok;
}

void tarnSayRendering(int32_t frames, int32_t width, int32_t height, int32_t fps, const std::string& output) {
    std::fprintf(stderr, "Rendering %d frames at %dx%d, %d per second, to %s", frames, width, height, fps,
                 output.c_str());
}

void tarnSayRenderEnd(const RenderOutput& out, RenderOutputEnd end, int32_t frames, int32_t fps, bool interrupted) {
    if (interrupted && end != OUTPUT_NOTHING) std::fprintf(stderr, "Interrupted after %d frames.\n", frames);
    const double seconds = fps > 0 ? double(frames) / fps : 0.0;
    if (end == OUTPUT_WHOLE && fps <= 0)
        std::fprintf(stderr, "Wrote %s (%d frames).\n", out.path.c_str(), frames);
    else if (end == OUTPUT_WHOLE)
        std::fprintf(stderr, "Wrote %s (%d frames, %.2f s).\n", out.path.c_str(), frames, seconds);
    else if (end == OUTPUT_PARTIAL)
        std::fprintf(stderr, "Kept the %d frames made as %s (%.2f s); %s is as it was.\n", frames,
                     out.partial.c_str(), seconds, out.path.c_str());
    else if (frames > 0)
        std::fprintf(stderr, "velotrine: no video of the %d frames made was kept; %s is as it was.\n", frames,
                     out.path.c_str());
    else
        std::fprintf(stderr, "velotrine: no frame was rendered.\n");
    std::fflush(stderr);
}
