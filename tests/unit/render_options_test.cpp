// The video render's command line, the frame arithmetic that moved out of the
// old render script, and the checks a join makes on its stretches. Expected
// values are worked out by hand from the documented rules (frame N at
// 1400 ms + N x 1000/fps; the run-up's closed form below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/setup/command_line.h"
#include "app/render/render_jobs.h"
#include "app/render/render_join.h"
#include "app/render/render_options.h"
#include "app/render/render_range.h"

// Reads a render command line as the program does; the reason is what the
// program prints for a refused one.
static bool parse(std::vector<std::string> args, RenderOptions* out, std::string* reason) {
    // The program name goes in before the pointers below are taken: inserting later could move the
    // strings and leave argv pointing at freed memory.
    args.insert(args.begin(), "velotrine");
    std::vector<char*> argv;
    // The parser gets writable char pointers, so args is taken by value, and its strings must stay
    // alive and unmoved until the parse is over.
    for (std::string& arg : args) argv.push_back(arg.data());
    // As in main, argv ends in a null that the count leaves out: the call below passes
    // args.size(), not argv.size().
    argv.push_back(nullptr);
    char* errText = nullptr;
    std::size_t errSize = 0;
    // The stream collects in memory what a refusal prints. Buffer and size can be relied on only
    // after a flush or close, so err is closed before errText is read.
    FILE* err = open_memstream(&errText, &errSize);
    FILE* help = std::fopen("/dev/null", "w");
    // A fresh CommandLine for each call: *out is overwritten whole from it, so a caller can reuse
    // one RenderOptions without values left from an earlier parse.
    CommandLine line;
    const int status = tarnParseCommandLine(int(args.size()), argv.data(), {"velotrine", "0"}, &line, help, err);
    std::fclose(help);
    std::fclose(err);
    *reason = errText;
    // The buffer of open_memstream belongs to the caller; it is freed once its text has been
    // copied into reason.
    std::free(errText);
    *out = line.render;
    // Here -1 means the program should go on and 2 that the line was refused; another status fails
    // the test but still returns false. ADD_FAILURE is used because the fatal ASSERT macros cannot
    // stand in a function that returns a value.
    if (status != -1 && status != 2) ADD_FAILURE() << "exit code " << status;
    return status == -1;
}

TEST(RenderOptions, AcceptsWhatTheReadmeShows) {
    RenderOptions o;
    std::string reason;
    ASSERT_TRUE(parse({"--render", "out.mp4"}, &o, &reason)) << reason;
    // With only an output named, the rest are the defaults. The three given flags stay false,
    // which lets the range code tell a missing option from one given as zero.
    EXPECT_EQ(o.command, RENDER_VIDEO);
    EXPECT_EQ(o.output, "out.mp4");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.fps, 25);
    EXPECT_EQ(o.crf, 18);
    EXPECT_EQ(o.jobs, 1);
    EXPECT_FALSE(o.fromGiven || o.toGiven || o.framesGiven);

    // Both spellings, --name=value and --name value, are mixed on one line, and the output's space
    // must survive since each argument arrives whole.
    ASSERT_TRUE(parse({"--render=a b.mp4", "--size", "640x360", "--fps=50", "--from", "8u", "--to", "139.4", "--crf",
                       "0", "--jobs", "4"},
                      &o, &reason))
        << reason;
    EXPECT_EQ(o.output, "a b.mp4");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.fps, 50);
    EXPECT_EQ(o.crf, 0);
    EXPECT_EQ(o.jobs, 4);
    EXPECT_EQ(o.fromUs, 129400000);   // 1.4 s + 8 x 16 s
    // A plain number is seconds of the soundtrack and is kept in microseconds: 139.4 becomes
    // 139400000, with no lead-in added, unlike the position in units above.
    EXPECT_EQ(o.toUs, 139400000);

    ASSERT_TRUE(parse({"--render", "p.mp4", "--frames", "1800-3599", "--progress-fd", "3"}, &o, &reason)) << reason;
    EXPECT_TRUE(o.framesGiven);
    EXPECT_EQ(o.firstFrame, 1800);
    EXPECT_EQ(o.lastFrame, 3599);
    EXPECT_EQ(o.progressFd, 3);

    // The value of --join is the file to write; the remaining plain arguments are the stretches to
    // read.
    ASSERT_TRUE(parse({"--join", "out.mp4", "a.mp4", "b.mp4"}, &o, &reason)) << reason;
    EXPECT_EQ(o.command, RENDER_JOIN);
    EXPECT_EQ(o.parts, (std::vector<std::string>{"a.mp4", "b.mp4"}));

    ASSERT_TRUE(parse({"--split", "8", "--fps", "30", "--from", "100"}, &o, &reason)) << reason;
    EXPECT_EQ(o.command, RENDER_SPLIT);
    EXPECT_EQ(o.split, 8);
}

