/*
 * Tests the recursive critical section: the thread holding it may enter it again, and other
 * threads get in only once every enter has been matched by a leave. The second test drives the
 * same kind of lock through the Windows-style calls from two threads at once.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool other_thread_can_enter(platform::CriticalSection& section)
{
    bool entered = false;
    // Runs try_enter on a new thread and joins before returning, so entered is read only after
    // that thread has finished. If it got in, it leaves again so the section is not left held.
    std::thread([&] {
        entered = section.try_enter();
        if (entered)
            section.leave();
    }).join();
    return entered;
}

TEST(CriticalSection, OwnerMayReenterOthersWaitUntilFullyLeft)
{
    platform::CriticalSection section;
    {
        platform::CriticalSectionGuard outer(section);
        {
            platform::CriticalSectionGuard inner(section);  // same thread: no deadlock
            EXPECT_FALSE(other_thread_can_enter(section));
        }
        EXPECT_FALSE(other_thread_can_enter(section));  // still held once
    }
    EXPECT_TRUE(other_thread_can_enter(section));
}

TEST(CriticalSection, WindowsShapedCallsGuardSharedData)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            EnterCriticalSection(&cs);
            EnterCriticalSection(&cs);
            ++counter;
            LeaveCriticalSection(&cs);
            LeaveCriticalSection(&cs);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
    // Both workers balanced their double enters, so the section is free now and a try succeeds; it
    // must be left before it is deleted.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

}  // namespace
