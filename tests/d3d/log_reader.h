#pragma once
// Reads what the layer wrote into "d3d.log" since a mark.
#include "d3d/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace d3d_test {

// The log's texts without the entry framing: the nameless channel's "[] " before each entry
// and the same width of indentation before its continuation lines.
inline std::string whole_d3d_log()
{
    const char* file = velto::g::d3d::d3d_log_channel().file_name();
    if (!file)
        return {};
    std::ifstream in(file, std::ios::binary);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind("[] ", 0) == 0 || line.rfind("   ", 0) == 0)
            line.erase(0, 3);
        out += line;
        out += '\n';
    }
    return out;
}

// Marks the log with a mark of its own; text() gives everything logged after that mark. The mark
// is found by its text, not by the file's length then, so a log file that was started afresh
// since (a first write-out truncates it) still reads right.
class LogSince {
public:
    LogSince() : mark_("-- test mark " + std::to_string(next_mark()) + " --")
    {
        velto::g::d3d::d3d_log("%s", mark_.c_str());
    }
    std::string text() const
    {
        const std::string all = whole_d3d_log();
        const std::size_t at = all.rfind(mark_ + "\n");
        return at == std::string::npos ? all : all.substr(at + mark_.size() + 1);
    }

private:
    static int next_mark()
    {
        static int count = 0;
        return ++count;
    }
    std::string mark_;
};

// Each piece occurs in the text after the previous one.
inline ::testing::AssertionResult in_order(const std::string& text, std::initializer_list<std::string> pieces)
{
    std::size_t at = 0;
    for (const std::string& p : pieces) {
        const std::size_t found = text.find(p, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing after offset " << at << ": \"" << p << "\"";
        at = found + p.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace d3d_test
