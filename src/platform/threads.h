#pragma once
// Thread identity and scheduling priority with the Windows shapes the code above calls: a
// numeric id per thread (the kernel's thread id) and the relative priority levels, mapped onto
// the thread's nice value.
#include "platform/win32/windows_types.h"

namespace platform {

// The calling thread's kernel id; stable for the thread's life, unique among living threads.
DWORD current_thread_id();
// Sets the calling thread's nice value (0 normal, higher is lower priority). Raising a priority
// above the one the process started with needs privileges: false when the system refuses.
bool set_current_thread_nice(int nice);

}  // namespace platform

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;

inline DWORD GetCurrentThreadId() { return platform::current_thread_id(); }
// The pseudo handle of the calling thread, the only handle SetThreadPriority takes here.
inline HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)); }
// Each level is five nice steps from the process's own: below normal runs 5 steps lower, lowest 10.
// FALSE for any other handle than GetCurrentThread() or when the system refuses the level (raising
// above the process's priority needs privileges).
BOOL SetThreadPriority(HANDLE thread, int priority);
