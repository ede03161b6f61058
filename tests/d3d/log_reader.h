#pragma once
// Reads what the layer wrote into "d3d.log" since a mark.
#include <fstream>
#include <sstream>
#include <string>

#include "d3d/log.h"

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

// Marks the current end of the log; text() gives everything logged after it.
class LogSince {
public:
    LogSince()
    {
        velto::g::d3d::d3d_log("-- test mark --");
        start_ = whole_d3d_log().size();
    }
    std::string text() const
    {
        const std::string all = whole_d3d_log();
        return all.size() > start_ ? all.substr(start_) : std::string();
    }

private:
    std::size_t start_;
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
