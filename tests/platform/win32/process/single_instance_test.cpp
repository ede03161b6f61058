/*
 * Tests the single-instance guard. A named mutex from CreateMutexW tells a second creator
 * ERROR_ALREADY_EXISTS until the first holder closes it. Its lock lives in an instance folder
 * taken from XDG_RUNTIME_DIR, or else from TMPDIR with one folder per user, and that folder is
 * used only if it belongs to the user alone. A second process wakes the first by broadcasting a
 * registered window message, which reaches the first process through that same folder. Each test
 * sets its environment through ScopedVariable, which restores it at scope end, and uses the
 * fixture's make() and drain() for windows and delivered messages.
 */
#include "platform/win32/process/single_instance.h"

#include "platform/win32/window_fixture.h"
#include "support/scoped_variable.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace win32_test;
using test_support::ScopedVariable;

TEST_F(WindowTest, NamedMutexIsHeldByTheFirstCreatorUntilClosed)
{
    // The first creator asks for initial ownership and gets ERROR_SUCCESS. Only the name decides
    // whether a later CreateMutexW finds the mutex existing.
    HANDLE first = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    HANDLE second = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The second handle never owned the mutex, so releasing it fails. Closing it must still
    // succeed without ending the first creator's hold.
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_TRUE(CloseHandle(second));

    // A different name is a separate mutex that TestProductMutex does not affect.
    HANDLE other = CreateMutexW(nullptr, TRUE, L"OtherProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(other);

    EXPECT_TRUE(CloseHandle(first));
    // A handle that is already closed cannot be closed again. Once the only holder has closed, the
    // name is free and the next creator gets ERROR_SUCCESS.
    EXPECT_FALSE(CloseHandle(first));
    HANDLE again = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(again);
}

TEST_F(WindowTest, LocksLiveInTheRuntimeFolderElseInTheTemporaryFolderPerUser)
{
    // In the fixture's environment the instance folder is petalines under user_data_home().
    EXPECT_EQ(platform::instance_folder(), user_data_home() + "/petalines");
    const std::string temp = user_data_home() + "/tmp";
    std::filesystem::create_directories(temp);
    test_support::write_file(user_data_home() + "/a-file", "");
    ScopedVariable tmpdir("TMPDIR", temp.c_str());
    const std::string per_user = temp + "/petalines-" + std::to_string(getuid());
    // Unset, empty, relative and missing runtime folders are all rejected, so each falls back to
    // TMPDIR plus "petalines-" and the numeric user id, for example .../tmp/petalines-1000 for uid
    // 1000. The nullptr is cast so that the braced list deduces const char* for all four entries.
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/run", "/nonexistent/run"}) {
        ScopedVariable variable("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(platform::instance_folder(), per_user) << (runtime ? runtime : "(unset)");
    }
    // A runtime path that names a regular file rather than a folder falls back in the same way.
    ScopedVariable variable("XDG_RUNTIME_DIR", (user_data_home() + "/a-file").c_str());
    EXPECT_EQ(platform::instance_folder(), per_user);
}

// The data folder has no part in the single-instance check: one that cannot be made leaves it on.
TEST_F(WindowTest, TheInstanceCheckHoldsWhenTheDataFolderCannotBeMade)
{
    // A data folder below a regular file can never be created. Unsetting the runtime folder forces
    // the TMPDIR fallback, so the lock still has somewhere to live.
    test_support::write_file(user_data_home() + "/not-a-folder", "");
    ScopedVariable data("XDG_DATA_HOME", (user_data_home() + "/not-a-folder/data").c_str());
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    std::filesystem::create_directories(user_data_home() + "/tmp");
    ScopedVariable tmpdir("TMPDIR", (user_data_home() + "/tmp").c_str());
    HANDLE first = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(second);
    CloseHandle(first);
    // Masking with perms::all drops the special bits, so the fallback folder must have exactly
    // owner read, write and execute.
    EXPECT_EQ(std::filesystem::status(user_data_home() + "/tmp/petalines-" + std::to_string(getuid())).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// The runtime folder's own sub-folder is made for the user alone, like the temporary one.
TEST_F(WindowTest, TheInstanceFolderInTheRuntimeFolderIsPrivate)
{
    // TempDir supplies a real runtime folder, so the instance folder is made inside it and not
    // under TMPDIR.
    test_support::TempDir run;
    ScopedVariable runtime("XDG_RUNTIME_DIR", run.path().string());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(mutex);
    EXPECT_EQ(platform::instance_folder(), run.file("petalines"));
    EXPECT_EQ(std::filesystem::status(run.file("petalines")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// An instance folder that is not the user's alone (made first by another user, open to others, a
// link) would let another user hold the lock, so that the game never starts, or send and answer
// wake-ups. It is not used: the mutex is not made (the game runs unguarded), and nothing listens
// there or is sent there.
TEST_F(WindowTest, AnInstanceFolderNotTheUsersAloneIsNotUsed)
{
    namespace fs = std::filesystem;
    // The runtime folder is unset, so the instance folder is the per-user one under this temporary
    // folder, which each case then tampers with.
    test_support::TempDir temp;
    ScopedVariable tmpdir("TMPDIR", temp.path().string());
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    const std::string folder = temp.file("petalines-" + std::to_string(getuid()));
    // The cases below build their hostile folder at exactly this path, so the test stops if the
    // folder is resolved anywhere else.
    ASSERT_EQ(platform::instance_folder(), folder);
    struct Case {
        const char* what;
        std::function<bool()> prepare;  // false when it cannot be made here
    };
    const std::string elsewhere = temp.file("elsewhere");
    const Case cases[] = {
        {"open to others",
         [&] {
             fs::create_directory(folder);
             // perms::all opens the folder to read, write and execute by everyone.
             fs::permissions(folder, fs::perms::all);
             return true;
         }},
        {"a link",
         [&] {
             fs::create_directory(elsewhere);
             fs::permissions(elsewhere, fs::perms::owner_all);
             // The link target itself is private, yet the folder must still be refused, because it
             // is a link.
             fs::create_directory_symlink(elsewhere, folder);
             return true;
         }},
        {"another user's",
         [&] {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all);
             // chown succeeds only with privilege. Without it the case returns false and is
             // skipped.
             return ::chown(folder.c_str(), 65534, 65534) == 0;  // a privileged user, as here
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts with neither the folder nor the link target present, so one case
        // leaves nothing behind for the next.
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        if (!c.prepare())
            continue;
        // The other user's listener waits in the folder.
        const std::string narrow_name = "NotifyForeignFolder" + std::to_string(round++);
        const std::wstring name(narrow_name.begin(), narrow_name.end());
        const std::string socket_path = folder + "/" + narrow_name + ".sock";
        // The socket is non-blocking, so accept below fails at once instead of hanging when
        // nothing has connected.
        const int other = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(other, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sun_path minus one bytes are copied. Because the struct was zero-initialised,
        // the path stays terminated.
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
        // Binding creates the .sock file inside the refused folder, standing in as the other
        // user's listener.
        ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(other, 8), 0);

        HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
        // A null handle with an error other than ERROR_ALREADY_EXISTS means the caller does not
        // believe another instance is running.
        EXPECT_EQ(mutex, nullptr);
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        const UINT message = RegisterWindowMessageW(name.c_str());
        // Registering the name and broadcasting must neither listen nor connect in the refused
        // folder.
        PostMessageW(HWND_BROADCAST, message, 0, 9);

        EXPECT_LT(accept(other, nullptr, nullptr), 0) << "a connection reached the other user's socket";
        close(other);
        std::vector<std::string> entries;
        // Only the planted socket may be present: no lock or socket of this process was created
        // there.
        for (const auto& entry : fs::directory_iterator(folder))
            entries.push_back(entry.path().filename().string());
        EXPECT_EQ(entries, std::vector<std::string>{narrow_name + ".sock"});
        // Messages queued in this round are discarded before the next round.
        drain();
    }
    fs::remove_all(folder);
}

// A second process finds the mutex taken and wakes the first through the registered message, also
// from a folder too deep for a socket address to name (a long temporary folder).
TEST_F(WindowTest, SecondInstanceWakesTheFirst)
{
    // Two 60-character segments make the runtime path long. The assertion below checks that the
    // socket path then exceeds sun_path, so the wake-up must arrive even though that full path
    // cannot fit in a socket address.
    const std::string deep = user_data_home() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    std::filesystem::create_directories(deep);
    ASSERT_GT((deep + "/petalines/NotifyTestProduct.sock").size(), sizeof(sockaddr_un{}.sun_path));
    for (const std::string& runtime : {user_data_home(), deep}) {
        SCOPED_TRACE(runtime);
        ScopedVariable variable("XDG_RUNTIME_DIR", runtime.c_str());
        // The message, the mutex and the window all exist before the fork, so the child's
        // broadcast has a receiver.
        UINT notify = RegisterWindowMessageW(L"NotifyTestProduct");
        HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        HWND main = make();

        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit so that it skips the copied test framework's exit handling.
        // Exit code 2 means it did not find the mutex already taken.
        if (child == 0) {
            UINT message = RegisterWindowMessageW(L"NotifyTestProduct");
            CreateMutexW(nullptr, TRUE, L"TestProductMutex");
            if (GetLastError() != ERROR_ALREADY_EXISTS)
                _exit(2);
            // lParam 42 tags this wake-up so the parent can recognise it.
            PostMessageW(HWND_BROADCAST, message, 0, 42);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);

        // Exactly one message must arrive: at the main window, as the registered message, carrying
        // 42.
        auto got = drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].hwnd, main);
        EXPECT_EQ(got[0].message, notify);
        EXPECT_EQ(got[0].lParam, 42);
        // Both are released before the next round, so that round's CreateMutexW gets ERROR_SUCCESS
        // again.
        DestroyWindow(main);
        CloseHandle(mutex);
    }
}

// Registering the name again listens anew when the socket is gone (its folder was cleaned
// away), so a later second instance still reaches this process.
TEST_F(WindowTest, ARegistrationAfterTheSocketVanishedListensAgain)
{
    UINT notify = RegisterWindowMessageW(L"NotifyTestProduct");
    // Removing the instance folder deletes the listening socket. Registering the name again
    // returns the same value but must listen once more.
    std::filesystem::remove_all(platform::instance_folder());
    ASSERT_EQ(RegisterWindowMessageW(L"NotifyTestProduct"), notify);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"TestProductMutex");
    HWND main = make();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherited notify through fork, so it broadcasts without checking the mutex.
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
