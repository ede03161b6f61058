#include "platform/win32/process/single_instance.h"

#include "platform/win32/window_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace win32_test;

TEST_F(WindowTest, NamedMutexIsHeldByTheFirstCreatorUntilClosed)
{
    HANDLE first = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    HANDLE second = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_TRUE(CloseHandle(second));

    HANDLE other = CreateMutexW(nullptr, TRUE, L"OtherProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(other);

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_FALSE(CloseHandle(first));
    HANDLE again = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(again);
}

// Sets an environment variable (or removes it, for null) for the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = old ? old : "";
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

TEST_F(WindowTest, LocksLiveInTheRuntimeFolderElseInTheTemporaryFolderPerUser)
{
    EXPECT_EQ(platform::instance_folder(), user_data_home() + "/petalines");
    const std::string temp = user_data_home() + "/tmp";
    std::filesystem::create_directories(temp);
    test_support::write_file(user_data_home() + "/a-file", "");
    ScopedVariable tmpdir("TMPDIR", temp.c_str());
    const std::string per_user = temp + "/petalines-" + std::to_string(getuid());
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/run", "/nonexistent/run"}) {
        ScopedVariable variable("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(platform::instance_folder(), per_user) << (runtime ? runtime : "(unset)");
    }
    ScopedVariable variable("XDG_RUNTIME_DIR", (user_data_home() + "/a-file").c_str());
    EXPECT_EQ(platform::instance_folder(), per_user);
}

// The data folder has no part in the single-instance check: one that cannot be made leaves it on.
TEST_F(WindowTest, TheInstanceCheckHoldsWhenTheDataFolderCannotBeMade)
{
    test_support::write_file(user_data_home() + "/not-a-folder", "");
    ScopedVariable data("XDG_DATA_HOME", (user_data_home() + "/not-a-folder/data").c_str());
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedVariable tmpdir("TMPDIR", (user_data_home() + "/tmp").c_str());
    HANDLE first = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(second);
    CloseHandle(first);
    EXPECT_EQ(std::filesystem::status(user_data_home() + "/tmp/petalines-" + std::to_string(getuid())).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// A second process finds the mutex taken and wakes the first through the registered message.
TEST_F(WindowTest, SecondInstanceWakesTheFirst)
{
    UINT notify = RegisterWindowMessageW(L"NotifyTestProduct");
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HWND main = make();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UINT message = RegisterWindowMessageW(L"NotifyTestProduct");
        CreateMutexW(nullptr, TRUE, L"TestProductMutex");
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            _exit(2);
        PostMessageW(HWND_BROADCAST, message, 0, 42);
        _exit(0);
    }
    int status = 0;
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
    ASSERT_EQ(RegisterWindowMessageW(L"NotifyTestProduct"), notify);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    HWND main = make();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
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