TEST(RenderOptions, RefusesBadValuesNamingTheOption) {
    // A refused command line and a piece of text its message must contain, mostly the option at
    // fault.
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // Most rows break one rule: a malformed number, a value out of range, a missing value, or
    // options that do not go together. Of two clashing options the row fixes which one is named:
    // --frames with --to or --jobs blames --frames.
    const Case cases[] = {
        {{"--render", "o.mp4", "--size", "641x360"}, "--size"},   // odd: yuv420p halves it
        {{"--render", "o.mp4", "--size", "640x"}, "--size"},
        {{"--render", "o.mp4", "--size", "8x8"}, "--size"},
        {{"--render", "o.mp4", "--size", "8000x4000"}, "--size"},
        {{"--render", "o.mp4", "--size", "640x360@60"}, "--size"},
        {{"--render", "o.mp4", "--size", "-640x360"}, "--size"},
        {{"--render", "o.mp4", "--fps", "24"}, "--fps"},
        {{"--render", "o.mp4", "--fps", "25.0"}, "--fps"},
        {{"--render", "o.mp4", "--crf", "52"}, "--crf"},
        {{"--render", "o.mp4", "--crf", "-1"}, "--crf"},
        {{"--render", "o.mp4", "--from", "1.2.3"}, "--from"},
        {{"--render", "o.mp4", "--from", "u"}, "--from"},
        {{"--render", "o.mp4", "--to", "1.1234567"}, "--to"},   // finer than a microsecond
        {{"--render", "o.mp4", "--jobs", "0"}, "--jobs"},
        {{"--render", "o.mp4", "--jobs", "65"}, "--jobs"},
        {{"--render", "o.mp4", "--frames", "10-9"}, "--frames"},
        {{"--render", "o.mp4", "--frames", "10"}, "--frames"},
        {{"--render", "o.mp4", "--frames", "0-9", "--to", "5"}, "--frames"},
        {{"--render", "o.mp4", "--frames", "0-9", "--jobs", "2"}, "--frames"},
        {{"--render", "o.mp4", "--fps"}, "--fps"},
        {{"--render", "o.mp4", "--colour", "red"}, "--colour"},
        {{"--render", "o.mp4", "extra"}, "extra"},
        {{"--render", "o.mp4", "--join", "j.mp4"}, "--join"},
        {{"--render", ""}, "--render"},
        {{"--join", "o.mp4"}, "--join"},
        {{"--join", "o.mp4", "a.mp4", "--size", "64x64"}, "--join"},
        {{"--split", "0"}, "--split"},
        {{"--split", "4", "--crf", "10"}, "--split"},
        {{"--split", "4", "--render", "o.mp4"}, "--split"},
        // Render options need a render; a render takes none of the show's.
        {{"--size", "640x360"}, "--size goes with --render "},
        {{"--from", "100"}, "--from goes with --render or --split"},
        {{"--window", "--jobs", "2"}, "--jobs"},
        {{"--render", "o.mp4", "--window"}, "set-up options"},
        {{"--render", "o.mp4", "dw"}, "dw"},
        {{"--render", "o.mp4", "--dialog"}, "--dialog"},
        {{"--", "--render", "o.mp4"}, "--render"},
    };
    for (const Case& c : cases) {
        RenderOptions o;
        std::string reason, line;
        // The joined arguments serve only to identify the row when a check fails.
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_FALSE(parse(c.args, &o, &reason)) << line;
        EXPECT_NE(reason.find(c.named), std::string::npos) << line << ": " << reason;
        // Exactly one newline: a refusal is a single finished line, without a usage text after it.
        EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1) << line;
    }
}

