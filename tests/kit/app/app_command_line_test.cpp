/*
 * Tests for how TestApp turns a command line into its fields: numbered demo files, switches it
 * does not know, the quoted program path, plus URL opening, the product version and the crash
 * switch. The AppCommandLine fixture prepends a program path to each argument list, hands it to
 * the platform layer and calls ParseCommandLine, and its destructor resets the platform command
 * line. CommandLineApp records each parameter passed on to the application as name=value and
 * answers with accept_own.
 */
#include "kit/app/app_test_fixture.h"
#include "platform/folders.h"
#include "platform/win32/process/command_line.h"
#include "platform/win32/process/version_info.h"
#include "platform/win32/shell/shell_execute.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace {

class CommandLineApp : public app_test::TestApp {
public:
    bool HandleAppCmdLineParam(const std::string& name, const std::string& value) override
    {
        seen.push_back(name + "=" + value);
        // The answer decides whether the parser treats the parameter as known.
        return accept_own;
    }
    std::vector<std::string> seen;
    bool accept_own = true;
};

class AppCommandLine : public ::testing::Test {
protected:
    AppCommandLine()
    {
        app_test::use_temporary_user_data();
        // Relative demo file names are placed under this folder, as the expected names below show.
        app.mAppDataFolder = "/data/Veltomark/Game/";
        // Starts true so a test can show that -play turns recording off.
        app.mRecordingDemo = true;
    }
    ~AppCommandLine() override
    {
        platform::reset_command_line();
        // The folders the switches named went with their tests: nothing is saved into them now.
        app.mRecordingDemo = false;
    }
    void parse(const std::vector<std::string>& args)
    {
        // The program path comes first, like argv[0], and the parser does not treat it as a
        // switch.
        std::vector<std::string> line{"/opt/game/petalines"};
        line.insert(line.end(), args.begin(), args.end());
        platform::set_command_line(line);
        app.ParseCommandLine();
    }
    CommandLineApp app;
};

TEST_F(AppCommandLine, SwitchesSetTheirFields)
{
    // -changedir keeps its space because each argument arrives whole, and "mine" reaches the
    // handler with the value "abc", the later equals signs gone.
    parse({"-play", "-demofile=x.dmo", "-screensaver", "-changedir=/srv/game dir", "mine=a=b=c"});
    EXPECT_TRUE(app.mCmdLineParsed);
    EXPECT_TRUE(app.mPlayingDemo);
    EXPECT_FALSE(app.mRecordingDemo);
    EXPECT_EQ(app.mDemoFileName, "/data/Veltomark/Game/x.dmo");
    EXPECT_TRUE(app.mIsScreenSaver);
    EXPECT_EQ(app.mProgramFolder, "/srv/game dir");
    EXPECT_EQ(app.seen, (std::vector<std::string>{"mine=abc"}));  // everything else goes to the application
}

TEST_F(AppCommandLine, DemoFileNamesThatAreAbsoluteStayAsTheyAre)
{
    const struct {
        const char* value;
        const char* file;
    } cases[] = {
        {"C:\\demos\\a.dmo", "C:\\demos\\a.dmo"},
        {"/tmp/a.dmo", "/tmp/a.dmo"},
        {"my demo.dmo", "/data/Veltomark/Game/my demo.dmo"},
    };
    for (const auto& c : cases) {
        parse({std::string("-demofile=") + c.value});
        EXPECT_EQ(app.mDemoFileName, c.file);
    }
    parse({"-record"});
    EXPECT_TRUE(app.mRecordingDemo);
    EXPECT_FALSE(app.mPlayingDemo);
}

TEST_F(AppCommandLine, NumberedDemos)
{
    test_support::TempDir dir;
    app.mDemoNumberPrefix = dir.file("demo");
    for (int n : {2, 3, 4, 5, 6})
        test_support::write_file(dir.file("demo" + std::to_string(n) + ".dmo"), "x");

    parse({"-playnum=2"});
    // Files demo2 to demo6 exist, so the largest is 6 and -playnum=2 picks 6 - (2 - 1) = 5.
    EXPECT_EQ(app.mDemoFileName, dir.file("demo5.dmo"));  // largest minus (K - 1), no folder added
    EXPECT_TRUE(app.mPlayingDemo);
    parse({"-playnum=0"});
    EXPECT_EQ(app.mDemoFileName, dir.file("demo6.dmo"));
    parse({"-playnum=6"});
    // 6 - (6 - 1) = 1, built by the rule even though demo1.dmo is absent.
    EXPECT_EQ(app.mDemoFileName, dir.file("demo1.dmo"));  // named by the rule, though not there
    // Further back than demo 1 there is no numbered demo: the program says so and ends.
    EXPECT_EXIT(parse({"-playnum=9"}), ::testing::ExitedWithCode(1),
                "Demo file not found: there is no numbered demo 9 back from number 6");

    parse({"-recnum=5"});
    // Recording takes the next number past the largest, 6 + 1 = 7.
    EXPECT_EQ(app.mDemoFileName, dir.file("demo7.dmo"));
    EXPECT_TRUE(app.mRecordingDemo);
    EXPECT_FALSE(app.mPlayingDemo);
    EXPECT_FALSE(std::filesystem::exists(dir.file("demo2.dmo")));  // five kept: the oldest went
    parse({"-recnum=9"});
    EXPECT_TRUE(std::filesystem::exists(dir.file("demo3.dmo")));  // fewer than nine: nothing deleted
}

