#include "d3d/log.h"

#include "velto/files/file.h"

#include <cstdarg>
#include <cstdio>

namespace velto::g::d3d {

namespace {

// A message channel, level 0, on its own log file that is truncated when first written.
struct FileChannel {
    FileChannel(const char* file, const char* name)
        : stream(&buffer, file, velto::AbstractFile::trunc), channel(&stream, name, 4, 0)
    {}
    velto::LogFileBuf buffer;
    velto::LogStream stream;
    velto::LogChannel channel;
};

FileChannel& main_channel()
{
    static FileChannel c("d3d.log", "");
    return c;
}

FileChannel& texture_channel()
{
    static FileChannel c("d3d_texture.log", "d3d_texture");
    return c;
}

FileChannel& texture_error_channel()
{
    static FileChannel c("d3d_texture_errs.log", "d3d_texture_err");
    return c;
}

// The channels exist from program start, as the layer's static log objects do.
[[maybe_unused]] const bool channels_made = (main_channel(), texture_channel(), texture_error_channel(), true);

}  // namespace

velto::LogChannel& d3d_log_channel() { return main_channel().channel; }
velto::LogChannel& d3d_texture_log_channel() { return texture_channel().channel; }
velto::LogChannel& d3d_texture_error_log_channel() { return texture_error_channel().channel; }

void d3d_log(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const char* line = (n < 0 || n > 1023) ? "too long message" : text;
    velto::LogEntry entry = d3d_log_channel().entry();
    if (entry)
        entry << line << std::endl;
}

}  // namespace velto::g::d3d
