// Termination requests as Linux delivers them: each signal, alone or with others, is one request
// that names its reasons, and none ends the process on the spot, not even in the middle of a save.
#include "platform/win32/process/termination.h"

#include "platform/saved_files.h"
#include "support/bounded_child.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Termination, EachSignalIsOneRequestNamingItsReasons)
{
    const struct {
        const char* name;
        std::vector<int> signals;
        std::vector<const char*> reasons;
    } cases[] = {
        {"a hang-up", {SIGHUP}, {"SIGHUP"}},
        {"a termination request", {SIGTERM}, {"SIGTERM"}},
        {"an interrupt", {SIGINT}, {"SIGINT"}},
        {"a log-out: SIGTERM with SIGHUP at once after it", {SIGTERM, SIGHUP}, {"SIGTERM", "SIGHUP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FINISHES_IN_CHILD({
            platform::catch_termination_signals();
            platform::take_termination_request();
            platform::take_termination_reasons();
            for (const int signal : c.signals)
                std::raise(signal);
            EXPECT_TRUE(platform::take_termination_request());
            EXPECT_FALSE(platform::take_termination_request()) << "requests that come together are one";
            const std::string reasons = platform::take_termination_reasons();
            for (const char* reason : c.reasons)
                EXPECT_NE(reasons.find(reason), std::string::npos) << reasons;
            EXPECT_EQ(platform::take_termination_reasons(), "") << "each reason is told once";
        });
    }
}

// The window layer's own requests (the system's quit event, the display gone) join the signals'.
TEST(Termination, TheDisplayGoneIsARequestAfterWhichNothingIsShown)
{
    EXPECT_FINISHES_IN_CHILD({
        platform::take_termination_request();
        platform::take_termination_reasons();
        EXPECT_FALSE(platform::display_lost());
        platform::note_display_lost();
        platform::note_display_lost();
        EXPECT_TRUE(platform::display_lost());
        EXPECT_TRUE(platform::take_termination_request());
        EXPECT_FALSE(platform::take_termination_request());
        EXPECT_EQ(platform::take_termination_reasons(), "the display went away");
    });
}

// A hang-up in the middle of saving: every save finishes whole and none leaves its temporary file;
// the request waits for the program's loop.
TEST(Termination, SignalsDuringASaveLetItFinish)
{
    test_support::TempDir dir;
    const std::string file = dir.file("profiles/0/user.dat");
    EXPECT_FINISHES_IN_CHILD({
        platform::catch_termination_signals();
        platform::take_termination_request();
        std::atomic<bool> saving{true};
        std::thread hang_ups([&saving] {
            while (saving)
                ::kill(::getpid(), SIGHUP);
        });
        const std::string record(1 << 20, 'r');
        int saved = 0;
        for (int save = 0; save < 20; ++save)
            saved += platform::replace_file(file, record) ? 1 : 0;
        saving = false;
        hang_ups.join();
        EXPECT_EQ(saved, 20);
        EXPECT_EQ(test_support::read_file(file), record);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file + ".tmp")));
        EXPECT_TRUE(platform::take_termination_request());
    });
}

}  // namespace
