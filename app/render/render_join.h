#pragma once
// Stretches of the show rendered apart (by --jobs, or on other machines)
// joined into one video without encoding the pictures again, the sound
// added once over the whole so that no join is heard.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a stretch holds. A stretch's video carries its frames, rate, size
// and quality in its comment tag, so a join can check that its stretches
// follow each other and were made alike.
struct StretchInfo {
    std::string path;
    int32_t first = 0, last = -1;   // frames it was made for
    int32_t fps = 0, width = 0, height = 0, crf = -1;
    int32_t frames = 0;             // frames it holds (fewer when its render was stopped)
};

std::string tarnStretchComment(int32_t first, int32_t last, int32_t fps, int32_t width, int32_t height, int32_t crf);
// Reads a comment tag; false when it is not a stretch's.
bool tarnParseStretchComment(const std::string& comment, StretchInfo* out);
// Reads a stretch file's tag and frame count with ffprobe.
bool tarnReadStretch(const std::string& path, StretchInfo* out, char* reason, std::size_t reasonSize);
// Stretches that make one video: each begins at the frame after the one
// before it ends, all at one rate, size and quality, each whole (the last
// one may be cut short when `partialLastAllowed`). False with the reason.
bool tarnCheckStretches(const std::vector<StretchInfo>& stretches, bool partialLastAllowed, char* reason,
                        std::size_t reasonSize);
// Joins the stretch files in order into `output` with the soundtrack's
// stretch from the first frame's position for as long as the frames last.
bool tarnJoinStretches(const std::string& output, const std::vector<std::string>& parts, bool partialLastAllowed,
                       int32_t* framesJoined, char* reason, std::size_t reasonSize);
