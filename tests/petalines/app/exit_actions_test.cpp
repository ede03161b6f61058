// The exit actions: the web addresses of the shortcuts beside the program are opened in their
// order; programs, other addresses and headless runs open nothing.
#include "petalines/app/start_up.h"
#include "platform/win32/shell/shell_execute.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary folder with shell opens recorded rather than performed; the
// destructor restores both the folder and the handler.
class ExitActionsTest : public ::testing::Test {
protected:
    ExitActionsTest() : saved_(fs::current_path())
    {
        fs::current_path(dir_.path());
        // The recorder reports every open as successful.
        platform::set_shell_open_handler([this](const std::string& what) {
            opened.push_back(what);
            return true;
        });
    }
    ~ExitActionsTest() override
    {
        platform::set_shell_open_handler({});
        fs::current_path(saved_);
    }
    void shortcut(const std::string& name, const std::string& address)
    {
        // Writes an internet-shortcut file whose only variable part is the URL line.
        test_support::write_file(dir_.file(name), "[InternetShortcut]\r\nURL=" + address + "\r\nIconIndex=0\r\n");
    }

    test_support::TempDir dir_;
    fs::path saved_;
    std::vector<std::string> opened;
};

// The play shortcut's address is opened before the home page's, and the program file in
// `fscommand` never reaches the open handler.
TEST_F(ExitActionsTest, BothShortcutsOpenInTheirOrderAndTheProgramIsNotStarted)
{
    shortcut("Homepage.url", "http://example.org/home");
    shortcut("play.url", "https://example.org/play?x=1");
    fs::create_directories(dir_.file("fscommand"));
    test_support::write_file(dir_.file("fscommand/wgame.exe"), "MZ");
    velto::petalines::run_exit_actions(false);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/play?x=1", "http://example.org/home"}));
}

TEST_F(ExitActionsTest, OnlyWebAddressesAreOpened)
{
    // Other schemes, paths, an address with a space and an empty value each open nothing.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "/bin/sh", "http://a b", "", "ftp://x"}) {
        opened.clear();
        shortcut("play.url", address);
        velto::petalines::run_exit_actions(false);
        EXPECT_TRUE(opened.empty()) << address;
    }
    // No address line at all.
    test_support::write_file(dir_.file("play.url"), "[InternetShortcut]\r\n");
    // A shortcut without a URL line opens nothing either.
    velto::petalines::run_exit_actions(false);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ExitActionsTest, NothingIsOpenedHeadlessOrWithoutShortcuts)
{
    velto::petalines::run_exit_actions(false);
    EXPECT_TRUE(opened.empty());
    shortcut("play.url", "https://example.org/play");
    // With the argument true nothing is opened, even though a valid shortcut exists.
    velto::petalines::run_exit_actions(true);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
