/*
 * Writes the object-stream layer's log entries to their channels. When an observer is set, each
 * error and warning entry is also handed to it, built as "[channel] kind: text". Trace lines go
 * only to the trace channel. tracing() lets callers skip building trace text that no log would
 * keep.
 */
#include "velto/io/stream_log.h"

#include "velto/log/log.h"

#include <ostream>
#include <string>

namespace velto::io::stream_log {

namespace {

std::function<void(std::string_view)>& observer()
{
    // A function-local static, so it is built on first use whatever the order of static
    // initialization.
    static std::function<void(std::string_view)> watch;
    return watch;
}

void write(LogChannel& channel, std::string_view text)
{
    log_line(channel, std::string(text)) << std::endl;
    if (observer()) {
        // Indexed by channel.kind(), so the prefixes follow the kind values in order: error,
        // warning, then none.
        static const char* const kinds[] = {"error: ", "warning: ", ""};
        const char* name = channel.name();
        std::string entry = "[";
        // A nameless channel, such as the default error log, gives "[] " as its prefix.
        entry.append(name ? name : "").append("] ").append(kinds[channel.kind()]).append(text);
        observer()(entry);
    }
}

}  // namespace

void error(std::string_view text) { write(io_error_channel(), text); }

void warning(std::string_view text) { write(io_warning_channel(), text); }

void default_error(std::string_view text) { write(error_log, text); }

void trace(std::string_view text) { log_line(object_trace_channel(), std::string(text)) << std::endl; }

bool tracing()
{
    LogChannel& channel = object_trace_channel();
    // Both are needed: a channel with no file writes nowhere even when its gate would pass the
    // message.
    return channel.file_name() != nullptr && channel.is_enabled(channel.kind(), channel.level());
}

void set_observer(std::function<void(std::string_view entry)> watch) { observer() = std::move(watch); }

}  // namespace velto::io::stream_log
