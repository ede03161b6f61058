// The frame profiler on a clock the test moves by hand: 1000 ticks per second, so one tick is
// one millisecond and the profiler's own bookkeeping costs nothing.
#include "velto/time/profile.h"

#include "support/planted_links.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

std::uint64_t g_now = 1000;
std::uint64_t test_clock() { return g_now; }

class Profiler : public ::testing::Test {
protected:
    Profiler()
    {
        velto::set_profile_clock(&test_clock, 1000);
        velto::profile_reset();
    }
    ~Profiler() override { velto::set_profile_clock(nullptr, 0); }

    static void spend(const char* name, int ms)
    {
        velto::ProfileScope scope(name);
        g_now += ms;
    }

    // The report lines of this thread: from its "all" line to the next "Time lost" line.
    static std::vector<std::string> report(float threshold)
    {
        std::ostringstream out;
        velto::write_profile_report(out, threshold);
        std::istringstream in(out.str());
        std::vector<std::string> lines, mine;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // The test thread opened the first scope of this program.
        for (std::size_t i = 1; i < lines.size() && lines[i].rfind("Time lost", 0) != 0; ++i)
            mine.push_back(lines[i]);
        EXPECT_FALSE(lines.empty());
        if (!lines.empty()) {
            EXPECT_EQ(lines[0], "Time lost on profile: 0");
        }
        return mine;
    }
};

TEST_F(Profiler, SharesTimesCountsAndAverages)
{
    for (int i = 0; i < 3; ++i)
        spend("Three", 10);
    spend("Once", 30);
    EXPECT_EQ(report(1.0f), (std::vector<std::string>{
                                "all: 100.00%[100.00]. time: 0.06",
                                "  Three: 50.00%. time: 0.03. n: 3. average: 10.00",
                                "  Once: 50.00%. time: 0.03. n: 1. average: 30.00",
                            }));
}

TEST_F(Profiler, NestedScopesAndTheThresholdHidingASubtree)
{
    {
        velto::ProfileScope outer("Outer");
        g_now += 70;
        {
            velto::ProfileScope inner("Inner");
            g_now += 20;
            {
                velto::ProfileScope deep("Deep");
                g_now += 10;
            }
        }
        {
            // A top-level scope opened inside another one sits under the root.
            velto::ProfileScope top("Top", true);
            g_now += 10;
        }
    }
    spend("Small", 1);
    // Outer 110 of 121 ticks, Inner 30 (Deep 10), Top 10, Small 1 (0.83 %, below 1 %).
    EXPECT_EQ(report(1.0f), (std::vector<std::string>{
                                "all: 100.00%[100.00]. time: 0.12",
                                "  Outer: 90.91%[27.27]. time: 0.11. n: 1. average: 110.00",
                                "    Inner: 24.79%[33.33]. time: 0.03. n: 1. average: 30.00",
                                "      Deep: 8.26%. time: 0.01. n: 1. average: 10.00",
                                "  Top: 8.26%. time: 0.01. n: 1. average: 10.00",
                            }));
    // A threshold above Inner's share hides Deep with it.
    const std::vector<std::string> lines = report(25.0f);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("  Outer:", 0), 0u);
}

TEST_F(Profiler, EqualTextOfTwoLiteralsMakesTwoNodes)
{
    static const char first[] = "Same";
    static const char second[] = "Same";
    spend(first, 10);
    spend(second, 10);
    EXPECT_EQ(report(1.0f), (std::vector<std::string>{
                                "all: 100.00%[100.00]. time: 0.02",
                                "  Same: 50.00%. time: 0.01. n: 1. average: 10.00",
                                "  Same: 50.00%. time: 0.01. n: 1. average: 10.00",
                            }));
}

TEST_F(Profiler, RunningScopesAreCountedUpToTheReportAndSurviveAReset)
{
    velto::ProfileScope running("Running");
    g_now += 40;
    spend("Done", 0);
    EXPECT_EQ(report(1.0f), (std::vector<std::string>{
                                "all: 100.00%[100.00]. time: 0.04",
                                "  Running: 100.00%[0.00]. time: 0.04. n: 1. average: 40.00",
                            }));
    // It keeps running after the report.
    g_now += 20;
    EXPECT_EQ(report(1.0f)[1], "  Running: 100.00%[0.00]. time: 0.06. n: 1. average: 60.00");

    // After a reset every line shows 0 %; only the running scope has a count, 1.
    velto::profile_reset();
    std::vector<std::string> counted;
    for (const std::string& line : report(0.0f)) {
        EXPECT_NE(line.find(": 0.00%"), std::string::npos) << line;
        if (line.find(". n: ") != std::string::npos)
            counted.push_back(line);
    }
    EXPECT_EQ(counted, std::vector<std::string>{"  Running: 0.00%[0.00]. time: 0.00. n: 1. average: 0.00"});
}

TEST_F(Profiler, EveryThreadHasATreeAndTheReportGoesToProfileLog)
{
    std::thread worker([] { spend("Worker", 20); });
    worker.join();
    test_support::TempDir dir;
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    velto::profile_report(1.0f);
    ASSERT_EQ(chdir(previous), 0);
    free(previous);
    const std::string text = test_support::read_file(dir.file("profile.log"));
    EXPECT_NE(text.find("Time lost on profile: 0\nall: 100.00%[100.00]. time: 0.02\n  Worker: 100.00%. time: 0.02. "
                        "n: 1. average: 20.00\n"),
              std::string::npos)
        << text;
}

// The report replaces an older one whole, and a link at its name is replaced, never written
// through.
TEST_F(Profiler, TheReportIsMadeAnewNeverThroughALink)
{
    spend("Linked", 10);
    for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        test_support::TempDir dir;
        test_support::PlantedLinks links(dir.file("victims"));
        links.plant(dir.file("profile.log"), kind);
        {
            test_support::CurrentFolder current(dir.path());
            velto::profile_report(1.0f);
        }
        EXPECT_TRUE(links.untouched());
        EXPECT_FALSE(std::filesystem::is_symlink(dir.file("profile.log")));
        EXPECT_NE(test_support::read_file(dir.file("profile.log")).find("  Linked: 100.00%"), std::string::npos);
    }
}

// A current folder that takes no "profile.log" sends the report to the fallback folder.
TEST_F(Profiler, TheReportFallsBackWhenTheCurrentFolderRefusesIt)
{
    spend("Refused", 10);
    test_support::TempDir current, data;
    std::filesystem::create_directories(current.file("profile.log"));  // a folder: no file opens there
    const char* old_data = std::getenv("XDG_DATA_HOME");
    const std::string saved = old_data ? old_data : "";
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(current.path().c_str()), 0);
    velto::profile_report(1.0f);
    ASSERT_EQ(chdir(previous), 0);
    free(previous);
    if (old_data)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    const std::string text = test_support::read_file(data.file("Veltomark/Petalines/profile.log"));
    EXPECT_NE(text.find("  Refused: 100.00%. time: 0.01. n: 1. average: 10.00\n"), std::string::npos) << text;
}

}  // namespace
