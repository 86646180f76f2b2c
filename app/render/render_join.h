#pragma once
// Stretches of the show rendered apart (by --jobs, or on other machines)
// joined into one video without encoding the pictures again, the sound
// added once over the whole so that no join is heard. A stretch's comment
// tag says which frames it was made for and how; the streams themselves
// are what is believed: a stretch is only joined when its picture, rate,
// length and frames counted agree with its tag.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a stretch holds.
struct StretchInfo {
    std::string path;
    int32_t first = 0, last = -1;   // frames it was made for
    int32_t fps = 0, width = 0, height = 0, crf = -1;
    int32_t frames = 0;             // frames counted in it (fewer when its render was stopped)
};

// What ffprobe finds in a stretch's file, its tag aside: the first video
// stream's picture, rate and duration, the frames its index lists and the
// frames actually there (every packet read), and whether reading it met an
// error (a file cut short).
struct StretchStreams {
    std::string codec;
    int32_t width = 0, height = 0;
    int32_t rateNum = 0, rateDen = 0;
    int64_t durationUs = -1;   // -1: not given
    int32_t listedFrames = -1;   // -1: not given
    int32_t readFrames = -1;
    bool readError = false;
    std::string comment;
};

std::string tarnStretchComment(int32_t first, int32_t last, int32_t fps, int32_t width, int32_t height, int32_t crf);
// Reads a comment tag; false when it is not a stretch's (or a number in it
// is out of range).
bool tarnParseStretchComment(const std::string& comment, StretchInfo* out);
// Reads ffprobe's "key=value" lines (see tarnReadStretch); false when a
// value the check needs is missing or malformed.
bool tarnParseStretchProbe(const std::string& said, StretchStreams* out);
// A stretch whose streams are what its tag claims, and whole: its index
// and its packets agree, nothing cut short, its picture the size and its
// rate the one of the tag, and its duration its frames' (within half a
// frame). The frames counted go to claimed->frames. False with the reason
// (naming the stretch) otherwise.
bool tarnCheckStretchStreams(StretchInfo* claimed, const StretchStreams& found, char* reason, std::size_t reasonSize);
// Reads a stretch file's tag and streams with ffprobe and checks them
// (tarnCheckStretchStreams). A path that is not a regular file (a FIFO, a
// device) is refused without being opened.
bool tarnReadStretch(const std::string& path, StretchInfo* out, char* reason, std::size_t reasonSize);
// Stretches that make one video: each begins at the frame after the one
// before it ends, all at one rate, size and quality, each whole (the last
// one may be cut short when `partialLastAllowed`), none past the last frame
// of a soundtrack of soundtrackMs. False with the reason.
bool tarnCheckStretches(const std::vector<StretchInfo>& stretches, bool partialLastAllowed, int64_t soundtrackMs,
                        char* reason, std::size_t reasonSize);
// Joins the stretch files in order into `output` with the soundtrack's
// stretch from the first frame's position for as long as the frames last.
// Refuses an output that is one of the stretches or the soundtrack (by any
// spelling). `framesJoined` receives the frames counted in the file written.
// A stop signal ends it (false, nothing written).
bool tarnJoinStretches(const std::string& output, const std::vector<std::string>& parts, bool partialLastAllowed,
                       int64_t soundtrackMs, int32_t* framesJoined, char* reason, std::size_t reasonSize);
// Frames counted in a video's first video stream (every packet read); -1
// when it cannot be read.
int32_t tarnCountVideoFrames(const std::string& path);