// The command is found wherever its option stands, also after other options or plain arguments; a
// line for the show itself parses well and leaves RENDER_NONE.
TEST(RenderOptions, TellsARenderCommandLineFromTheShows) {
    const struct {
        std::vector<std::string> args;
        RenderCommand command;
    } cases[] = {
        {{}, RENDER_NONE},
        {{"dw"}, RENDER_NONE},
        {{"--window", "--mode", "640x480"}, RENDER_NONE},
        {{"--render", "o.mp4"}, RENDER_VIDEO},
        {{"--size", "64x64", "--render=o.mp4"}, RENDER_VIDEO},
        {{"--rend", "o.mp4"}, RENDER_VIDEO},   // a unique abbreviation, as for every option
        {{"--join", "o.mp4", "a.mp4"}, RENDER_JOIN},
        {{"a.mp4", "--join", "o.mp4", "b.mp4"}, RENDER_JOIN},
        {{"--split", "3"}, RENDER_SPLIT},
    };
    for (const auto& c : cases) {
        RenderOptions o;
        std::string reason;
        EXPECT_TRUE(parse(c.args, &o, &reason)) << reason;
        // The first row has no arguments, so args[0] may be read only after the check for empty.
        EXPECT_EQ(o.command, c.command) << (c.args.empty() ? "" : c.args[0]);
    }
    // The stretches keep their order wherever the options stand.
    RenderOptions o;
    std::string reason;
    ASSERT_TRUE(parse({"a.mp4", "--join", "o.mp4", "b.mp4", "c.mp4"}, &o, &reason)) << reason;
    EXPECT_EQ(o.parts, (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4"}));
}

TEST(RenderRange, FramesOfTheShowAndOfAPosition) {
    // The frames whose position 1400 + floor(N x 1000 / fps) lies before the end.
    EXPECT_EQ(tarnShowFrameCount(5000, 25), 90);     // 3600 ms / 40
    // Frame 90 stands at 1400 + 3600 = 5000 ms. The end is exclusive, so a 5000 ms show stops at
    // frame 89 and one more millisecond lets frame 90 in.
    EXPECT_EQ(tarnShowFrameCount(5001, 25), 91);     // frame 90 at 3600 ms is before 3601
    EXPECT_EQ(tarnShowFrameCount(1500, 30), 3);      // frames at 0, 33, 66 ms; frame 3 is at 100
    // 288600 ms after the lead-in x 60 / 1000 = 17316. Frame 17316 would fall exactly on the end,
    // so the last one is 17315.
    EXPECT_EQ(tarnShowFrameCount(290000, 60), 17316);
    EXPECT_EQ(tarnShowFrameCount(1400, 25), 0);      // nothing after the lead-in
    // A soundtrack shorter than the lead-in gives zero, not a negative count.
    EXPECT_EQ(tarnShowFrameCount(900, 25), 0);
    // The first frame at or after a position.
    EXPECT_EQ(tarnFrameAtUs(3400000, 25), 50);
    // (6400000 - 1400000) / 40000 = 125, an exact hit, so the frame at the position itself is
    // returned.
    EXPECT_EQ(tarnFrameAtUs(6400000, 25), 125);
    EXPECT_EQ(tarnFrameAtUs(3400000, 50), 100);
    EXPECT_EQ(tarnFrameAtUs(287000000, 60), 17136);   // 285.6 s after the lead-in
    // Positions are cut to whole milliseconds: frame 1 at 30 fps is at 1433 ms, not 1433.33, so
    // 1433000 still finds it. A millisecond later the answer is frame 2, at 1466 ms.
    EXPECT_EQ(tarnFrameAtUs(1433000, 30), 1);         // frame 1 is at 33 ms
    EXPECT_EQ(tarnFrameAtUs(1434000, 30), 2);
    // A position inside the lead-in gives the first frame, never a negative one.
    EXPECT_EQ(tarnFrameAtUs(0, 25), 0);
}

// The k frames before first add up to k x first - k (k + 1) / 2 frame numbers, and at 25 fps they
// must reach 400 x 16 x 25 = 160000. For first = 600, k = 401 gives 159999, one short, and k = 402
// gives 160197. For first = 160 all frames together give only 12720, so the run-up is all 160.
TEST(RenderRange, RunUpAddsDemoTimesToFourHundred) {
    // The smallest k with (k first - k (k + 1) / 2) / (16 fps) >= 400, or
    // every frame before the first when they never add up to that.
    const struct {
        int first, fps, runUp;
    } cases[] = {
        {0, 25, 0},      {1, 25, 1},       {160, 25, 160},   {600, 25, 402},  {700, 25, 289},
        {1200, 25, 142}, {2400, 25, 68},   {4000, 25, 41},   {4800, 50, 68},  {7200, 30, 27},
        {17136, 60, 23},
    };
    for (const auto& c : cases) EXPECT_EQ(tarnRunUpFrames(c.first, c.fps), c.runUp) << c.first << " at " << c.fps;
}

TEST(RenderRange, RangeOfARenderAndItsRefusals) {
    RenderOptions o;
    RenderRange r;
    char reason[256];
    // Without a range option the whole show is taken: 90 frames in 5000 ms, numbered 0 to 89 since
    // last is inclusive. Nothing comes before frame 0, so there is no run-up.
    ASSERT_TRUE(tarnRenderRange(o, 5000, &r, reason, sizeof reason)) << reason;
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 89);
    EXPECT_EQ(r.runUp, 0);
    o.fromGiven = o.toGiven = true;
    o.fromUs = 3400000;
    o.toUs = 4400000;
    // --to is exclusive: frame 75 stands exactly at 4400 ms, so the last frame is 74. The 50
    // frames before the first fall far short of the 400, so all of them are the run-up.
    ASSERT_TRUE(tarnRenderRange(o, 8000, &r, reason, sizeof reason)) << reason;
    EXPECT_EQ(r.first, 50);
    EXPECT_EQ(r.last, 74);
    EXPECT_EQ(r.runUp, 50);
    o.toUs = 99000000;   // --to past the end: to the last frame
    ASSERT_TRUE(tarnRenderRange(o, 8000, &r, reason, sizeof reason)) << reason;
    // 8000 ms hold (8000 - 1400) / 40 = 165 frames, the last being 164.
    EXPECT_EQ(r.last, 164);

    // Ranges without a usable frame. At 5000 ms the last frame is 89, so 90-95 starts one too late
    // and 80-90 ends one too late: --frames is refused where a --to past the end is cut short.
    // Equal --from and --to leave nothing, and 1000 ms ends inside the lead-in.
    const struct {
        bool from, to, frames;
        int64_t fromUs, toUs;
        int first, last;
        int64_t lengthMs;
        const char* says;
    } refused[] = {
        {true, false, false, 5100000, 0, 0, 0, 5000, "after the soundtrack's end"},
        {true, true, false, 3000000, 3000000, 0, 0, 5000, "leaves no frame"},
        {false, false, true, 0, 0, 90, 95, 5000, "starts after the show's last frame"},
        {false, false, true, 0, 0, 80, 90, 5000, "ends after the show's last frame"},
        {false, false, false, 0, 0, 0, 0, 1000, "ends before the show's first frame"},
    };
    for (const auto& c : refused) {
        // Fresh options for each row, so that no flag from the accepted ranges above or from
        // another row takes part.
        RenderOptions bad;
        bad.fromGiven = c.from;
        bad.toGiven = c.to;
        bad.framesGiven = c.frames;
        bad.fromUs = c.fromUs;
        bad.toUs = c.toUs;
        bad.firstFrame = c.first;
        bad.lastFrame = c.last;
        EXPECT_FALSE(tarnRenderRange(bad, c.lengthMs, &r, reason, sizeof reason)) << c.says;
        EXPECT_NE(std::string(reason).find(c.says), std::string::npos) << reason;
    }
}

TEST(RenderRange, SplitsIntoConsecutiveStretches) {
    // Writes the stretches as one string, so a single comparison checks their count, order and
    // both ends.
    auto text = [](const std::vector<FrameStretch>& s) {
        std::string out;
        for (const FrameStretch& f : s) out += std::to_string(f.first) + "-" + std::to_string(f.last) + " ";
        return out;
    };
    // 65 frames in three parts are 22, 22 and 21: the remainder goes one frame each to the
    // earliest stretches, so lengths differ by at most one.
    EXPECT_EQ(text(tarnSplitFrames(0, 64, 3)), "0-21 22-43 44-64 ");
    EXPECT_EQ(text(tarnSplitFrames(0, 64, 2)), "0-32 33-64 ");
    EXPECT_EQ(text(tarnSplitFrames(100, 103, 4)), "100-100 101-101 102-102 103-103 ");
    EXPECT_EQ(text(tarnSplitFrames(100, 102, 8)), "100-100 101-101 102-102 ");   // no empty stretch
    EXPECT_EQ(text(tarnSplitFrames(0, 7214, 1)), "0-7214 ");
    // A last frame before the first is an empty range and gives no stretches at all.
    EXPECT_EQ(text(tarnSplitFrames(5, 4, 2)), "");
}

TEST(RenderJoin, StretchTagsAndTheChecksOfAJoin) {
    StretchInfo info;
    ASSERT_TRUE(tarnParseStretchComment(tarnStretchComment(33, 64, 50, 320, 180, 18), &info));
    EXPECT_EQ(info.first, 33);
    EXPECT_EQ(info.last, 64);
    EXPECT_EQ(info.fps, 50);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 180);
    EXPECT_EQ(info.crf, 18);
    for (const char* bad : {"", "velotrine stretch frames=9-3 fps=25 size=64x64 crf=18",
                            "velotrine stretch frames=0-3 fps=25 size=64x64 crf=18 extra", "frames=0-3"})
        EXPECT_FALSE(tarnParseStretchComment(bad, &info)) << bad;

    auto stretch = [](const char* path, int first, int last, int frames, int fps = 25, int crf = 18) {
        StretchInfo s;
        s.path = path;
        s.first = first;
        s.last = last;
        s.frames = frames;
        s.fps = fps;
        s.width = 320;
        s.height = 180;
        s.crf = crf;
        return s;
    };
    const struct {
        std::vector<StretchInfo> stretches;
        bool partialLast;
        const char* says;   // null: accepted
    } cases[] = {
        {{stretch("a", 0, 32, 33), stretch("b", 33, 64, 32)}, false, nullptr},
        {{stretch("b", 33, 64, 32), stretch("a", 0, 32, 33)}, false, "starts at frame 0"},
        {{stretch("a", 0, 32, 33), stretch("c", 34, 64, 31)}, false, "starts at frame 34"},
        {{stretch("a", 0, 32, 33), stretch("b", 33, 64, 32, 50)}, false, "made alike"},
        {{stretch("a", 0, 32, 33), stretch("b", 33, 64, 32, 25, 0)}, false, "made alike"},
        {{stretch("a", 0, 32, 20), stretch("b", 33, 64, 32)}, false, "holds 20 frames of its 33"},
        {{stretch("a", 0, 32, 20), stretch("b", 33, 64, 32)}, true, "holds 20 frames of its 33"},
        {{stretch("a", 0, 32, 33), stretch("b", 33, 64, 10)}, false, "holds 10 frames of its 32"},
        {{stretch("a", 0, 32, 33), stretch("b", 33, 64, 10)}, true, nullptr},
        {{stretch("a", 0, 32, 0)}, true, "holds 0 frames"},
        {{}, false, "no stretch"},
    };
    for (const auto& c : cases) {
        char reason[512] = "";
        const bool ok = tarnCheckStretches(c.stretches, c.partialLast, 3600000, reason, sizeof reason);
        EXPECT_EQ(ok, c.says == nullptr) << (c.says ? c.says : "accepted") << ": " << reason;
        if (c.says) {
            EXPECT_NE(std::string(reason).find(c.says), std::string::npos) << reason;
        }
    }
}

