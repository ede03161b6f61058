#pragma once
// Helpers for tests that look at log records and log files.
#include "velto/log/log.h"

#include <fstream>
#include <iterator>
#include <string>

namespace velto_test {

// Keeps the "!" and "*" records and restores them (and every table record) afterwards.
class LevelsGuard {
public:
    LevelsGuard() : gate_(*velto::find_log_levels("!")), defaults_(*velto::find_log_levels("*")) {}
    ~LevelsGuard()
    {
        *velto::find_log_levels("!") = gate_;
        *velto::find_log_levels("*") = defaults_;
        velto::copy_default_log_levels_to_all();
    }

private:
    velto::LogLevels gate_;
    velto::LogLevels defaults_;
};

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velto_test
