// Console output as usual, plus each benchmark's time per iteration kept so
// that main can print ratios against a baseline measured in the same run:
// the machines are shared and noisy, so only ratios are worth comparing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Processor time for work on this thread; wall time where the work
    // happens elsewhere too (the GL driver's threads).
    enum class Measure { ProcessorTime, WallTime };

    explicit RatioReporter(Measure measure) : measure_(measure) {}

    // Keeps the times without printing the context or the rows, for a
    // benchmark that prints a table of its own.
    void setQuiet(bool quiet) { quiet_ = quiet; }

    bool ReportContext(const Context& context) override {
        return quiet_ ? true : ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        if (!quiet_) ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double inUnit =
                measure_ == Measure::ProcessorTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            seconds_[nameWithArguments(run)] = inUnit / benchmark::GetTimeUnitMultiplier(run.time_unit);
            processorSeconds_[nameWithArguments(run)] =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    // Prints "what  ratio  note"; nothing when either side did not run (a
    // --benchmark_filter left it out).
    void ratio(const std::string& what, const std::string& measured, const std::string& baseline,
               const char* note = "") const {
        auto m = seconds_.find(measured), b = seconds_.find(baseline);
        if (m == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
        std::printf("%-52s %9.4fx %s\n", what.c_str(), m->second / b->second, note);
    }

    // The common case: the ratio is named after its two benchmarks.
    void ratio(const std::string& measured, const std::string& baseline) const {
        ratio(measured + " / " + baseline, measured, baseline);
    }

    // The times kept, in seconds per iteration by name, so that a part of
    // the run made in another process can hand its times over.
    const std::map<std::string, double>& times() const { return seconds_; }
    // The processor times whatever the measure (the whole process's for a
    // benchmark that measures process CPU time).
    const std::map<std::string, double>& processorTimes() const { return processorSeconds_; }
    // A time measured in that other part, under a name of its own.
    void record(const std::string& name, double seconds) { seconds_[name] = seconds; }

private:
    // "Sort_StableSort/8000", without options such as "/min_time:1.000".
    static std::string nameWithArguments(const Run& run) {
        const benchmark::BenchmarkName& name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    Measure measure_;
    bool quiet_ = false;
    std::map<std::string, double> seconds_;
    std::map<std::string, double> processorSeconds_;
};
