#pragma once
// Captures of log text while they live: LogCapture takes the object-stream layer's entries,
// DefaultLogCapture everything written into the default log (shared by the nameless channels).
// Tests read these rather than the log file, which other test processes share.
#include "velto/io/stream_log.h"
#include "velto/log/log.h"

#include <mutex>
#include <sstream>
#include <string>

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

// Turns the default log's text into a string while it lives (without the "[name] " prefixes the
// file would get). Entries are written under the log's lock, so the swap and the reads take it.
class DefaultLogCapture {
public:
    DefaultLogCapture()
    {
        velto::LogStream& log = velto::default_log_stream();
        std::lock_guard<platform::CriticalSection> lock(log.buffer()->lock());
        log.flush();
        previous_ = log.rdbuf(&text_);
    }
    ~DefaultLogCapture()
    {
        velto::LogStream& log = velto::default_log_stream();
        std::lock_guard<platform::CriticalSection> lock(log.buffer()->lock());
        log.rdbuf(previous_);
    }
    DefaultLogCapture(const DefaultLogCapture&) = delete;
    DefaultLogCapture& operator=(const DefaultLogCapture&) = delete;

    std::string text() const
    {
        std::lock_guard<platform::CriticalSection> lock(velto::default_log_stream().buffer()->lock());
        return text_.str();
    }

private:
    std::stringbuf text_;
    std::streambuf* previous_ = nullptr;
};
