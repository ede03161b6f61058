#include "velto/stream_log.h"

#include <string>

#include "velto/log.h"

namespace velto::io::stream_log {

namespace {

void write(const LogChannel& channel, std::string_view text)
{
    LogEntry entry = log_line(channel, std::string(text));
    if (std::ostream* out = entry.stream())
        *out << std::endl;
}

}  // namespace

void error(std::string_view text)
{
    static const LogChannel channel("velto.io", 1, 0);
    write(channel, text);
}

void warning(std::string_view text)
{
    static const LogChannel channel("velto.io", 2, 0);
    write(channel, text);
}

void default_error(std::string_view text)
{
    static const LogChannel channel(1, 0);
    write(channel, text);
}

void trace(std::string_view)
{
}

}  // namespace velto::io::stream_log
