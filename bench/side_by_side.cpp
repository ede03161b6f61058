#include "side_by_side.h"

#include "platform/process_memory.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

struct Goal {
    double most = 0;  // 0: none
    std::string baseline;
};

std::map<std::string, Goal>& goals()
{
    static std::map<std::string, Goal> table;
    return table;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The table in the format asked for (console, JSON or CSV), keeping the "ratio" counter of every
// run of every benchmark: each run's own, or, where only aggregates are reported, the median
// aggregate's.
// The library marks its CSV table as going away but still offers it for --benchmark_format=csv.
std::unique_ptr<benchmark::BenchmarkReporter> make_csv_reporter()
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
}

class RatioReporter : public benchmark::BenchmarkReporter {
public:
    explicit RatioReporter(const std::string& format)
    {
        if (format == "json")
            table_ = std::make_unique<benchmark::JSONReporter>();
        else if (format == "csv")
            table_ = make_csv_reporter();
        else
            table_ = std::make_unique<benchmark::ConsoleReporter>();
        // Beside a machine-readable table the lines go to the error stream.
        out_ = format == "json" || format == "csv" ? stderr : stdout;
    }

    bool ReportContext(const Context& context) override
    {
        table_->SetOutputStream(&GetOutputStream());
        table_->SetErrorStream(&GetErrorStream());
        return table_->ReportContext(context);
    }
    void Finalize() override { table_->Finalize(); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        table_->ReportRuns(runs);
        for (const Run& run : runs) {
            const auto ratio = run.counters.find("ratio");
            if (run.error_occurred || ratio == run.counters.end())
                continue;
            Entry& e = entry(run);
            if (run.run_type == Run::RT_Iteration)
                e.runs.push_back(ratio->second.value);
            else if (run.aggregate_name == "median")
                e.median = ratio->second.value;
        }
    }

    // One line per benchmark with a ratio, in the order they ran.
    void print_ratios() const
    {
        if (order_.empty())
            return;
        std::fflush(stdout);
        std::fprintf(out_,
                     "\nRatios: the case's time over its baseline's, both timed alternately in the same iterations\n");
        for (const std::string& name : order_) {
            const Entry& e = entries_.at(name);
            const auto goal = goals().find(e.function);
            const Goal g = goal == goals().end() ? Goal{} : goal->second;
            const bool several = e.runs.size() > 1;
            const double r = several ? median(e.runs) : e.runs.empty() ? e.median : e.runs[0];
            std::fprintf(out_, "  %-44s %6.2f x %s", name.c_str(), r,
                         g.baseline.empty() ? "its baseline" : g.baseline.c_str());
            if (several)
                std::fprintf(out_, " (median of %zu runs, %.2f to %.2f)", e.runs.size(),
                             *std::min_element(e.runs.begin(), e.runs.end()),
                             *std::max_element(e.runs.begin(), e.runs.end()));
            else if (e.runs.empty())
                std::fprintf(out_, " (median of the repetitions)");
            if (g.most > 0)
                std::fprintf(out_, "; goal at most %.2f: %s", g.most, r <= g.most ? "met" : "NOT MET");
            std::fprintf(out_, "\n");
        }
        std::fflush(out_);
    }

private:
    struct Entry {
        std::string function;
        std::vector<double> runs;
        double median = 0;
    };

    Entry& entry(const Run& run)
    {
        const std::string name = run.run_name.str();
        auto it = entries_.find(name);
        if (it == entries_.end()) {
            it = entries_.emplace(name, Entry{run.run_name.function_name, {}, 0}).first;
            order_.push_back(name);
        }
        return it->second;
    }

    std::unique_ptr<benchmark::BenchmarkReporter> table_;
    std::FILE* out_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> order_;
};

// The table format the command line asks for (the library reads the flag itself only when it
// makes the reporter).
std::string format_asked(int argc, char** argv)
{
    const std::string flag = "--benchmark_format=";
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(flag, 0) == 0)
            format = argv[i] + flag.size();
    return format;
}

}  // namespace

bool set_goal(const char* benchmark, double most, const char* baseline)
{
    goals()[benchmark] = Goal{most, baseline};
    return true;
}

bool describe_baseline(const char* benchmark, const char* baseline) { return set_goal(benchmark, 0, baseline); }

int run_main(int argc, char** argv, void (*beforeShutdown)())
{
    // As the game does at start-up: the two sides then reuse freed pages as the game would.
    platform::keep_freed_heap_memory();
    const std::string format = format_asked(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(format);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    if (beforeShutdown)
        beforeShutdown();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
