#include "app/render/render_jobs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render/render_encoder.h"
#include "app/render/render_join.h"
#include "app/render/render_output.h"
#include "app/render/render_video.h"
#include "platform/process.h"

struct StretchJob {
    FrameStretch frames;
    std::string path;
    PlatformChild child;
    int progress = -1;   // read end of its progress pipe; -1 once it ended
    int32_t done = 0;
    int exitCode = -1;
};

static bool startJob(const char* program, const RenderOptions& options, StretchJob* job, char* reason,
                     std::size_t reasonSize) {
    int readEnd = -1, writeEnd = -1;
    if (!platformPipe(&readEnd, &writeEnd)) {
        std::snprintf(reason, reasonSize, "no pipe for a stretch's progress");
        return false;
    }
    const std::string frames = std::to_string(job->frames.first) + "-" + std::to_string(job->frames.last);
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    const std::string fps = std::to_string(options.fps), crf = std::to_string(options.crf);
    const char* argv[] = {program, "--render", job->path.c_str(), "--frames", frames.c_str(), "--size", size.c_str(),
                          "--fps", fps.c_str(), "--crf", crf.c_str(), "--progress-fd", "3", nullptr};
    PlatformSpawnOptions spawn;
    spawn.extraFd = writeEnd;
    const bool started = platformSpawn(argv, spawn, &job->child, reason, reasonSize);
    platformCloseFd(writeEnd);
    if (!started) {
        platformCloseFd(readEnd);
        return false;
    }
    job->progress = readEnd;
    return true;
}

int tarnRenderWithJobs(const RenderOptions& options, const RenderRange& range) {
    char reason[1024];
    char program[4096];
    if (!platformOwnProgram(program, sizeof program)) {
        std::fprintf(stderr, "velotrine: cannot find this program's own file to start its stretches\n");
        return 1;
    }
    if (!tarnHaveTool("ffmpeg", reason, sizeof reason) ||
        !tarnCheckRenderOutput(options.output, {}, reason, sizeof reason)) {
        std::fprintf(stderr, "velotrine: %s\n", reason);
        return 1;
    }
    // The stretches go beside the video (the same disk, written anyway).
    const std::size_t slash = options.output.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : options.output.substr(0, slash + 1);
    std::string parts;
    if (!platformMakeTempFolder(&parts, (folder == "." ? std::string("./") : folder) + ".velotrine-stretches.")) {
        std::fprintf(stderr, "velotrine: cannot make a folder for the stretches beside %s\n", options.output.c_str());
        return 1;
    }

    std::vector<StretchJob> jobs;
    for (const FrameStretch& stretch : tarnSplitFrames(range.first, range.last, options.jobs)) {
        StretchJob job;
        job.frames = stretch;
        job.path = parts + "/stretch" + std::to_string(jobs.size() + 1) + ".mp4";
        jobs.push_back(job);
    }
    // The rasteriser's threads shared out: each process would otherwise
    // start one per processor.
    if (!std::getenv("LP_NUM_THREADS")) {
        int threads = platformProcessorCount() / int(jobs.size());
        setenv("LP_NUM_THREADS", std::to_string(threads < 1 ? 1 : threads).c_str(), 1);
    }
    tarnSayRendering(range.last - range.first + 1, options.width, options.height, options.fps, options.output);
    std::fprintf(stderr, " in %zu stretches side by side:", jobs.size());
    for (const StretchJob& job : jobs) std::fprintf(stderr, " %d-%d", job.frames.first, job.frames.last);
    std::fprintf(stderr, "\n");

    int started = 0;
    for (StretchJob& job : jobs) {
        if (!startJob(program, options, &job, reason, sizeof reason)) {
            std::fprintf(stderr, "velotrine: %s\n", reason);
            break;
        }
        started++;
    }

    RenderProgress progress;
    tarnStartProgress(&progress, range.last - range.first + 1, -1);
    int forwarded = 0;
    for (;;) {
        std::vector<int> fds;
        for (const StretchJob& job : jobs) fds.push_back(job.progress);
        bool open = false;
        for (int fd : fds) open = open || fd >= 0;
        if (!open) break;
        const int signal = platformStopSignal();
        if (signal && !forwarded) {
            // Ctrl-C at a terminal reaches the stretches too; a signal sent to
            // this process alone is passed on.
            for (const StretchJob& job : jobs) platformSignalChild(job.child, signal);
            forwarded = signal;
        }
        bool readable[64] = {};
        if (!platformWaitInput(fds.data(), int(fds.size()), 1000, readable)) continue;
        int32_t total = 0;
        bool advanced = false;
        for (std::size_t k = 0; k < jobs.size(); k++) {
            if (readable[k]) {
                char ticks[256];
                const long got = platformRead(jobs[k].progress, ticks, sizeof ticks);
                if (got <= 0) {
                    platformCloseFd(jobs[k].progress);
                    jobs[k].progress = -1;
                } else {
                    jobs[k].done += int32_t(got);
                    advanced = true;
                }
            }
            total += jobs[k].done;
        }
        if (advanced) tarnShowProgress(&progress, total);
    }
    tarnEndProgress(&progress);

    int failed = 0;
    for (std::size_t k = 0; k < jobs.size(); k++) {
        if (int(k) >= started) {
            failed = 1;
            continue;
        }
        jobs[k].exitCode = platformWaitChild(&jobs[k].child);
        if (jobs[k].exitCode != 0 && !platformStopSignal()) {
            std::fprintf(stderr, "velotrine: stretch %zu (frames %d-%d) failed (exit code %d)\n", k + 1,
                         jobs[k].frames.first, jobs[k].frames.last, jobs[k].exitCode);
            failed = 1;
        }
    }

    // The stretches whole from the start on, and the one after them as far
    // as it got: what plays on without a gap.
    std::vector<std::string> done;
    bool whole = true;
    for (const StretchJob& job : jobs) {
        if (job.exitCode == 0) {
            done.push_back(job.path);
            continue;
        }
        whole = false;
        // A stretch cut short keeps its frames as its partial video.
        if (job.done > 0) done.push_back(tarnPartialOutputPath(job.path));
        break;
    }
    int32_t frames = 0;
    bool joined = false;
    if (!done.empty()) {
        joined = tarnJoinStretches(options.output, done, !whole, &frames, reason, sizeof reason);
        if (!joined) {
            std::fprintf(stderr, "velotrine: %s\n", reason);
            failed = 1;
        }
    }
    platformRemoveFolder(parts);
    const int signal = platformStopSignal();
    RenderOutput written;
    written.path = options.output;
    tarnSayRenderEnd(written, joined ? OUTPUT_WHOLE : OUTPUT_NOTHING, joined ? frames : 0, options.fps, signal != 0);
    if (!joined && !signal) failed = 1;
    if (signal) return 128 + signal;
    return failed;
}
