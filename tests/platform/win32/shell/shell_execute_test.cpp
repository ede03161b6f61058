#include "platform/win32/shell/shell_execute.h"

#include "platform/win32/process/termination.h"
#include "support/bounded_child.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::uintptr_t code(HINSTANCE h) { return reinterpret_cast<std::uintptr_t>(h); }

TEST(ShellExecute, OpenHandsTheTargetToTheOpener)
{
    std::vector<std::string> opened;
    bool accept = true;
    platform::set_shell_open_handler([&](const std::string& target) {
        opened.push_back(target);
        return accept;
    });
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", "https://example.org/a b", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    EXPECT_GT(code(ShellExecuteA(nullptr, nullptr, "file.txt", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    accept = false;
    EXPECT_LE(code(ShellExecuteA(nullptr, "open", "refused", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    // Unknown verbs and empty targets never reach the opener.
    EXPECT_LE(code(ShellExecuteA(nullptr, "print", "file.txt", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    EXPECT_LE(code(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    platform::set_shell_open_handler({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a b", "file.txt", "refused"}));
}

// A mask of signals as /proc/<pid>/status gives it ("SigIgn:\t0000000000001000").
std::uint64_t signal_mask(const std::string& status, const std::string& field)
{
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    ADD_FAILURE() << "no " << field << " in\n" << status;
    return 0;
}

bool has_signal(std::uint64_t mask, int number) { return (mask >> (number - 1)) & 1; }

// The game ignores SIGPIPE and its threads may block signals; an ignored signal and the mask pass
// through exec, so the opener (and the browser it starts) would run with them unless put back.
TEST(ShellExecute, TheOpenerStartsWithTheSignalsTheProgramWasStartedWith)
{
    test_support::TempDir dir;
    const std::string opener = dir.file("xdg-open");
    // The opener reports the signals it was given, then names its report complete.
    test_support::write_file(opener, "#!/bin/sh\ncat /proc/self/status > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string report = dir.file("status");
    EXPECT_FINISHES_IN_CHILD({
        const char* path = std::getenv("PATH");
        test_support::ScopedVariable on_path("PATH", dir.path().string() + ":" + (path ? path : "/usr/bin:/bin"));
        platform::catch_termination_signals();
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        ASSERT_GT(code(ShellExecuteA(nullptr, "open", report.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32u);
        // The opener runs detached: its report comes when it comes (the child's alarm ends a hang).
        while (!std::filesystem::exists(report))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string status = test_support::read_file(report);
        EXPECT_FALSE(has_signal(signal_mask(status, "SigIgn"), SIGPIPE)) << status;
        EXPECT_FALSE(has_signal(signal_mask(status, "SigBlk"), SIGUSR1)) << status;
    });
}

}  // namespace
