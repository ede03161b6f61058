#include "platform/threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

DWORD current_thread_id()
{
    thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

bool set_current_thread_nice(int nice)
{
    // On Linux each thread has its own nice value, addressed by its kernel id.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(current_thread_id()), nice) == 0;
}

}  // namespace platform

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    if (thread != GetCurrentThread())
        return FALSE;
    // Relative to the process's own priority (its first thread's nice value), as Windows levels
    // are relative to the process's priority class.
    errno = 0;
    const int process_nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    if (process_nice == -1 && errno != 0)
        return FALSE;
    const int nice = std::clamp(process_nice - 5 * priority, -20, 19);
    return platform::set_current_thread_nice(nice) ? TRUE : FALSE;
}