TEST(RenderJoin, TagNumbersAreReadWithinBounds) {
    // Numbers out of range, signs and overflowing digits are no stretch's
    // tag (sscanf's %d read 2147483648 as a negative number, and a frame
    // range of 0-2147483647 overflowed its count).
    for (const char* bad : {"velotrine stretch frames=0-2147483647 fps=25 size=160x90 crf=18",
                            "velotrine stretch frames=0-99999999999 fps=25 size=160x90 crf=18",
                            "velotrine stretch frames=-5-20 fps=25 size=160x90 crf=18",
                            "velotrine stretch frames=+5-20 fps=25 size=160x90 crf=18",
                            "velotrine stretch frames=5-20 fps=0 size=160x90 crf=18",
                            "velotrine stretch frames=5-20 fps=25 size=160x90 crf=52",
                            "velotrine stretch frames=5-20 fps=25 size=8x90 crf=18",
                            "velotrine stretch frames=5-20 fps=25 size=160x90 crf=18\n",
                            "velotrine stretch  frames=5-20 fps=25 size=160x90 crf=18"}) {
        StretchInfo info;
        EXPECT_FALSE(tarnParseStretchComment(bad, &info)) << bad;
    }
    StretchInfo info;
    ASSERT_TRUE(tarnParseStretchComment("velotrine stretch frames=0-1000000000 fps=60 size=7680x4320 crf=0", &info));
    EXPECT_EQ(info.last, 1000000000);
    EXPECT_EQ(info.width, 7680);
}