// Without a prefix of their own, numbered demos are found, deleted and written in the
// application-data folder, whatever the current folder holds.
TEST_F(AppCommandLine, NumberedDemosLiveInTheApplicationDataFolder)
{
    test_support::TempDir data, current;
    app.mAppDataFolder = data.path().string() + "/";
    app.mDemoNumberPrefix.clear();
    for (int n = 1; n <= 5; ++n)
        test_support::write_file(data.file(std::to_string(n) + ".dmo"), "x");
    test_support::write_file(current.file("9.dmo"), "x");
    // getcwd with a null buffer allocates the string, which is why it is freed once the folder is
    // restored.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(current.path().c_str()), 0);

    parse({"-recnum=3"});
    EXPECT_EQ(app.mDemoFileName, data.file("6.dmo"));
    EXPECT_FALSE(std::filesystem::exists(data.file("1.dmo")));
    EXPECT_TRUE(std::filesystem::exists(data.file("2.dmo")));
    EXPECT_TRUE(std::filesystem::exists(current.file("9.dmo")));
    parse({"-playnum=2"});
    EXPECT_EQ(app.mDemoFileName, data.file("4.dmo"));

    ASSERT_EQ(chdir(previous), 0);
    free(previous);
    test_support::TempDir empty;
    app.mAppDataFolder = empty.path().string() + "/";
    parse({"-recnum=3"});
    // An empty data folder has no numbered demos, so recording starts at 1.
    EXPECT_EQ(app.mDemoFileName, empty.file("1.dmo"));
}

TEST_F(AppCommandLine, AQuotedProgramPathWithoutItsEndParsesNothing)
{
    platform::set_command_line({"x"});
    const std::string unterminated = "\"/opt/my game/petalines -play";
    // The raw text opens a quote that never closes, so nothing after the program path is parsed,
    // yet the parse still counts as done.
    platform::set_command_line_text(unterminated);
    app.ParseCommandLine();
    EXPECT_TRUE(app.mCmdLineParsed);
    EXPECT_FALSE(app.mPlayingDemo);
    EXPECT_TRUE(app.seen.empty());
}

TEST(CommandLineRefusal, AnUnknownParameterIsRefusedAndEndsTheProgram)
{
    app_test::use_temporary_user_data();
    EXPECT_EXIT(
        {
            app_test::TestApp app;
            platform::set_command_line({"petalines", "-foo=1"});
            app.ParseCommandLine();
        },
        ::testing::ExitedWithCode(0), "Invalid command line parameter: -foo");
}

TEST(OpenUrl, ASecondRequestForThePendingUrlIsIgnored)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    std::vector<std::string> opened;
    bool accept = true;
    platform::set_shell_open_handler([&](const std::string& url) {
        opened.push_back(url);
        return accept;
    });
    app.clock->now = 4242;
    EXPECT_TRUE(app.OpenUrl("https://example.org/", true));
    // The same URL while its open is still pending returns true without calling the handler again.
    EXPECT_TRUE(app.OpenUrl("https://example.org/", false));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(app.mIsOpeningURL);
    EXPECT_TRUE(app.mShutdownOnURLOpen);
    EXPECT_EQ(app.mOpeningURLTime, 4242u);

    EXPECT_TRUE(app.OpenUrl("https://example.org/other", false));
    EXPECT_EQ(opened.size(), 2u);
    app.UrlOpenSucceeded("https://example.org/other");
    EXPECT_FALSE(app.mIsOpeningURL);
    EXPECT_FALSE(app.mShutdown);  // not asked to close after this one

    accept = false;
    EXPECT_FALSE(app.OpenUrl("https://example.org/refused", true));
    EXPECT_FALSE(app.mIsOpeningURL);  // failed at once
    platform::set_shell_open_handler({});
}

TEST(OpenUrl, ClosingAfterTheUrlOpened)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    platform::set_shell_open_handler([](const std::string&) { return true; });
    ASSERT_TRUE(app.OpenUrl("https://example.org/", true));
    app.UrlOpenSucceeded("https://example.org/");
    EXPECT_TRUE(app.mShutdown);
    platform::set_shell_open_handler({});
}

TEST(ProductVersion, ComesFromTheBuildForOurExecutable)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    // Unreadable or missing version data gives an empty string rather than an error.
    EXPECT_EQ(app.GetProductVersion(platform::module_path()), platform::build_product_version());
    EXPECT_EQ(app.mProductVersion, platform::build_product_version());
    EXPECT_EQ(app.GetProductVersion("/bin/sh"), "");
    EXPECT_EQ(app.GetProductVersion("/no/such/file"), "");
}

}  // namespace

namespace {

TEST(CommandLineCrash, TheCrashSwitchRaisesAnAccessViolation)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;  // the crash report goes into the current folder
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0)
                std::exit(1);
            app_test::TestApp app;
            platform::set_command_line({"petalines", "-crash"});
            app.ParseCommandLine();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

}  // namespace
