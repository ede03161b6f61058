#pragma once
// Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) caught on an alternate stack. The
// handler first writes the report it can make without symbols into the report file, using only
// preallocated storage and system calls; then it calls the installed callback, which may do
// what signal handlers normally must not (symbols, files, windows, the network); last it lets
// the signal end the process as it would have without a handler.
#include "platform/diag/crash_report.h"

namespace platform::diag {

using CrashCallback = void (*)(const CrashInfo& info);

// Installs (or re-installs) the handler; `report_file` names the file of the first report
// (relative names resolve against the current folder at the time of the crash).
void install_crash_signals(CrashCallback callback, const char* report_file);
// Puts the previous handlers back.
void restore_crash_signals();
bool crash_signals_installed();

// The report written by the signal handler before the callback ran (empty before a crash).
const char* first_report_text();

}  // namespace platform::diag
