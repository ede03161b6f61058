/*
 * Writes the object-stream layer's messages to log channels, one line per entry, each ended with
 * std::endl.
 */
#include "velto/stream_log.h"

#include <ostream>
#include <string>

#include "velto/log.h"

namespace velto::io::stream_log {

namespace {

void write(LogChannel& channel, std::string_view text)
{
    // The view is copied into a std::string before it is handed to log_line.
    log_line(channel, std::string(text)) << std::endl;
}

}  // namespace

void error(std::string_view text)
{
    write(io_error_channel(), text);
}

void warning(std::string_view text)
{
    write(io_warning_channel(), text);
}

void default_error(std::string_view text)
{
    write(error_log, text);
}

void trace(std::string_view text)
{
    write(object_trace_channel(), text);
}

}  // namespace velto::io::stream_log
