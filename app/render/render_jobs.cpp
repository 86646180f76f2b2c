#include "app/render/render_jobs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render/render_join.h"
#include "app/render/render_encoder.h"
#include "app/render/render_output.h"
#include "app/render/render_split.h"
#include "app/render/render_video.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/program_location.h"

struct StretchJob {
    FrameStretch frames;
    std::string path;
    bool reused = false;   // whole from an earlier run: not drawn again
    bool started = false;
    bool reaped = false;   // its process waited for (exitCode is its own)
    PlatformChild child;
    int slot = -1;         // which of the --jobs places it draws in
    int progress = -1;     // read end of its progress pipe; -1 once it ended
    int32_t done = 0;      // frames drawn so far
    int exitCode = -1;
};

std::string tarnStretchesFolder(const std::string& output) { return tarnOutputStem(output) + ".stretches"; }

static int32_t planned(const StretchJob& job) { return job.frames.last - job.frames.first + 1; }

static std::string stretchPath(const std::string& folder, FrameStretch stretch) {
    return folder + "/stretch-" + std::to_string(stretch.first) + "-" + std::to_string(stretch.last) + ".mp4";
}

static std::vector<StretchJob> jobsOf(const std::vector<FrameStretch>& stretches, const std::string& folder) {
    std::vector<StretchJob> jobs;
    for (const FrameStretch& stretch : stretches) {
        StretchJob job;
        job.frames = stretch;
        job.path = stretchPath(folder, stretch);
        jobs.push_back(job);
    }
    return jobs;
}

// A stretch finished by an earlier run of the same command: whole, made for
// exactly these frames at this size, rate and quality (its streams checked,
// not only its tag). One that is there but not so is said (unless `quiet`),
// and drawn again.
static bool finishedBefore(const StretchJob& job, const RenderOptions& options, bool quiet = false) {
    if (platformPathKind(job.path.c_str()) != PATH_REGULAR) return false;
    StretchInfo info;
    char reason[1024];
    if (!tarnReadStretch(job.path, &info, reason, sizeof reason)) {
        if (!quiet) std::fprintf(stderr, "Drawing %s again: %s\n", job.path.c_str(), reason);
        return false;
    }
    if (info.first != job.frames.first || info.last != job.frames.last || info.fps != options.fps ||
        info.width != options.width || info.height != options.height || info.crf != options.crf) {
        if (!quiet) std::fprintf(stderr, "Drawing %s again: it was made with other settings\n", job.path.c_str());
        return false;
    }
    if (info.frames != planned(job)) {
        if (!quiet)
            std::fprintf(stderr, "Drawing %s again: it holds %d of its %d frames\n", job.path.c_str(), info.frames,
                         planned(job));
        return false;
    }
    return true;
}

