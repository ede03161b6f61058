#pragma once
// The program as a child process for the tests that start it: a copy in a test's own folder (so
// that its log lands there), started headless with the test's user-data and lock folders, and
// waited for with a limit.
#include "support/temp_dir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace petalines_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits up to `limit` for the condition, checking it every 20 ms.
inline bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class Program {
public:
    // A copy of the program in its own folder, so that its log lands there.
    explicit Program(const test_support::TempDir& dir) : dir_(dir)
    {
        fs::create_directories(dir.file("bin"));
        fs::copy_file(PETALINES_EXECUTABLE, exe(), fs::copy_options::overwrite_existing);
    }

    std::string exe() const { return dir_.file("bin/petalines"); }
    // The log so far (empty before the program made it).
    std::string log() const
    {
        const std::string file = dir_.file("bin/petalines.log");
        return fs::exists(file) ? test_support::read_file(file) : std::string();
    }

    // Starts a copy of the program headless with the extra environment ("-NAME" leaves NAME out)
    // and the arguments; its error output goes to `stderr_file`.
    pid_t start(const std::vector<std::string>& extra_env, const std::string& stderr_file,
                const std::vector<std::string>& args = {}, const std::string& working_folder = {}) const
    {
        // The copies of one test share their lock folder, and only they.
        fs::create_directories(dir_.file("run"));
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "XDG_DATA_HOME=" + dir_.file("data"), "XDG_RUNTIME_DIR=" + dir_.file("run"),
                                        "PETALINES_DEBUG_OUTPUT=1"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("SDL_", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0 &&
                entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("PETALINES_", 0) != 0)
                env.push_back(entry);
        }
        // An extra entry replaces the variable of the same name.
        for (const std::string& extra : extra_env) {
            const bool remove = !extra.empty() && extra[0] == '-';
            const std::string prefix = remove ? extra.substr(1) + "=" : extra.substr(0, extra.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
            if (!remove)
                env.push_back(extra);
        }
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = exe();
        std::vector<std::string> arguments = args;
        std::vector<char*> argv{path.data()};
        for (auto& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!working_folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // The exit code, or -1 when the process did not end by itself within the limit (it is killed).
    static int wait_exit(pid_t pid, std::chrono::milliseconds limit = 60s)
    {
        long peak_kib = 0;
        return wait_exit(pid, limit, peak_kib);
    }

    // The same, with the peak of the process's resident memory over its life, in KiB.
    static int wait_exit(pid_t pid, std::chrono::milliseconds limit, long& peak_kib)
    {
        int status = 0;
        struct rusage usage {};
        const bool ended = wait_for([&] { return wait4(pid, &status, WNOHANG, &usage) == pid; }, limit);
        if (!ended) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
        }
        peak_kib = usage.ru_maxrss;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    const test_support::TempDir& dir_;
};

}  // namespace petalines_test
