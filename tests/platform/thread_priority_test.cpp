/*
 * Checks that setting THREAD_PRIORITY_BELOW_NORMAL from a worker changes only that thread's nice
 * value, five steps above the process's and capped at 19, and that an invalid handle is refused.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

// Reads a thread's nice value through getpriority, passing the thread id where PRIO_PROCESS takes
// a process id.
int nice_of(DWORD thread) { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread)); }

TEST(ThreadPriority, BelowNormalIsFiveNiceStepsUnderTheProcessForTheCallingThreadOnly)
{
    const int process = nice_of(static_cast<DWORD>(::getpid()));
    DWORD main_id = GetCurrentThreadId();
    EXPECT_EQ(main_id, static_cast<DWORD>(::getpid()));  // the first thread's id is the process id
    EXPECT_EQ(GetCurrentThreadId(), main_id);

    DWORD worker_id = 0;
    int worker_nice = 0;
    BOOL set = FALSE;
    std::thread worker([&] {
        worker_id = GetCurrentThreadId();
        set = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
        worker_nice = nice_of(worker_id);
    });
    worker.join();
    EXPECT_NE(worker_id, main_id);
    EXPECT_TRUE(set);
    // For example, a process at nice 0 gives 5, and one at 16 gives 19, the top of the range.
    EXPECT_EQ(worker_nice, std::min(process + 5, 19));
    EXPECT_EQ(nice_of(main_id), process);  // the other threads keep theirs

    EXPECT_FALSE(SetThreadPriority(INVALID_HANDLE_VALUE, THREAD_PRIORITY_LOWEST));
}

}  // namespace
