// The exit actions: shortcuts and a program that a distribution may put beside the game, started
// once the game's window is gone. Only the http and https address of a ".url" shortcut is opened,
// and a program ("fscommand\wgame.exe") is never started: the shell would otherwise run whatever a
// file of that name in the game's folder holds, and a shortcut may name any file or scheme.
#include "kit/util/path_util.h"
#include "petalines/app/start_up.h"
#include "platform/win32/shell/shell_execute.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace velto::petalines {

namespace {

constexpr const char* exit_actions[] = {"play.url", "Homepage.url", "fscommand\\wgame.exe"};
// A shortcut is a few lines; more is no shortcut.
constexpr std::streamsize shortcut_limit = 64 * 1024;

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool starts_with_nocase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// The "URL=" line of an Internet shortcut when it names an http or https address without blanks
// or control characters; empty otherwise.
std::string shortcut_address(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(shortcut_limit), '\0');
    in.read(text.data(), shortcut_limit);
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!starts_with_nocase(line, "url="))
            continue;
        const std::string address = line.substr(4);
        const bool web = starts_with_nocase(address, "http://") || starts_with_nocase(address, "https://");
        const bool plain = std::none_of(address.begin(), address.end(),
                                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; });
        return web && plain ? address : std::string();
    }
    return std::string();
}

// The log lines name the shortcut by its role (`what`).
bool open_web_shortcut(const std::string& name, bool headless, const char* what)
{
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    if (!Kit::FileExists(file))
        return false;
    if (!ends_with(file, ".url")) {
        log_line(message_log, what) << name << " is a program and is not started" << std::endl;
        return false;
    }
    const std::string address = shortcut_address(file);
    if (address.empty()) {
        log_line(warning_log, what) << name << " holds no http or https address" << std::endl;
        return false;
    }
    if (headless) {
        log_line(message_log, what) << name << " not opened without a display: " << address << std::endl;
        return false;
    }
    log_line(message_log, what) << name << ": " << address << std::endl;
    ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

}  // namespace

bool open_shortcut_file(const std::string& file, bool headless)
{
    return open_web_shortcut(file, headless, "Shortcut ");
}

void run_exit_actions(bool headless)
{
    for (const char* action : exit_actions)
        open_web_shortcut(action, headless, "Exit action ");
}

}  // namespace velto::petalines
