#pragma once
// The text the default log receives while a capture lives.
#include <ostream>
#include <string>

#include "log_test_support.h"
#include "velto/log.h"

class LogCapture {
public:
    LogCapture()
    {
        // An entry first, so the log file is open and its path known.
        velto::log_line(velto::message_log, "log capture starts") << std::endl;
        const char* name = velto::message_log.file_name();
        path_ = name ? name : "";
        start_ = velto_test::slurp(path_).size();
    }
    std::string text() const
    {
        const std::string all = velto_test::slurp(path_);
        return all.size() > start_ ? all.substr(start_) : std::string();
    }
    bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }

private:
    std::string path_;
    std::size_t start_ = 0;
};
