/*
 * Installs one handler for five fatal signals; on the first fault it fills a static CrashInfo,
 * formats a symbol-free report into a static buffer and writes it to the saved path, then calls
 * the callback and re-raises the signal. All state lives at file scope. install_crash_signals sets
 * the callback, path, module table, alternate stack and saved handlers, and restore_crash_signals
 * puts the saved handlers back.
 */
#include "platform/diag/crash_signals.h"

#include <sys/mman.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace platform::diag {

namespace {

// The order matters only in pairing: previous[i] holds the handler that was in place for
// kSignals[i].
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// The callback shows windows and symbolises on this stack, so it is generous.
constexpr std::size_t kAltStackSize = 8u << 20;
constexpr std::size_t kReportSize = 64u << 10;

struct sigaction previous[kSignalCount];
bool installed = false;
CrashCallback crash_callback = nullptr;
char report_path[4096] = "crash.txt";
std::atomic<int> handling{0};

// Preallocated: nothing is allocated once a signal arrives.
CrashInfo crash_info;
char report_text[kReportSize];

void on_fatal_signal(int signal, siginfo_t* si, void* context)
{
    // exchange lets only the first fault write the report; the flag is never cleared, so any later
    // fault in this process goes straight to the default action.
    if (handling.exchange(1) != 0) {
        // A second fault while the first is handled (another thread): end with it.
        std::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    capture_crash(signal, si, context, &crash_info);
    ReportText text(report_text, sizeof report_text);
    write_report(crash_info, false, text);
    write_whole_file(report_path, text.data(), text.size());

    if (crash_callback)
        crash_callback(crash_info);

    // End as without a handler: the default action, once this handler returns.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void install_crash_signals(CrashCallback callback, const char* report_file)
{
    crash_callback = callback;
    std::strncpy(report_path, report_file, sizeof report_path - 1);
    report_path[sizeof report_path - 1] = '\0';
    // This runs on every call, before the installed check, so re-installing also picks up modules
    // loaded since; the rest runs only once until restore.
    refresh_module_table();
    if (installed)
        return;

    // Mapped once and kept across restore and re-install; if mmap fails the handler runs on the
    // interrupted thread's own stack.
    static void* alt_stack = nullptr;
    if (!alt_stack) {
        void* p = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                       0);
        alt_stack = p == MAP_FAILED ? nullptr : p;
    }
    if (alt_stack) {
        stack_t ss{};
        ss.ss_sp = alt_stack;
        ss.ss_size = kAltStackSize;
        sigaltstack(&ss, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = &on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Blocking all five while the handler runs keeps another of them on this thread from entering
    // it midway.
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &previous[i]);
    installed = true;
}

void restore_crash_signals()
{
    if (!installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    installed = false;
    crash_callback = nullptr;
}

bool crash_signals_installed() { return installed; }

const char* first_report_text() { return report_text; }

}  // namespace platform::diag
