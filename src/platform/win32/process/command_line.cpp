/*
 * Keeps the process command line as one cached text guarded by a mutex. The text is built lazily
 * from /proc/self/cmdline on the first GetCommandLineA, or set and reset explicitly by the
 * platform functions. GetCommandLineA returns a pointer into that cached string.
 */
#include "platform/win32/process/command_line.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

struct CommandLine {
    std::mutex mutex;
    bool set = false;
    std::string text;
};

CommandLine& command_line()
{
    // A function-local static, built on first use.
    static CommandLine c;
    return c;
}

// The argument list the kernel keeps for this process: NUL-separated.
std::vector<std::string> own_arguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::string current;
    // Each NUL ends an argument, so an empty argument between two NULs is kept as an empty string.
    for (char c : bytes) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Text after the last NUL is kept; an unreadable file gives no arguments and an empty line.
    if (!current.empty())
        args.push_back(current);
    return args;
}

}  // namespace

LPSTR GetCommandLineA()
{
    CommandLine& c = command_line();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.set) {
        c.text = platform::join_command_line(own_arguments());
        c.set = true;
    }
    // The pointer stays tied to c.text; a later set or reset assigns to that string.
    return c.text.data();
}

namespace platform {

std::string join_command_line(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args) {
        if (!text.empty())
            text += ' ';
        // For example, {"prog", "a b", ""} gives: prog "a b" "".
        if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
            text += '"' + arg + '"';
        else
            text += arg;
    }
    return text;
}

void set_command_line(const std::vector<std::string>& args)
{
    CommandLine& c = command_line();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.text = join_command_line(args);
    c.set = true;
}

void set_command_line_text(const std::string& text)
{
    CommandLine& c = command_line();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.text = text;
    c.set = true;
}

void reset_command_line()
{
    CommandLine& c = command_line();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.text.clear();
    c.set = false;
}

// Copies argv[0] to argv[argc - 1] into strings and joins them.
void set_command_line(int argc, char** argv) { set_command_line(std::vector<std::string>(argv, argv + argc)); }

}  // namespace platform