TEST(RenderJoin, StretchStreamsAgainstTheirTag) {
    // What ffprobe says of a whole stretch of frames 100-124 at 160x90, 25
    // per second (the lines tarnReadStretch asks for).
    const std::string whole =
        "codec_name=h264\nwidth=160\nheight=90\nr_frame_rate=25/1\nduration=1.000000\nnb_frames=25\n"
        "nb_read_packets=25\nTAG:comment=velotrine stretch frames=100-124 fps=25 size=160x90 crf=0\n";
    StretchStreams read;
    ASSERT_TRUE(tarnParseStretchProbe(whole, &read));
    EXPECT_EQ(read.width, 160);
    EXPECT_EQ(read.rateNum, 25);
    EXPECT_EQ(read.durationUs, 1000000);
    EXPECT_EQ(read.listedFrames, 25);
    EXPECT_EQ(read.readFrames, 25);
    for (const char* bad : {"width=160\nheight=90\nr_frame_rate=25/1\n",   // no packets counted
                            "width=160\nheight=90\nr_frame_rate=25\nnb_read_packets=25\n",
                            "width=-160\nheight=90\nr_frame_rate=25/1\nnb_read_packets=25\n"}) {
        StretchStreams streams;
        EXPECT_FALSE(tarnParseStretchProbe(bad, &streams)) << bad;
    }

    auto streams = [&](void (*change)(StretchStreams*)) {
        StretchStreams s;
        tarnParseStretchProbe(whole, &s);
        if (change) change(&s);
        return s;
    };
    const struct {
        const char* what;
        StretchStreams found;
        const char* says;   // null: accepted
    } cases[] = {
        {"whole", streams(nullptr), nullptr},
        {"duration within half a frame", streams([](StretchStreams* s) { s->durationUs = 1019000; }), nullptr},
        {"cut short after its index", streams([](StretchStreams* s) { s->readFrames = 13; }), "is not whole"},
        {"a read error", streams([](StretchStreams* s) { s->readError = true; }), "reading it failed"},
        {"no index count", streams([](StretchStreams* s) { s->listedFrames = -1; }), "is not whole"},
        {"pictures of another size", streams([](StretchStreams* s) { s->width = 320; }), "pictures of 320x90"},
        {"another rate", streams([](StretchStreams* s) { s->rateNum = 50; }), "runs at 50/1"},
        {"a fractional rate", streams([](StretchStreams* s) { s->rateNum = 25000, s->rateDen = 1001; }),
         "runs at 25000/1001"},
        {"too long for its frames", streams([](StretchStreams* s) { s->durationUs = 1040000; }), "lasts 1.040 s"},
        {"no duration", streams([](StretchStreams* s) { s->durationUs = -1; }), "lasts"},
        {"not H.264", streams([](StretchStreams* s) { s->codec = "mpeg4"; }), "mpeg4 pictures"},
    };
    for (const auto& c : cases) {
        StretchInfo claimed;
        claimed.path = "s.mp4";
        ASSERT_TRUE(tarnParseStretchComment(c.found.comment, &claimed));
        char reason[512] = "";
        const bool ok = tarnCheckStretchStreams(&claimed, c.found, reason, sizeof reason);
        EXPECT_EQ(ok, c.says == nullptr) << c.what << ": " << reason;
        if (c.says) {
            EXPECT_NE(std::string(reason).find(c.says), std::string::npos) << c.what << ": " << reason;
            EXPECT_NE(std::string(reason).find("s.mp4"), std::string::npos) << c.what << ": " << reason;
        } else {
            EXPECT_EQ(claimed.frames, 25) << c.what;
        }
    }

    // A stretch far past the soundtrack (a re-tagged one) is no part of its
    // show; one within it is.
    auto stretch = [](int first, int last) {
        StretchInfo s;
        s.path = "far.mp4";
        s.first = first, s.last = last, s.frames = last - first + 1;
        s.fps = 25, s.width = 160, s.height = 90, s.crf = 0;
        return s;
    };
    char reason[512] = "";
    EXPECT_FALSE(tarnCheckStretches({stretch(200000, 200024)}, false, 20000, reason, sizeof reason));
    EXPECT_NE(std::string(reason).find("after the show's last frame"), std::string::npos) << reason;
    // 20 s: frames 0 to 464 ((20000 - 1400) / 40 - 1).
    EXPECT_TRUE(tarnCheckStretches({stretch(440, 464)}, false, 20000, reason, sizeof reason)) << reason;
    EXPECT_FALSE(tarnCheckStretches({stretch(441, 465)}, false, 20000, reason, sizeof reason));
}

