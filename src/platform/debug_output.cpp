/*
 * Sends debugger text either to a test capture function or, when a tracer is attached or the
 * developer flag is set, to stderr; otherwise the text is dropped. The capture lives in a
 * function-local static guarded by its own mutex. Both the output and the presence check consult
 * it first, so installing a capture makes a debugger count as present.
 */
#include "platform/debug_output.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace platform {

namespace {

std::mutex& capture_mutex()
{
    static std::mutex m;
    return m;
}

std::function<void(std::string_view)>& capture()
{
    static std::function<void(std::string_view)> c;
    return c;
}

bool tracer_attached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value follows the 10-character "TracerPid:" prefix and atoi skips the tab, so
        // "TracerPid:\t1234" gives 1234; any nonzero id means the process is traced.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

bool developer_flag()
{
    const char* flag = std::getenv("PETALINES_DEBUG_OUTPUT");
    return flag && *flag && std::strcmp(flag, "0") != 0;
}

}  // namespace

bool is_debugger_present()
{
    {
        std::lock_guard<std::mutex> lock(capture_mutex());
        if (capture())
            return true;
    }
    return developer_flag() || tracer_attached();
}

void output_debug_string(std::string_view text)
{
    {
        std::lock_guard<std::mutex> lock(capture_mutex());
        if (capture()) {
            capture()(text);
            return;
        }
    }
    if (developer_flag() || tracer_attached()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

void debug_break()
{
    if (tracer_attached())
        std::raise(SIGTRAP);
}

void set_debug_output_capture(std::function<void(std::string_view)> c)
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    capture() = std::move(c);
}

}  // namespace platform
