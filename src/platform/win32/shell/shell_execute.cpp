#include "platform/win32/shell/shell_execute.h"

#include "platform/win32/process/termination.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::mutex handler_mutex;
std::function<bool(const std::string&)>& handler()
{
    static std::function<bool(const std::string&)> h;
    return h;
}

// Starts "xdg-open <target>" in a grandchild, so the opener outlives nothing of ours and leaves no
// zombie. A close-on-exec pipe tells whether the exec itself succeeded.
bool run_xdg_open(const std::string& target)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The opener and the browser it starts get the signals as the desktop gave them to us: not
        // SIGPIPE ignored, nor a signal blocked by the thread that opens.
        platform::restore_inherited_signals();
        ::close(report[0]);
        if (::setsid() < 0) {
            // Still usable: the opener just shares our session.
        }
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        const char* argv[] = {"xdg-open", target.c_str(), nullptr};
        ::execvp("xdg-open", const_cast<char* const*>(argv));
        const int error = errno;
        [[maybe_unused]] ssize_t n = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    constexpr std::uintptr_t started = 42, not_found = 2, no_association = 31;
    if (!file || !*file)
        return reinterpret_cast<HINSTANCE>(not_found);
    if (verb && std::strcmp(verb, "open") != 0)
        return reinterpret_cast<HINSTANCE>(no_association);
    std::function<bool(const std::string&)> custom;
    {
        std::lock_guard<std::mutex> lock(handler_mutex);
        custom = handler();
    }
    const bool ok = custom ? custom(file) : run_xdg_open(file);
    return reinterpret_cast<HINSTANCE>(ok ? started : not_found);
}

namespace platform {

void set_shell_open_handler(std::function<bool(const std::string&)> h)
{
    std::lock_guard<std::mutex> lock(handler_mutex);
    handler() = std::move(h);
}

}  // namespace platform
