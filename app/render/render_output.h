#pragma once
// How a render writes its video, for a render in one process, a stretch and
// a join alike: ffmpeg writes a temporary file beside the output (the same
// folder, so that the rename is atomic), made new and exclusively, and only
// a whole video is renamed over the output. A render that is interrupted or
// fails keeps the frames it made as a playable NAME.partial.mp4 (NAME: the
// output without ".mp4") and leaves an existing output as it was. Nothing
// the render did not create is ever removed: an output that is not a
// regular file (a device, a FIFO) is refused, and so is a file the show
// reads (anything in the data folder, by any spelling, link or hard link).
//
//     RenderOutput out;
//     if (!tarnOpenRenderOutput(path, {}, &out, reason, size)) ...   // refused, nothing made
//     ... ffmpeg writes out.temporary ...
//     tarnCloseRenderOutput(&out, whole ? OUTPUT_WHOLE : OUTPUT_PARTIAL, reason, size);
//     tarnSayRenderEnd(out, end, frames, fps, interrupted);
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RenderOutput {
    std::string path;        // the video asked for (a link's target when it is a link)
    std::string temporary;   // what is written meanwhile, beside it; "" once closed
    std::string partial;     // where an unfinished video is kept (tarnPartialOutputPath)
    int fd = -1;             // the temporary file, held open to know that it is still ours
};

enum RenderOutputEnd {
    OUTPUT_WHOLE,     // the video is complete: it replaces the output
    OUTPUT_PARTIAL,   // a video of some of the frames that plays: kept as `partial`
    OUTPUT_NOTHING,   // no video (no frame, or ffmpeg failed): the temporary file is removed
};

// NAME.partial.mp4 for NAME.mp4; any other name gets ".partial.mp4" added.
std::string tarnPartialOutputPath(const std::string& output);

// Whether `output` may be written, without creating anything (for a check
// before any drawing): refused, with a one-line reason, when it is a folder,
// not a regular file, a file we may not write, in a folder that is missing
// or not ours to write, in the data folder or a data file, or the same file
// as one of `inputs` (the files the render reads, e.g. a join's stretches).
// Its partial video's name is checked the same way.
bool tarnCheckRenderOutput(const std::string& output, const std::vector<std::string>& inputs, char* reason,
                           std::size_t reasonSize);
// The check, then the temporary file made beside the output.
bool tarnOpenRenderOutput(const std::string& output, const std::vector<std::string>& inputs, RenderOutput* out,
                          char* reason, std::size_t reasonSize);
// Ends the write as `end` says. False with the reason when it could not be
// done (the rename failed, or the temporary file was replaced by someone
// else): the frames made then stay where the reason says. A second call
// does nothing.
bool tarnCloseRenderOutput(RenderOutput* out, RenderOutputEnd end, char* reason, std::size_t reasonSize);

// The head of a render's first line on standard error, without its end:
// "Rendering N frames at WxH, F per second, to OUTPUT".
void tarnSayRendering(int32_t frames, int32_t width, int32_t height, int32_t fps, const std::string& output);
// What became of the output, on standard error: "Interrupted after N
// frames." when `interrupted`, then "Wrote OUTPUT (N frames, S s)." for a
// whole video (without the seconds when `fps` is 0: a join that does not
// know its rate), "Kept the N frames made as PARTIAL (S s); OUTPUT is as it
// was." for a partial one, "velotrine: no frame was rendered." for none
// (or, after frames that could not be kept, that none was kept).
void tarnSayRenderEnd(const RenderOutput& out, RenderOutputEnd end, int32_t frames, int32_t fps, bool interrupted);
