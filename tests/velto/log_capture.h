#pragma once
// The entries the object-stream layer logs while a capture lives, one per line.
#include <string>

#include "velto/stream_log.h"

class LogCapture {
public:
    LogCapture()
    {
        velto::io::stream_log::set_observer([this](std::string_view entry) {
            text_ += entry;
            text_ += '\n';
        });
    }
    ~LogCapture() { velto::io::stream_log::set_observer(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    bool contains(const std::string& s) const { return text_.find(s) != std::string::npos; }

private:
    std::string text_;
};
