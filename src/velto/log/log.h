#pragma once
// Named log channels. A channel gates an entry by kind and level against the level records of
// the channel table (set by the ".log.ini" file); a passing entry is written through a log stream
// whose buffer prefixes it with "[name] " and "error: " / "warning: ", indents its continuation
// lines and writes it into the log file (and echoes errors and warnings to an attached debugger).
//
//   log_line(velto::error_log, "cannot load ") << name << std::endl;
#include "platform/sync.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace velto {

class ErrorInfo;
class LogStream;

// Thresholds of one channel name. An entry of kind k and level L passes when mute <= 0 and
// L <= threshold(k).
struct LogLevels {
    static constexpr std::int32_t open = 2147483647;
    std::int32_t mute = 0;
    std::int32_t thresholds[3] = {open, open, open};  // error, warning, message

    bool passes(int kind, int level) const { return mute <= 0 && level <= thresholds[kind]; }
};

// The record of a name; "!" is the global gate, "*" the defaults. Null when there is none.
LogLevels* find_log_levels(const char* name);
// The same, creating a missing table record as a copy of "*".
LogLevels* find_or_create_log_levels(const char* name);
// Copies the "*" record into every record of the table.
void copy_default_log_levels_to_all();

// The stream buffer of a log: builds prefixes and indentation, writes each flushed piece with
// one file write. The file is opened by the first write-out.
class LogFileBuf : public std::streambuf {
public:
    LogFileBuf();
    ~LogFileBuf() override;
    LogFileBuf(const LogFileBuf&) = delete;
    LogFileBuf& operator=(const LogFileBuf&) = delete;

    // Stores the file name; the mode (file mode bits) only when the name is not empty, else 0.
    void set_file(const char* name, int mode);
    // The path of the open log file, else the name still to be opened; null when there is none.
    const char* file_name() const;
    int open_mode() const;

    // An entry begins: writes out pending text of another channel or kind, sets the prefix.
    void begin_entry(const char* name, int kind, int level);
    platform::CriticalSection& lock();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool write_out(int_type c);
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

class LogStream : public std::ostream {
public:
    // A stream over buf writing to the named file (mode | out).
    LogStream(LogFileBuf* buf, const char* file_name, int mode);
    // A stream over buf without a file.
    explicit LogStream(LogFileBuf* buf);

    LogFileBuf* buffer() const { return buf_; }

    // Holds the buffer's lock for the lifetime of one entry.
    class Sentry {
    public:
        explicit Sentry(LogStream& stream);
        ~Sentry();
        Sentry(const Sentry&) = delete;
        Sentry& operator=(const Sentry&) = delete;
        bool good() const { return good_; }

    private:
        LogStream* stream_;
        bool good_;
    };

private:
    LogFileBuf* buf_;
};

// The handle of one entry: empty when the entry did not pass. Copies share the entry, which
// ends when the last copy goes. Text streamed into an empty entry is dropped.
class LogEntry {
public:
    LogEntry() = default;
    LogEntry(LogStream* stream, std::shared_ptr<LogStream::Sentry> sentry) : stream_(stream), sentry_(std::move(sentry))
    {}

    LogStream* stream() const { return stream_; }
    explicit operator bool() const { return stream_ != nullptr; }

    template <class T>
    LogEntry& operator<<(const T& value)
    {
        if (stream_)
            *stream_ << value;
        return *this;
    }
    LogEntry& operator<<(std::ostream& (*manipulator)(std::ostream&))
    {
        if (stream_)
            manipulator(*stream_);
        return *this;
    }

private:
    LogStream* stream_ = nullptr;
    std::shared_ptr<LogStream::Sentry> sentry_;
};

// The default log (the executable's stem + ".log"), made on first use.
LogStream& default_log_stream();
LogStream* default_log_stream_getter();

class LogChannel {
public:
    enum Kind { error = 0, warning = 1, message = 2 };
    using StreamGetter = LogStream* (*)();

    // Flags: bit 0 error, else bit 1 warning, else message (4).
    static constexpr Kind kind_of(int flags) { return (flags & 1) ? error : (flags & 2) ? warning : message; }

    // A nameless channel on the default log; constant-initialised.
    constexpr LogChannel(int flags, int level) noexcept
        : stream_(nullptr),
          getter_(&default_log_stream_getter),
          name_(nullptr),
          levels_(nullptr),
          kind_(kind_of(flags)),
          level_(level)
    {}
    LogChannel(LogStream* stream, int flags, int level);
    LogChannel(const char* name, int flags, int level);
    LogChannel(LogStream* stream, const char* name, int flags, int level);
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    // An entry under the channel's own name, kind and record.
    LogEntry begin_entry(int level);
    // An entry under the given name with the channel's kind, gated by that name's record (or
    // "*" when it has none; no record is created).
    LogEntry begin_entry(const char* name, int level);
    LogEntry begin_entry(const char* name) { return begin_entry(name, level_); }
    LogEntry entry() { return begin_entry(level_); }

    bool is_enabled(Kind kind, int level) const;
    // The file of the bound stream's buffer; null when not bound yet or without a file.
    const char* file_name() const;

    const char* name() const { return name_; }
    Kind kind() const { return kind_; }
    std::int32_t level() const { return level_; }

private:
    LogEntry open_entry(const char* name, int level);

    std::atomic<LogStream*> stream_;
    StreamGetter getter_;
    const char* name_;
    LogLevels* levels_;
    Kind kind_;
    std::int32_t level_;
};

// An entry at the channel's default level with the text written into it; append more and end
// it with std::endl.
LogEntry log_line(LogChannel& channel, const char* text);
LogEntry log_line(LogChannel& channel, const std::string& text);

// Writes the description of the error information (up to 4095 characters) into the entry.
void log_error_info(LogEntry& entry, const ErrorInfo& info);

// The nameless channels of the default log.
extern LogChannel error_log;
extern LogChannel warning_log;
extern LogChannel message_log;

// The library's named channels.
LogChannel& io_error_channel();    // "velto.io" errors
LogChannel& io_warning_channel();  // "velto.io" warnings
LogChannel& io_message_channel();  // "velto.io" messages
LogChannel& exception_channel();   // "exception" errors (the throw hook)
LogChannel& assertion_channel();   // "assertion" errors (the assertion box)
// The object-stream trace: a message channel on a log without a file, so silent.
LogChannel& object_trace_channel();

}  // namespace velto