// The frames of a stretch's file by its name: stretch-A-B.mp4, also as its
// partial video (stretch-A-B.partial.mp4) or its render's hidden temporary
// file (.stretch-A-B.mp4.XXXXXX.part) when `any`.
static bool stretchOfName(std::string name, bool any, FrameStretch* frames) {
    const std::string part = ".part", mp4 = ".mp4", partial = ".partial.mp4";
    auto endsWith = [&](const std::string& tail) {
        return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (any && name[0] == '.' && endsWith(part)) {
        name = name.substr(1, name.size() - 1 - part.size());
        const std::size_t dot = name.rfind('.');   // before XXXXXX
        if (dot == std::string::npos) return false;
        name.resize(dot);
    } else if (any && endsWith(partial)) {
        name.resize(name.size() - partial.size());
        name += mp4;
    }
    if (!endsWith(mp4) || name.compare(0, 8, "stretch-") != 0) return false;
    int first = 0, last = 0, used = 0;
    const std::string digits = name.substr(8, name.size() - 8 - mp4.size());
    if (std::sscanf(digits.c_str(), "%9d-%9d%n", &first, &last, &used) != 2 || std::size_t(used) != digits.size() ||
        digits[0] < '0' || digits[0] > '9' || first > last)
        return false;
    *frames = {first, last};
    return std::to_string(first) + "-" + std::to_string(last) == digits;
}

static bool within(FrameStretch s, const RenderRange& range) { return s.first >= range.first && s.last <= range.last; }

// The stretches in the folder that an earlier run finished for frames of
// this range with these settings, in order, none overlapping (of two that
// do, the earlier, then the longer).
static std::vector<FrameStretch> finishedInFolder(const std::string& folder, const RenderRange& range,
                                                  const RenderOptions& options) {
    std::vector<FrameStretch> found, kept;
    for (const std::string& name : platformFolderNames(folder)) {
        StretchJob job;
        if (!stretchOfName(name, false, &job.frames) || !within(job.frames, range)) continue;
        job.path = folder + "/" + name;
        if (finishedBefore(job, options, true)) found.push_back(job.frames);
    }
    std::sort(found.begin(), found.end(), [](FrameStretch x, FrameStretch y) {
        return x.first != y.first ? x.first < y.first : x.last > y.last;
    });
    for (const FrameStretch& s : found)
        if (kept.empty() || s.first > kept.back().last) kept.push_back(s);
    return kept;
}

// What the stretches are drawn with: at most `places` processes at once,
// the rasteriser's threads shared out between them (each would otherwise
// start one per processor) unless the user set LP_NUM_THREADS.
struct Drawing {
    const char* program = nullptr;
    const RenderOptions* options = nullptr;
    int places = 1;
    bool userThreads = false;
    std::vector<bool> busy;            // a place drawing a stretch now
    std::vector<std::size_t> order;    // the stretches to draw, costliest first
    std::size_t next = 0;              // the next of `order` to start
    bool startFailed = false;
};

static void sayPlan(const RenderOptions& options, const RenderRange& range, const std::vector<StretchJob>& jobs) {
    tarnSayRendering(range.last - range.first + 1, options.width, options.height, options.fps, options.output);
    std::fprintf(stderr, " in %zu stretches side by side:", jobs.size());
    for (const StretchJob& job : jobs) std::fprintf(stderr, " %d-%d", job.frames.first, job.frames.last);
    std::fprintf(stderr, "\n");
}

static void sayReused(const std::vector<StretchJob>& jobs, const std::string& folder) {
    int reused = 0;
    for (const StretchJob& job : jobs) reused += job.reused;
    if (reused == 0) return;
    std::fprintf(stderr, "Reusing %d finished stretch%s in %s/:", reused, reused == 1 ? "" : "es", folder.c_str());
    for (const StretchJob& job : jobs)
        if (job.reused) std::fprintf(stderr, " %d-%d", job.frames.first, job.frames.last);
    std::fprintf(stderr, "\n");
}

std::vector<std::string> tarnStretchArguments(const RenderOptions& options, const std::string& path,
                                              FrameStretch frames) {
    std::vector<std::string> args = {
        "--render", path,
        "--frames", std::to_string(frames.first) + "-" + std::to_string(frames.last),
        "--size",   std::to_string(options.width) + "x" + std::to_string(options.height),
        "--fps",    std::to_string(options.fps),
        "--crf",    std::to_string(options.crf),
        "--progress-fd", "3"};
    // A stretch draws with the GL the whole render was asked for, so its
    // pictures are the ones one process would have drawn.
    if (options.gl == TGL_BACKEND_DESKTOP) args.insert(args.end(), {"--gl", "desktop"});
    if (options.gl == TGL_BACKEND_ES) args.insert(args.end(), {"--gl", "es"});
    return args;
}

static bool startStretch(Drawing* drawing, StretchJob* job, char* reason, std::size_t reasonSize) {
    const RenderOptions& options = *drawing->options;
    int slot = 0;
    while (drawing->busy[std::size_t(slot)]) slot++;
    if (!drawing->userThreads) {
        const std::vector<int32_t> threads = tarnShareThreads(platformProcessorCount(), drawing->places);
        setenv("LP_NUM_THREADS", std::to_string(threads[std::size_t(slot)]).c_str(), 1);
    }
    int readEnd = -1, writeEnd = -1;
    if (!platformPipe(&readEnd, &writeEnd)) {
        std::snprintf(reason, reasonSize, "no pipe for a stretch's progress");
        return false;
    }
    const std::vector<std::string> args = tarnStretchArguments(options, job->path, job->frames);
    std::vector<const char*> argv = {drawing->program};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    PlatformSpawnOptions spawn;
    spawn.extraFd = writeEnd;   // its descriptor 3, the one it is told of
    const bool started = platformSpawn(argv.data(), spawn, &job->child, reason, reasonSize);
    platformCloseFd(writeEnd);
    if (!started) {
        platformCloseFd(readEnd);
        return false;
    }
    job->progress = readEnd;
    job->started = true;
    job->slot = slot;
    drawing->busy[std::size_t(slot)] = true;
    return true;
}

// Starts stretches still to draw, costliest first, while a place is free
// and no stop has come; when one cannot start, says why and starts no more
// (the ones started go on).
static void startStretches(Drawing* drawing, std::vector<StretchJob>* jobs) {
    char reason[1024];
    while (!drawing->startFailed && !platformStopSignal() && drawing->next < drawing->order.size()) {
        int running = 0;
        for (bool b : drawing->busy) running += b;
        if (running >= drawing->places) return;
        StretchJob& job = (*jobs)[drawing->order[drawing->next]];
        if (!startStretch(drawing, &job, reason, sizeof reason)) {
            std::fprintf(stderr, "velotrine: %s\n", reason);
            drawing->startFailed = true;
            return;
        }
        drawing->next++;
    }
}

// Waits for a stretch's process once its progress pipe has ended, names it
// when it failed, and frees its place.
static void reapStretch(Drawing* drawing, std::vector<StretchJob>* jobs, std::size_t k) {
    StretchJob& job = (*jobs)[k];
    job.exitCode = platformWaitChild(&job.child);
    job.reaped = true;
    drawing->busy[std::size_t(job.slot)] = false;
    if (job.exitCode != 0 && !platformStopSignal())
        std::fprintf(stderr, "velotrine: stretch %zu (frames %d-%d) failed (exit code %d)\n", k + 1, job.frames.first,
                     job.frames.last, job.exitCode);
}

// How many processes draw at a time, and with how many rasteriser threads.
static void sayPlaces(const Drawing& drawing) {
    if (drawing.places < 1) return;
    std::fprintf(stderr, "Drawing %d at a time", drawing.places);
    if (drawing.userThreads) {
        std::fprintf(stderr, ", each with LP_NUM_THREADS=%s as set\n", std::getenv("LP_NUM_THREADS"));
        return;
    }
    const int cores = platformProcessorCount();
    const std::vector<int32_t> threads = tarnShareThreads(cores, drawing.places);
    std::fprintf(stderr, ", %d rasteriser thread%s each, on %d processor%s\n", threads[0], threads[0] == 1 ? "" : "s",
                 cores, cores == 1 ? "" : "s");
}

// Ctrl-C at a terminal reaches the stretches too; a signal sent to this
// process alone is passed on, once.
static void forwardStopSignal(const std::vector<StretchJob>& jobs, int* forwarded) {
    const int signal = platformStopSignal();
    if (!signal || *forwarded) return;
    for (const StretchJob& job : jobs)
        if (job.started) platformSignalChild(job.child, signal);
    *forwarded = signal;
}

// The stretches' progress (one byte a frame each) summed into one line;
// each stretch that ends is waited for and its place given to the next,
// until every one started has ended.
static void followProgress(Drawing* drawing, std::vector<StretchJob>* jobs, int32_t reusedFrames,
                           int reusedStretches) {
    RenderProgress progress;
    int32_t toDraw = 0;
    for (const StretchJob& job : *jobs)
        if (!job.reused) toDraw += planned(job);
    tarnStartProgress(&progress, toDraw, -1);
    if (reusedStretches > 0)
        progress.note = std::to_string(reusedStretches) + " of " + std::to_string(jobs->size()) +
                        " stretches reused (" + std::to_string(reusedFrames) + " frames)";
    int forwarded = 0;
    for (;;) {
        std::vector<int> fds;
        std::vector<std::size_t> whose;
        for (std::size_t k = 0; k < jobs->size(); k++)
            if ((*jobs)[k].progress >= 0) {
                fds.push_back((*jobs)[k].progress);
                whose.push_back(k);
            }
        if (fds.empty()) break;
        forwardStopSignal(*jobs, &forwarded);
        bool readable[64] = {};
        if (!platformWaitInput(fds.data(), int(fds.size()), 1000, readable)) continue;
        bool advanced = false;
        for (std::size_t i = 0; i < fds.size(); i++) {
            if (!readable[i]) continue;
            StretchJob& job = (*jobs)[whose[i]];
            char ticks[256];
            const long got = platformRead(job.progress, ticks, sizeof ticks);
            if (got <= 0) {
                platformCloseFd(job.progress);
                job.progress = -1;
                reapStretch(drawing, jobs, whose[i]);
                startStretches(drawing, jobs);
            } else {
                job.done += int32_t(got);
                advanced = true;
            }
        }
        int32_t drawn = 0;
        for (const StretchJob& job : *jobs) drawn += job.done;
        if (advanced) tarnShowProgress(&progress, drawn);
    }
    tarnEndProgress(&progress);
}

// True when every stretch is finished: reused, or drawn by a process that
// ended well. Stretches stopped by a signal, or never started, are not
// finished, but only a failure was named as one.
static bool allFinished(const std::vector<StretchJob>& jobs) {
    for (const StretchJob& job : jobs)
        if (!job.reused && (!job.reaped || job.exitCode != 0)) return false;
    return true;
}

// A stretch is finished when its render ended well: its file is then whole.
static bool finished(const StretchJob& job) { return job.reused || (job.reaped && job.exitCode == 0); }

// What a video can be made of now: every stretch when all are finished,
// else those finished from the start on and the one after them as far as
// it got (a stopped stretch's video of the frames it made), which play on
// without a gap.
static std::vector<std::string> joinable(const std::vector<StretchJob>& jobs, bool* whole) {
    std::vector<std::string> parts;
    *whole = true;
    for (const StretchJob& job : jobs) {
        if (finished(job)) {
            parts.push_back(job.path);
            continue;
        }
        *whole = false;
        // A stopped stretch keeps its frames as its own partial video (or,
        // made by an older program, in its file itself).
        const std::string partial = tarnPartialOutputPath(job.path);
        if (job.done > 0) {
            if (platformPathKind(partial.c_str()) == PATH_REGULAR)
                parts.push_back(partial);
            else if (platformPathKind(job.path.c_str()) == PATH_REGULAR)
                parts.push_back(job.path);
        }
        break;
    }
    return parts;
}

// Where the finished stretches are, and what the same command does with
// them, after a render that did not end whole.
static void sayKept(const std::vector<StretchJob>& jobs, const std::string& folder) {
    std::string kept;
    int count = 0;
    for (std::size_t k = 0; k < jobs.size(); k++) {
        if (!finished(jobs[k])) continue;
        kept += (count ? ", " : "") + std::to_string(k + 1);
        count++;
    }
    if (count == 0) {
        std::fprintf(stderr, "velotrine: no stretch was finished; the same command starts again.\n");
        return;
    }
    std::fprintf(stderr,
                 "velotrine: the finished stretch%s %s of %zu %s kept in %s/; the same command again draws only the "
                 "rest.\n",
                 count == 1 ? "" : "es", kept.c_str(), jobs.size(), count == 1 ? "is" : "are", folder.c_str());
}

// The stretches' files removed once the joined video is whole: each one,
// its partial video and temporary files, also those of stretches of this
// range that earlier runs cut otherwise (and the folder, when nothing else
// is in it: only what the render made is removed).
static void removeStretches(const RenderRange& range, const std::string& folder) {
    for (const std::string& name : platformFolderNames(folder)) {
        FrameStretch frames;
        if (stretchOfName(name, true, &frames) && within(frames, range))
            platformRemoveFile((folder + "/" + name).c_str());
    }
    platformRemoveEmptyFolder(folder);
}

// Everything the render needs to end in a joined video, checked before any
// drawing: the tools, the output, and the folder the stretches go to (made
// now, or found from an earlier run).
static bool readyToDraw(const RenderOptions& options, const std::string& folder, char* program,
                        std::size_t programSize) {
    char reason[1024];
    if (!platformOwnProgram(program, programSize)) {
        std::fprintf(stderr, "velotrine: cannot find this program's own file to start its stretches\n");
        return false;
    }
    if (!tarnHaveTool("ffmpeg", reason, sizeof reason) || !tarnHaveTool("ffprobe", reason, sizeof reason) ||
        !tarnCheckRenderOutput(options.output, {}, reason, sizeof reason) ||
        !platformMakeFolder(folder, reason, sizeof reason)) {
        std::fprintf(stderr, "velotrine: %s\n", reason);
        return false;
    }
    return true;
}

struct Reused {
    int stretches = 0;
    int32_t frames = 0;
};

// Marks the stretches an earlier run finished, which are not drawn again.
static Reused reuseFinished(std::vector<StretchJob>* jobs, const RenderOptions& options) {
    Reused reused;
    for (StretchJob& job : *jobs) {
        job.reused = finishedBefore(job, options);
        if (!job.reused) continue;
        reused.stretches++;
        reused.frames += planned(job);
    }
    return reused;
}

// The stretches of the range, balanced by cost and each named by its
// frames: the same range cut for the same number of processes always gives
// the same stretches, so the same command run again finds the ones an
// earlier run finished. When the folder holds finished stretches cut
// otherwise (by a run with another --jobs, or on a machine with other
// cores), those are kept as they are and the frames between them cut anew:
// what was drawn is never drawn again.
static std::vector<StretchJob> planStretches(const RenderOptions& options, const RenderRange& range,
                                             int32_t processes, const std::string& folder) {
    const std::vector<FrameStretch> plan =
        tarnBalancedSplit(range.first, range.last, processes, range.fps, kShowFrameCosts);
    const std::vector<FrameStretch> finished = finishedInFolder(folder, range, options);
    bool cutOtherwise = false;
    for (const FrameStretch& f : finished) {
        bool planned = false;
        for (const FrameStretch& p : plan) planned = planned || (p.first == f.first && p.last == f.last);
        cutOtherwise = cutOtherwise || !planned;
    }
    if (!cutOtherwise) return jobsOf(plan, folder);
    return jobsOf(tarnSplitAround(range.first, range.last, finished, processes, range.fps, kShowFrameCosts), folder);
}

// Joins what was made and returns the exit code: the whole video when
// every stretch is finished (then the stretches are removed); else, after a
// stop or a failure, the frames made from the start on as the partial video
// (the output left as it was), the stretches kept for the next run.
static int joinWhatWasMade(const RenderOptions& options, const RenderRange& range,
                           const std::vector<StretchJob>& jobs, const std::string& folder, bool allFinished,
                           int64_t soundtrackMs) {
    char reason[1024];
    const int signal = platformStopSignal();
    bool whole = false;
    const std::vector<std::string> parts = joinable(jobs, &whole);
    RenderOutput written;   // what is said of the output: the join writes it
    written.path = options.output;
    written.partial = tarnPartialOutputPath(options.output);
    int32_t frames = 0;
    if (whole && allFinished && !signal) {
        if (tarnJoinStretches(options.output, parts, false, soundtrackMs, &frames, reason, sizeof reason)) {
            removeStretches(range, folder);
            tarnSayRenderEnd(written, OUTPUT_WHOLE, frames, options.fps, false);
            return 0;
        }
        std::fprintf(stderr, "velotrine: %s\n", reason);
    } else if (!parts.empty()) {
        if (tarnJoinStretches(written.partial, parts, true, soundtrackMs, &frames, reason, sizeof reason))
            tarnSayRenderEnd(written, OUTPUT_PARTIAL, frames, options.fps, signal != 0);
        else if (platformStopSignalCount() < 2)   // a second Ctrl-C stops this join too, on purpose
            std::fprintf(stderr, "velotrine: %s\n", reason);
    }
    sayKept(jobs, folder);
    return signal ? 128 + signal : 1;
}

int32_t tarnRenderJobs(const RenderOptions& options, const RenderRange& range) {
    if (options.framesGiven) return 1;
    if (options.jobsGiven) return options.jobs;
    const int32_t cores = platformProcessorCount();
    return tarnJobsWorthIt(tarnDefaultJobs(cores), cores, range.first, range.last, range.fps, kShowFrameCosts);
}

int tarnRenderWithJobs(const RenderOptions& options, const RenderRange& range, int32_t processes,
                       int64_t soundtrackMs) {
    const std::string folder = tarnStretchesFolder(options.output);
    char program[4096];
    if (!readyToDraw(options, folder, program, sizeof program)) return 1;
    std::vector<StretchJob> jobs = planStretches(options, range, processes, folder);
    sayPlan(options, range, jobs);
    const Reused reused = reuseFinished(&jobs, options);
    sayReused(jobs, folder);

    Drawing drawing;
    drawing.program = program;
    drawing.options = &options;
    drawing.userThreads = std::getenv("LP_NUM_THREADS") != nullptr;
    std::vector<FrameStretch> toDraw;
    std::vector<std::size_t> index;
    for (std::size_t k = 0; k < jobs.size(); k++)
        if (!jobs[k].reused) {
            toDraw.push_back(jobs[k].frames);
            index.push_back(k);
        }
    for (std::size_t k : tarnCostliestFirst(toDraw, range.fps, kShowFrameCosts)) drawing.order.push_back(index[k]);
    drawing.places = int(std::min<std::size_t>(std::size_t(processes), toDraw.size()));
    drawing.busy.assign(std::size_t(drawing.places), false);

    sayPlaces(drawing);
    startStretches(&drawing, &jobs);
    followProgress(&drawing, &jobs, reused.frames, reused.stretches);
    const bool whole = allFinished(jobs) && !drawing.startFailed;
    return joinWhatWasMade(options, range, jobs, folder, whole, soundtrackMs);
}
