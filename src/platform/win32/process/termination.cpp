#include "platform/win32/process/termination.h"

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct CaughtSignal {
    int number;
    const char* why;
};

const CaughtSignal caught_signals[] = {
    {SIGTERM, "SIGTERM (the session or the system is ending, or the program was asked to stop)"},
    {SIGINT, "SIGINT (interrupted from its terminal)"},
    {SIGHUP, "SIGHUP (its terminal closed or the session ended)"},
};
constexpr unsigned kOtherRequest = 1u << std::size(caught_signals);

// One bit for each signal above, and one for the requests of the program's own layers. A
// lock-free atomic is what a signal handler may touch.
std::atomic<unsigned> g_pending{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
std::atomic<bool> g_display_lost{false};
std::atomic<bool> g_ending{false};

struct Reasons {
    std::mutex lock;
    std::string untaken;  // of requests not yet taken (the program's own)
    std::string untold;   // of requests taken, for the log
};

Reasons& reasons()
{
    static Reasons r;
    return r;
}

void append(std::string& to, const std::string& why)
{
    if (!to.empty())
        to += ", ";
    to += why;
}

// The dispositions and the mask the program was started with, read before main and before any thread.
struct Inherited {
    sigset_t mask;
    bool ignored[NSIG];
};

Inherited read_inherited()
{
    Inherited inherited{};
    ::sigprocmask(SIG_BLOCK, nullptr, &inherited.mask);
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction current {};
        inherited.ignored[number] = ::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
    }
    return inherited;
}

const Inherited g_inherited = read_inherited();

void on_termination_signal(int number)
{
    for (std::size_t i = 0; i < std::size(caught_signals); ++i)
        if (caught_signals[i].number == number)
            g_pending.fetch_or(1u << i);
}

}  // namespace

void catch_termination_signals()
{
    // The first call decides; the window layer calls it often.
    static std::atomic<bool> done{false};
    if (done.exchange(true))
        return;
    for (const CaughtSignal& caught : caught_signals) {
        struct sigaction current {};
        if (::sigaction(caught.number, nullptr, &current) != 0)
            continue;
        // Ignored on purpose by whoever started the program.
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = &on_termination_signal;
        // A save under way is not cut short: its system calls go on.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(caught.number, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

void restore_inherited_signals()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int number = 1; number < NSIG; ++number) {
        if (number == SIGKILL || number == SIGSTOP)
            continue;
        action.sa_handler = g_inherited.ignored[number] ? SIG_IGN : SIG_DFL;
        ::sigaction(number, &action, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &g_inherited.mask, nullptr);
}

void request_termination(const std::string& why)
{
    {
        Reasons& r = reasons();
        std::lock_guard<std::mutex> guard(r.lock);
        append(r.untaken, why);
    }
    g_pending.fetch_or(kOtherRequest);
}

void note_display_lost()
{
    if (g_display_lost.exchange(true))
        return;
    request_termination("the display went away");
}

bool display_lost() { return g_display_lost.load(); }

bool take_termination_request()
{
    const unsigned pending = g_pending.exchange(0);
    if (pending == 0)
        return false;
    g_ending = true;
    Reasons& r = reasons();
    std::lock_guard<std::mutex> guard(r.lock);
    for (std::size_t i = 0; i < std::size(caught_signals); ++i)
        if (pending & (1u << i))
            append(r.untold, caught_signals[i].why);
    // A request whose reason an earlier take brought along has none left of its own.
    if ((pending & kOtherRequest) && !r.untaken.empty())
        append(r.untold, std::exchange(r.untaken, {}));
    return true;
}

bool ending_on_request() { return g_ending.load(); }

std::string take_termination_reasons()
{
    Reasons& r = reasons();
    std::lock_guard<std::mutex> guard(r.lock);
    return std::exchange(r.untold, {});
}

void forget_termination_requests()
{
    take_termination_request();
    take_termination_reasons();
    g_ending = false;
}

}  // namespace platform
