#pragma once
// A console reporter that also keeps one rate counter of every run by benchmark name, so that a
// benchmark program can print the ratio of a case to its baseline after the table.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(std::string counter) : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find(counter_);
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
    }

    std::map<std::string, double> rates;

private:
    std::string counter_;
};

}  // namespace bench