TEST(RenderJobs, TheStretchesFolderIsNamedAfterTheOutput) {
    EXPECT_EQ(tarnStretchesFolder("velotrine.mp4"), "velotrine.stretches");
    EXPECT_EQ(tarnStretchesFolder("out/v.mp4"), "out/v.stretches");
    EXPECT_EQ(tarnStretchesFolder("v.mov"), "v.mov.stretches");
    EXPECT_EQ(tarnStretchesFolder(".mp4"), ".mp4.stretches");   // no name before the extension
}

// A stretch's process is started with a command line of the program's own:
// read back as the program reads it, it draws the stretch's frames into its
// file with the render's size, rate, quality and GL, reporting on
// descriptor 3; --gl is passed on only when the render's line gave it.
TEST(RenderJobs, AStretchsCommandLineCarriesTheRendersSettingsAndGl) {
    const struct {
        std::vector<std::string> gl;
        TglBackendChoice choice;
        std::vector<std::string> passed;
    } cases[] = {
        {{}, TGL_BACKEND_AUTOMATIC, {}},
        {{"--gl", "es"}, TGL_BACKEND_ES, {"--gl", "es"}},
        {{"--gl=desktop"}, TGL_BACKEND_DESKTOP, {"--gl", "desktop"}},
        {{"--gl", "desktop", "--gl", "es"}, TGL_BACKEND_ES, {"--gl", "es"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gl.empty() ? "no --gl" : c.gl.back());
        std::vector<std::string> line = {"--render", "show.mp4", "--size", "320x180", "--fps", "30",
                                         "--crf", "7", "--jobs", "3", "--from", "2"};
        line.insert(line.end(), c.gl.begin(), c.gl.end());
        RenderOptions render;
        std::string reason;
        ASSERT_TRUE(parse(line, &render, &reason)) << reason;
        EXPECT_EQ(render.gl, c.choice);

        const std::vector<std::string> args = tarnStretchArguments(render, "show.stretches/s.mp4", {40, 59});
        ASSERT_GE(args.size(), c.passed.size());
        EXPECT_EQ(std::vector<std::string>(args.end() - std::ptrdiff_t(c.passed.size()), args.end()), c.passed);
        EXPECT_EQ(std::count(args.begin(), args.end(), "--gl"), c.passed.empty() ? 0 : 1);
        RenderOptions stretch;
        ASSERT_TRUE(parse(args, &stretch, &reason)) << reason;
        EXPECT_EQ(stretch.command, RENDER_VIDEO);
        EXPECT_EQ(stretch.output, "show.stretches/s.mp4");
        EXPECT_TRUE(stretch.framesGiven);
        EXPECT_EQ(stretch.firstFrame, 40);
        EXPECT_EQ(stretch.lastFrame, 59);
        EXPECT_EQ(stretch.width, 320);
        EXPECT_EQ(stretch.height, 180);
        EXPECT_EQ(stretch.fps, 30);
        EXPECT_EQ(stretch.crf, 7);
        EXPECT_EQ(stretch.progressFd, 3);
        EXPECT_EQ(stretch.gl, c.choice);
    }
}
