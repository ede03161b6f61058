/*
 * Tests the single-instance machinery of the window layer: a named mutex that only its first
 * creator owns, the folder that holds the lock, and a registered window message that a later
 * process broadcasts to wake the first. Every test runs under WindowTest, whose setup points the
 * user-data and runtime folders at a temporary folder. The cross-process cases fork a child and
 * wait for it to exit before the parent drains its queue, so the child's posted message is already
 * waiting.
 */
#include "platform/win32/single_instance.h"
#include "window_fixture.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace win32_test;

TEST_F(WindowTest, NamedMutexIsHeldByTheFirstCreatorUntilClosed)
{
    // The first creator gets ERROR_SUCCESS. A second CreateMutexW on the same name still returns a
    // handle, but it reports ERROR_ALREADY_EXISTS, which is how a later instance learns that it
    // came second.
    HANDLE first = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    HANDLE second = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The second handle does not own the mutex, so releasing through it fails, yet closing it
    // succeeds.
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_TRUE(CloseHandle(second));

    // A different name is independent and is created fresh while the first name is still held.
    HANDLE other = CreateMutexW(nullptr, TRUE, L"OtherProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(other);

    // Closing the owner's handle frees the name, so the next creation reports ERROR_SUCCESS again;
    // closing the same handle a second time fails.
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_FALSE(CloseHandle(first));
    HANDLE again = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(again);
}

TEST_F(WindowTest, LockFileLivesInTheUserDataFolder)
{
    // The expected path is the temporary home that user_data_home() set, with two fixed folders
    // appended.
    EXPECT_EQ(platform::instance_folder(), user_data_home() + "/Veltomark/Petalines");
}

// A second process finds the mutex taken and wakes the first through the registered message.
TEST_F(WindowTest, SecondInstanceWakesTheFirst)
{
    UINT notify = RegisterWindowMessageW(L"NotifyTestProduct");
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HWND main = make();

    // The child exits with 2 when it does not see ERROR_ALREADY_EXISTS, so a non-zero status shows
    // that the mutex was not shared between the processes.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UINT message = RegisterWindowMessageW(L"NotifyTestProduct");
        CreateMutexW(nullptr, TRUE, L"TestProductMutex");
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            _exit(2);
        // lParam 42 marks the message so the parent can tell it came from this child.
        PostMessageW(HWND_BROADCAST, message, 0, 42);
        _exit(0);
    }
    int status = 0;
    // Waiting for the child before drain() guarantees its broadcast was posted; the one message
    // must land on the parent's only window with the parent's registered number.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, main);
    EXPECT_EQ(got[0].message, notify);
    EXPECT_EQ(got[0].lParam, 42);
    CloseHandle(mutex);
}

// Registering the name again listens anew when the socket is gone (its folder was cleaned
// away), so a later second instance still reaches this process.
TEST_F(WindowTest, ARegistrationAfterTheSocketVanishedListensAgain)
{
    UINT notify = RegisterWindowMessageW(L"NotifyTestProduct");
    std::filesystem::remove_all(platform::instance_folder());
    // The renewed registration must keep the earlier number, so a sender using the old number
    // still matches.
    ASSERT_EQ(RegisterWindowMessageW(L"NotifyTestProduct"), notify);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    HWND main = make();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child posts with the number from before the fork and never registers, so only the
        // parent's renewed listener can deliver the message.
        PostMessageW(HWND_BROADCAST, notify, 0, 7);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, main);
    EXPECT_EQ(got[0].lParam, 7);
    CloseHandle(mutex);
}

}  // namespace
