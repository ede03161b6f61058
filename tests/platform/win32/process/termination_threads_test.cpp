// Termination requests come from signal handlers on any thread and from the window layer, and are
// taken by the main loop: none is lost, and every reason is told once.
#include "platform/win32/process/termination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

namespace {

TEST(TerminationThreads, RequestsFromOtherThreadsAreTakenByTheLoop)
{
    platform::catch_termination_signals();
    platform::take_termination_request();
    platform::take_termination_reasons();
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread signals([&] {
        while (!done.load()) {
            ::kill(::getpid(), SIGHUP);
            ++sent;
        }
    });
    std::thread requests([&] {
        for (int n = 0; n < 100; ++n)
            platform::request_termination("request " + std::to_string(n));
    });
    requests.join();
    while (sent.load() < 100)
        std::this_thread::yield();
    done = true;
    signals.join();
    std::string reasons;
    while (platform::take_termination_request())
        reasons += platform::take_termination_reasons() + ", ";
    for (int n = 0; n < 100; ++n)
        EXPECT_NE(reasons.find("request " + std::to_string(n) + ","), std::string::npos) << n;
    EXPECT_NE(reasons.find("SIGHUP"), std::string::npos);
    EXPECT_FALSE(platform::take_termination_request());
}

}  // namespace
