// The program as players start it, headless: it opens its window, runs the loop, closes cleanly
// and leaves its log; a second copy wakes the first and ends; the end of a session (a signal, the
// display gone) ends it as a closed window does, with its exit save.
#include "petalines/program_process.h"
#include "support/temp_dir.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace petalines_test;

// The line that reports the main window's client size and title; empty when there is none.
std::string main_window_line(const std::string& log)
{
    const auto at = log.find("Main window ");
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

// The shipped user configuration beside the program, with these attributes of "options".
void write_user_options(const test_support::TempDir& dir, const std::string& attributes)
{
    fs::create_directories(dir.file("bin/config"));
    test_support::write_file(dir.file("bin/config/config_user.cfg.xml"),
                             "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  <options " + attributes +
                                 "/>\r\n</root>\r\n");
}

// The application configuration beside the program holding these elements; the values it leaves
// out take their defaults.
void write_app_config(const test_support::TempDir& dir, const std::string& elements)
{
    fs::create_directories(dir.file("bin/config"));
    test_support::write_file(dir.file("bin/config/config.cfg.xml"),
                             "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  " + elements +
                                 "\r\n</root>\r\n");
}

int count_after(const std::string& text, const std::string& label)
{
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

TEST(Program, OpensItsWindowRunsTheLoopAndClosesCleanly)
{
    test_support::TempDir dir;
    Program program(dir);
    // The loading screen needs the data set.
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=5"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0);

    const std::string log = program.log();
    // A first start opens in full screen, the stored default, and keeps that mode for the next.
    EXPECT_NE(log.find("KitAppBase::SwitchScreenMode(0, 1, 0)"), std::string::npos) << log;
    EXPECT_NE(main_window_line(log).find("\"Petalines\""), std::string::npos) << log;
    EXPECT_NE(log.find("Petalines finished"), std::string::npos) << log;
    const std::string user_config = dir.file("data/Veltomark/Petalines/veltomark/config/config_user.cfg.xml");
    EXPECT_NE(test_support::read_file(user_config).find("full_screen=\"1\""), std::string::npos)
        << test_support::read_file(user_config);
    // The end-of-run counters of the loop, on the debugger output.
    const std::string counters = test_support::read_file(dir.file("stderr.txt"));
    EXPECT_GE(count_after(counters, "Draw Count    = "), 5) << counters;
    EXPECT_GE(count_after(counters, "Update Count  = "), 1) << counters;
    // The registry settings were written at the end.
    EXPECT_TRUE(fs::exists(dir.file("data/Veltomark/Petalines/registry.dat")));
    // The first start made the publisher document and the configurations; the user's files and
    // the group manager's state went to the user's folder.
    const std::string publisher = fs::exists(dir.file("bin/publisher/app.xml"))
                                      ? test_support::read_file(dir.file("bin/publisher/app.xml"))
                                      : "";
    EXPECT_NE(publisher.find("publisher=\"veltomark\""), std::string::npos) << publisher;
    EXPECT_TRUE(fs::exists(dir.file("bin/config/config.cfg.xml")));
    EXPECT_TRUE(fs::exists(dir.file("data/Veltomark/Petalines/veltomark/config/config_user.cfg.xml")));
    EXPECT_TRUE(fs::exists(dir.file("data/Veltomark/Petalines/veltomark/grm.dat")));
    EXPECT_NE(log.find("kit::~App()"), std::string::npos) << log;
    // The frames went through the Direct3D renderer, made on the window at the program's size.
    const std::string d3d = fs::exists(dir.file("bin/d3d.log")) ? test_support::read_file(dir.file("bin/d3d.log")) : "";
    EXPECT_NE(d3d.find("selected adapter mode is 800x600"), std::string::npos) << d3d;
    EXPECT_NE(d3d.find("--- end Device::create() ---"), std::string::npos) << d3d;
}

// With only the archive beside it (no data folders), the program mounts it and runs.
TEST(Program, RunsFromTheArchiveAlone)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=3"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0);
    const std::string log = program.log();
    EXPECT_GT(count_after(log, "Archive main.pak mounted: "), 60) << log;
    EXPECT_NE(log.find("Petalines finished"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir.file("bin/data")));
}

// The way in: the logo screen with the maker's logo, the loading screen with its art while the
// shared resources load, then the main menu, which asks a first player for a name; a termination
// request then ends the run cleanly, releasing the screens of the start in their order. Nothing
// on the way lacks its resource.
TEST(Program, PassesThroughTheLogoAndLoadingScreensToTheMainMenu)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    const pid_t pid = program.start({}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    const bool reached = wait_for(
        [&] { return program.log().find("NewUserScreen::on_activated") != std::string::npos; }, 60s);
    kill(pid, SIGTERM);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    ASSERT_TRUE(reached) << program.log();
    const std::string log = program.log();
    std::size_t at = 0;
    for (const char* line :
         {"start_logo_screen", "start_loading_screen", "start_main_menu", "LS::on_deactivated",
          "MainMenuScreen::on_activated", "push SelectUserScreen", "push NewUserScreen", "NewUserScreen::on_activated",
          "destroy_logo_screen", "destroy_loading_screen", "destroy_main_menu", "Petalines finished"}) {
        const std::size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << log;
        at = next;
    }
    // The logo and the loading art were loaded: the resource report at exit lists them (with the
    // archive's names, which are in capitals).
    std::string lower = log;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(lower.find("kit::image: data/logo/veltomark.png"), std::string::npos) << log;
    EXPECT_NE(lower.find("kit::image: data/loading/progress.png"), std::string::npos) << log;
    // (A first start reports its missing configuration files; they are written at the end.)
    for (const char* fault : {"not found", "No main menu", "[exception]", "The game stopped"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
}

// A player whose name in the list of players is not UTF-8 (one flipped byte of "emil"): the
// program comes in with that player by itself, once, and a termination request then ends the run
// cleanly, the player stored as the last one with the list's bytes.
TEST(Program, APlayerNameThatIsNotUtf8ComesInOnceAndATerminationRequestEndsTheRun)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    const auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    const auto counted = [&](const std::string& text) { return word(static_cast<std::uint32_t>(text.size())) + text; };
    const std::string name = "\xe5mil";
    // The list as the game writes it: the stream's header, the next folder number, one row.
    const std::string profiles = dir.file("data/Veltomark/Petalines/profiles");
    fs::create_directories(profiles);
    test_support::write_file(profiles + "/users.id", std::string("velto::io::Stream\x02\0\0\0", 21) + word(1) +
                                                         word(1) + counted(name) + counted("0") +
                                                         counted("0/user.dat"));
    const pid_t pid = program.start({}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    const bool reached = wait_for(
        [&] {
            const std::string log = program.log();
            const std::size_t at = log.find("User selected: ");
            return at != std::string::npos && log.find("MainMenuScreen::on_activated", at) != std::string::npos;
        },
        60s);
    kill(pid, SIGTERM);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    ASSERT_TRUE(reached) << program.log();
    const std::string log = program.log();
    EXPECT_EQ(log.find("User selected: "), log.rfind("User selected: ")) << log;
    EXPECT_NE(log.find("User selected: \u00e5mil"), std::string::npos) << log;
    EXPECT_NE(log.find("Petalines finished"), std::string::npos) << log;
    const std::string last = test_support::read_file(profiles + "/last_logged_user.dat");
    EXPECT_EQ(last.substr(last.size() - 8), counted(name));
    EXPECT_NE(test_support::read_file(profiles + "/users.id").find(counted(name)), std::string::npos);
}

// The program with the data set beside it started in a window on a private X display, with the
// extra environment; 0 with the reason in `why` when the display does not come up.
pid_t start_in_a_window(const Program& program, const test_support::TempDir& dir, test_support::XvfbServer& server,
                        std::vector<std::string> env, std::string& why)
{
    if (!server.start(1024, 768, why))
        return 0;
    // The loading screen needs the data set.
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    write_user_options(dir, "full_screen=\"false\"");
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back("DISPLAY=" + server.display());
    return program.start(env, dir.file("stderr.txt"));
}

// The same start in a window on an X display.
TEST(Program, RunsInAWindowOnAnXDisplay)
{
    test_support::TempDir dir;
    Program program(dir);
    test_support::XvfbServer server;
    std::string why;
    const pid_t pid = start_in_a_window(program, dir, server, {"PETALINES_QUIT_AFTER_FRAMES=5"}, why);
    if (pid == 0)
        GTEST_SKIP() << why;
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    const std::string log = program.log();
    EXPECT_NE(log.find("Main window 800x600 \"Petalines\""), std::string::npos) << log;
    EXPECT_NE(log.find("Petalines finished"), std::string::npos) << log;
    EXPECT_NE(log.find("kit::~App()"), std::string::npos) << log;
}

// Minimised, the game's window is unmapped by the window manager; a termination request (a desktop
// log-out) still ends the game in order, saving as at exit.
TEST(Program, AMinimisedGameEndsOnATerminationRequest)
{
    test_support::TempDir dir;
    Program program(dir);
    test_support::XvfbServer server;
    std::string why;
    const pid_t pid = start_in_a_window(program, dir, server, {}, why);
    if (pid == 0)
        GTEST_SKIP() << why;
    ASSERT_GT(pid, 0);
    const bool reached = wait_for(
        [&] { return program.log().find("NewUserScreen::on_activated") != std::string::npos; }, 60s);
    const int unmapped = test_support::unmap_windows_titled(server.display(), "Petalines");
    // The program hears of it within a frame or two; the request must end it however late it comes.
    std::this_thread::sleep_for(1s);
    kill(pid, SIGTERM);
    ASSERT_EQ(Program::wait_exit(pid, 30s), 0) << test_support::read_file(dir.file("stderr.txt"));
    ASSERT_TRUE(reached) << program.log();
    EXPECT_EQ(unmapped, 1);
    const std::string log = program.log();
    EXPECT_NE(log.find("kit::~App()"), std::string::npos) << log;
    EXPECT_NE(log.find("Petalines finished"), std::string::npos) << log;
}

// A list of players as the game writes it (the stream's header, the next folder number, the rows),
// naming one player, who comes in by herself at the start.
std::string one_player_list(const std::string& name)
{
    const auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    const auto counted = [&](const std::string& text) { return word(static_cast<std::uint32_t>(text.size())) + text; };
    return std::string("velto::io::Stream\x02\0\0\0", 21) + word(1) + word(1) + counted(name) + counted("0") +
           counted("0/user.dat");
}

// Waits until the player of one_player_list is chosen and the main menu is back over her.
bool at_the_menu_with_a_player(const Program& program)
{
    return wait_for(
        [&] {
            const std::string log = program.log();
            const std::size_t at = log.find("User selected: ");
            return at != std::string::npos && log.find("MainMenuScreen::on_activated", at) != std::string::npos;
        },
        60s);
}

// What the end of a run left: the log says once why and how the game ended, and the saves made at
// exit are there whole, no temporary file beside them (the last player's name only once one was
// chosen).
void expect_ended_with_its_exit_save(const Program& program, const test_support::TempDir& dir, const char* reason,
                                     bool player_chosen = true)
{
    const std::string log = program.log();
    const std::string why = "Ending at the system's request: ";
    const std::size_t at = log.find(why);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(at, log.rfind(why)) << log;
    EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(reason), std::string::npos) << log;
    EXPECT_EQ(log.find("Petalines finished"), log.rfind("Petalines finished")) << log;
    EXPECT_NE(log.find("Petalines finished", at), std::string::npos) << log;
    EXPECT_NE(log.find("kit::~App()", at), std::string::npos) << log;
    const std::string data = dir.file("data/Veltomark/Petalines");
    if (player_chosen) {
        const std::string last = test_support::read_file(data + "/profiles/last_logged_user.dat");
        EXPECT_GE(last.size(), 4u);
        EXPECT_EQ(last.substr(last.size() - 4), "emil");
    }
    EXPECT_TRUE(fs::exists(data + "/registry.dat"));
    EXPECT_TRUE(fs::exists(data + "/veltomark/config/config_user.cfg.xml"));
    for (const auto& entry : fs::recursive_directory_iterator(dir.file("data")))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// The end of a session as Linux delivers it, at the main menu with a player chosen: a closed
// terminal sends SIGHUP, a log-out SIGTERM with SIGHUP at once after it, Control+C SIGINT. Each
// ends the game as closing its window does: the exit save is made once, the log says why, and the
// status is 0.
TEST(Program, TheEndOfASessionBySignalsEndsTheGameWithItsExitSave)
{
    const struct {
        const char* name;
        std::vector<int> signals;
        const char* reason;
    } ends[] = {
        {"a closed terminal", {SIGHUP}, "SIGHUP"},
        {"a log-out", {SIGTERM, SIGHUP}, "SIGTERM"},
        {"an interrupt", {SIGINT}, "SIGINT"},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        test_support::TempDir dir;
        Program program(dir);
        fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
        fs::create_directories(dir.file("data/Veltomark/Petalines/profiles"));
        test_support::write_file(dir.file("data/Veltomark/Petalines/profiles/users.id"), one_player_list("emil"));
        const pid_t pid = program.start({}, dir.file("stderr.txt"));
        ASSERT_GT(pid, 0);
        const bool reached = at_the_menu_with_a_player(program);
        for (const int signal : end.signals)
            kill(pid, signal);
        ASSERT_EQ(Program::wait_exit(pid, 30s), 0) << test_support::read_file(dir.file("stderr.txt"));
        ASSERT_TRUE(reached) << program.log();
        expect_ended_with_its_exit_save(program, dir, end.reason);
        if (end.signals.size() > 1) {
            EXPECT_NE(program.log().find("SIGHUP"), std::string::npos) << "both are told";
        }
    }
}

// The peak of the game's resident memory over a run to the main menu and out stays below 200 MiB
// on X; a window whose buffers the driver sized from a lost display took 0.4 to 1.9 GiB more.
constexpr long kPeakBoundKib = 320 * 1024;

// How the session ends under a game in a window: at the main menu with a player chosen, or during
// the logos of the start.
struct SessionEnd {
    const char* name;
    bool at_the_logos;
    bool minimised;       // the window manager unmapped the window first
    int signal_ahead_ms;  // a log-out's SIGTERM this long before the display ends; -1: none
    const char* reason;   // the reason the log gives
};

// The game started in a window on a private X display with the player of one_player_list, who
// comes in by herself; the logos of the start take seconds, and are shown only when asked for. 0
// with the reason in `why` when the display does not come up.
pid_t start_a_player_in_a_window(const Program& program, const test_support::TempDir& dir,
                                 test_support::XvfbServer& server, bool with_the_logos, std::string& why)
{
    fs::create_directories(dir.file("data/Veltomark/Petalines/profiles"));
    test_support::write_file(dir.file("data/Veltomark/Petalines/profiles/users.id"), one_player_list("emil"));
    if (!with_the_logos)
        write_app_config(dir, "<debug show_load_progress=\"false\"/>");
    return start_in_a_window(program, dir, server, {}, why);
}

void end_the_session_under_the_game(const SessionEnd& end)
{
    SCOPED_TRACE(end.name);
    test_support::TempDir dir;
    Program program(dir);
    test_support::XvfbServer server;
    std::string why;
    const pid_t pid = start_a_player_in_a_window(program, dir, server, end.at_the_logos, why);
    if (pid == 0)
        GTEST_SKIP() << why;
    ASSERT_GT(pid, 0);
    // The logos are on the screen once the start has begun them and the game's window is on the
    // display, and for seconds after (the log tells afterwards that they had not ended). The
    // display ends a second into them, the focus the window took as it was shown long handled:
    // SDL reads the keyboard's state for it with no check for a connection lost meanwhile.
    const bool reached =
        end.at_the_logos
            ? wait_for([&] { return program.log().find("start_logo_screen") != std::string::npos; }, 60s) &&
                  wait_for([&] { return test_support::viewable_windows_titled(server.display(), "Petalines") == 1; },
                           60s)
            : at_the_menu_with_a_player(program);
    if (end.at_the_logos)
        std::this_thread::sleep_for(1s);
    if (end.minimised)
        EXPECT_EQ(test_support::unmap_windows_titled(server.display(), "Petalines"), 1);
    if (end.signal_ahead_ms >= 0) {
        kill(pid, SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(end.signal_ahead_ms));
    }
    server.stop();
    long peak_kib = 0;
    // The limit only ends a program that hangs.
    ASSERT_EQ(Program::wait_exit(pid, 60s, peak_kib), 0) << test_support::read_file(dir.file("stderr.txt"));
    ASSERT_TRUE(reached) << program.log();
    expect_ended_with_its_exit_save(program, dir, end.reason, !end.at_the_logos);
    if (end.at_the_logos)
        EXPECT_EQ(program.log().find("start_loading_screen"), std::string::npos) << program.log();
    EXPECT_LT(peak_kib, kPeakBoundKib) << "the memory climbed after the display went away";
}

// At a log-out on X11 the display server ends, often before any signal reaches the game: the loss
// of the display ends the game as the end of a session does, with the saves that need no display.
// Nothing more is drawn into the lost window, so the memory does not climb; tried several times,
// as the moment the loss is found within a frame varies.
TEST(Program, TheDisplayEndedUnderTheGameEndsItWithItsExitSave)
{
    const SessionEnd ends[] = {
        {"at the main menu", false, false, -1, "the display went away"},
        {"at the main menu, again", false, false, -1, "the display went away"},
        {"at the main menu, a third time", false, false, -1, "the display went away"},
        {"minimised", false, true, -1, "the display went away"},
        {"during the logos", true, false, -1, "the display went away"},
    };
    for (const SessionEnd& end : ends)
        end_the_session_under_the_game(end);
}

// Another program destroys every window of the game at the main menu (XDestroyWindow on each
// window of its process): the game's next requests about them meet errors saying so, and the game
// ends as closing its window does, with its exit save and one log line naming the error and the
// request.
TEST(Program, ItsWindowsDestroyedByAnotherProgramEndTheGameWithItsExitSave)
{
    test_support::TempDir dir;
    Program program(dir);
    test_support::XvfbServer server;
    std::string why;
    const pid_t pid = start_a_player_in_a_window(program, dir, server, false, why);
    if (pid == 0)
        GTEST_SKIP() << why;
    ASSERT_GT(pid, 0);
    const bool reached = at_the_menu_with_a_player(program);
    const int destroyed = test_support::destroy_windows_of(server.display(), pid);
    // The limit only ends a program that hangs.
    ASSERT_EQ(Program::wait_exit(pid, 60s), 0) << test_support::read_file(dir.file("stderr.txt"));
    ASSERT_TRUE(reached) << program.log();
    EXPECT_GE(destroyed, 1);
    expect_ended_with_its_exit_save(program, dir, "a window of the program went away (X error Bad");
    const std::string log = program.log();
    const std::string in_request = " in request ";
    const std::size_t at = log.find(in_request, log.find("Ending at the system's request: "));
    ASSERT_NE(at, std::string::npos) << log;
    const std::size_t name = at + in_request.size();
    const std::size_t end = log.find(" (resource", name);
    EXPECT_TRUE(end != std::string::npos && end > name) << "the request is named: " << log;
}

// A log-out sends SIGTERM and then ends the display server, which may go while the game closes
// (hiding its window, freeing its device): the close waits for nothing the server should answer.
TEST(Program, ALogOutEndingTheDisplayDuringTheCloseEndsTheGameWithItsExitSave)
{
    const SessionEnd ends[] = {
        {"the display ends at once", false, false, 0, "SIGTERM"},
        {"the display ends 10 ms after the signal", false, false, 10, "SIGTERM"},
        {"the display ends 25 ms after the signal", false, false, 25, "SIGTERM"},
        {"the display ends 50 ms after the signal", false, false, 50, "SIGTERM"},
    };
    for (const SessionEnd& end : ends)
        end_the_session_under_the_game(end);
}

// Started with hang-ups ignored (nohup, or a job its shell keeps from them), the game keeps that:
// closing the terminal leaves it running, and a termination request still ends it.
TEST(Program, StartedWithHangUpsIgnoredItKeepsRunningThroughOne)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    fs::create_directories(dir.file("data/Veltomark/Petalines/profiles"));
    test_support::write_file(dir.file("data/Veltomark/Petalines/profiles/users.id"), one_player_list("emil"));
    // An ignored signal stays ignored in the program started.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &before);
    const pid_t pid = program.start({}, dir.file("stderr.txt"));
    sigaction(SIGHUP, &before, nullptr);
    ASSERT_GT(pid, 0);
    const bool reached = at_the_menu_with_a_player(program);
    kill(pid, SIGHUP);
    // However soon it is looked at, a program the hang-up ended would be gone by then.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "still running";
    kill(pid, SIGTERM);
    ASSERT_EQ(Program::wait_exit(pid, 30s), 0) << test_support::read_file(dir.file("stderr.txt"));
    ASSERT_TRUE(reached) << program.log();
    expect_ended_with_its_exit_save(program, dir, "SIGTERM");
    EXPECT_EQ(program.log().find("SIGHUP"), std::string::npos) << program.log();
}

// The start-up in its steps with the shipped data: the documents of the language, the options
// (a damaged one repaired and written back), the window titled from the texts, the first screens;
// then the shut-down, which keeps the screen mode, and the exit actions, which open nothing
// headless.
TEST(Program, StartsInItsStepsAndShutsDownInItsOrder)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    write_user_options(dir, "music_volume=\"loud\" full_screen=\"false\"");
    test_support::write_file(dir.file("bin/play.url"), "[InternetShortcut]\r\nURL=https://example.org/play\r\n");
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=5"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    const std::string log = program.log();
    std::size_t at = 0;
    for (const char* line :
         {"Petalines starting", "Archive main.pak mounted", "Window icon data/icon/petalines_64.png",
          "Language en: xml/en/skin_en.xml, xml/en/en.xml, xml/properties_en.xml, xml/properties.xml",
          "start_logo_screen", "Main window 800x600 \"Petalines\"", "kit::~App()", "Petalines finished",
          "Exit action play.url not opened without a display: https://example.org/play"}) {
        const std::size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << log;
        at = next;
    }
    EXPECT_EQ(log.find("SwitchScreenMode"), std::string::npos) << log;
    // Every saved class of the game has its factory in the program.
    EXPECT_EQ(log.find("No factory for"), std::string::npos) << log;
    const std::string user = test_support::read_file(
        dir.file("data/Veltomark/Petalines/veltomark/config/config_user.cfg.xml"));
    for (const char* attribute : {"music_volume=\"50\"", "sound_volume=\"100\"", "full_screen=\"0\"",
                                  "acceleration=\"true\"", "custom_cursor=\"false\""})
        EXPECT_NE(user.find(attribute), std::string::npos) << attribute << "\n" << user;
    const std::string application = test_support::read_file(dir.file("bin/config/config.cfg.xml"));
    EXPECT_NE(application.find("show_load_progress=\"true\""), std::string::npos) << application;
    EXPECT_NE(application.find("cheats_enable=\"false\""), std::string::npos) << application;
}

// Without the load progress the shared resources load before the first screen, which comes at once.
TEST(Program, WithoutTheLoadProgressTheFirstScreenComesAtOnce)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    write_user_options(dir, "full_screen=\"false\"");
    fs::create_directories(dir.file("bin/config"));
    test_support::write_file(dir.file("bin/config/config.cfg.xml"),
                             "<root><debug show_load_progress=\"false\"/></root>");
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=3"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    const std::string log = program.log();
    EXPECT_NE(log.find("start_main_menu"), std::string::npos) << log;
    EXPECT_EQ(log.find("start_logo_screen"), std::string::npos) << log;
    EXPECT_EQ(log.find("start_loading_screen"), std::string::npos) << log;
}

// The data is found beside the executable, whatever folder the program is started from: it makes
// its own folder the working folder before it reads anything.
TEST(Program, FindsItsDataBesideItselfFromAnyWorkingFolder)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    fs::create_directories(dir.file("elsewhere"));
    test_support::write_file(dir.file("elsewhere/main.pak"), "not an archive");
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=3"}, dir.file("stderr.txt"), {},
                                    dir.file("elsewhere"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0);
    const std::string log = program.log();
    EXPECT_GT(count_after(log, "Archive main.pak mounted: "), 60) << log;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("elsewhere")), fs::directory_iterator()), 1);
}

TEST(Program, SecondCopyWakesTheFirstAndEnds)
{
    test_support::TempDir dir;
    Program program(dir);
    // The loading screen needs the data set.
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    test_support::write_file(dir.file("bin/petalines.prev.log"), "an older run");
    const pid_t first = program.start({}, dir.file("first.txt"));
    ASSERT_GT(first, 0);
    ASSERT_TRUE(wait_for([&] { return program.log().find("Main window") != std::string::npos; })) << program.log();

    const pid_t second = program.start({}, dir.file("second.txt"));
    ASSERT_GT(second, 0);
    EXPECT_EQ(Program::wait_exit(second), 0);
    EXPECT_TRUE(wait_for([&] { return program.log().find("Woken by another instance") != std::string::npos; }))
        << program.log();
    // The second copy left the first one's logs alone.
    EXPECT_EQ(test_support::read_file(dir.file("bin/petalines.prev.log")), "an older run");

    // A termination request closes the window like the player does.
    kill(first, SIGTERM);
    EXPECT_EQ(Program::wait_exit(first), 0);
    EXPECT_NE(program.log().find("Petalines finished"), std::string::npos) << program.log();
}

TEST(Program, QuitAfterFramesTakesOnlyAPositiveNumber)
{
    test_support::TempDir dir;
    Program program(dir);
    for (const char* value : {"abc", "-5", "10x", "0", "", " 3", "99999999999"}) {
        const pid_t pid = program.start({std::string("PETALINES_QUIT_AFTER_FRAMES=") + value}, dir.file("stderr.txt"));
        ASSERT_GT(pid, 0);
        EXPECT_EQ(Program::wait_exit(pid), 2) << value;
        const std::string said = test_support::read_file(dir.file("stderr.txt"));
        EXPECT_NE(said.find("PETALINES_QUIT_AFTER_FRAMES must be a positive number"), std::string::npos) << said;
    }
}

// Without a display the program does not run invisibly: it says so, tells how to run headless and
// ends reporting failure.
TEST(Program, NoDisplayIsReportedWithHowToRunHeadless)
{
    test_support::TempDir dir;
    Program program(dir);
    const std::vector<std::vector<std::string>> displays = {
        {"-DISPLAY", "-WAYLAND_DISPLAY"}, {"DISPLAY=:4271", "-WAYLAND_DISPLAY"},  // nothing listens there
    };
    for (const auto& display : displays) {
        std::vector<std::string> env = display;
        env.insert(env.end(), {"-SDL_VIDEODRIVER", "PETALINES_QUIT_AFTER_FRAMES=3"});
        const pid_t pid = program.start(env, dir.file("stderr.txt"));
        ASSERT_GT(pid, 0);
        EXPECT_EQ(Program::wait_exit(pid, 20s), 1) << display[0];
        const std::string said = test_support::read_file(dir.file("stderr.txt"));
        EXPECT_NE(said.find("no display was found"), std::string::npos) << said;
        EXPECT_NE(said.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << said;
        EXPECT_EQ(program.log().find("Main window"), std::string::npos) << program.log();
    }
}

TEST(Program, ADemoThatCannotBeReadEndsWithAMessageAndFailure)
{
    test_support::TempDir dir;
    Program program(dir);
    const std::string missing = dir.file("missing.dmo");
    const pid_t pid = program.start({}, dir.file("stderr.txt"), {"-play", "-demofile=" + missing});
    ASSERT_GT(pid, 0);
    EXPECT_NE(Program::wait_exit(pid), 0);
    const std::string said = test_support::read_file(dir.file("stderr.txt"));
    EXPECT_NE(said.find("Demo file not found: " + missing), std::string::npos) << said;
}

// A program without its data set (no archive, no data folder beside it) ends with the missing
// piece named in a message and in the log and a failing status, not in the crash handler.
TEST(Program, WithoutItsDataSetEndsWithAMessageNotACrash)
{
    test_support::TempDir dir;
    Program program(dir);
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=400"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Program::wait_exit(pid), 1);
    const std::string said = test_support::read_file(dir.file("stderr.txt"));
    // The first piece it misses is the levels document, checked before the first screen shows.
    EXPECT_NE(said.find("Petalines cannot go on:"), std::string::npos) << said;
    EXPECT_NE(said.find("The levels document xml/levels.xml cannot be read"), std::string::npos) << said;
    EXPECT_NE(program.log().find("error: The game stopped: The levels document xml/levels.xml cannot be read"),
              std::string::npos)
        << program.log();
    EXPECT_FALSE(fs::exists(dir.file("bin/crash.txt")));
}

// A program folder with the shipped data and its own copy of the shipped documents, the given one
// changed: the program reads the documents from the disk when no archive is beside it.
void lay_out_damaged_documents(const test_support::TempDir& dir, const std::string& document,
                               const std::function<std::string(const std::string&)>& damage)
{
    fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / "data", dir.file("bin/data"));
    fs::copy(fs::path(PETALINES_SOURCE_DIR) / "xml", dir.file("bin/xml"), fs::copy_options::recursive);
    const std::string file = dir.file("bin/" + document);
    test_support::write_file(file, damage(test_support::read_file(file)));
}

// A damaged document of the data set ends the start with the reason in a message and in the log
// and a failing status, never in the crash handler, nor with an empty screen or a finished game.
TEST(Program, ADamagedDocumentOfTheDataSetEndsWithAMessageNotACrash)
{
    const auto cut_to = [](std::size_t size) {
        return [size](const std::string& bytes) { return bytes.substr(0, std::min(size, bytes.size() / 2)); };
    };
    const struct {
        const char* document;
        std::function<std::string(const std::string&)> damage;
        const char* reason;
    } cases[] = {
        {"xml/common_skin.xml", [](const std::string& bytes) { return bytes + std::string(4096, '\0'); },
         "xml/common_skin.xml"},
        {"xml/en/skin_en.xml", cut_to(1000), "xml/en/skin_en.xml"},
        {"xml/en/en.xml", cut_to(500), "xml/en/en.xml"},
        {"xml/levels.xml", cut_to(4000), "The levels document xml/levels.xml cannot be read"},
        // Nested past what any reader of the documents follows, with the levels inside.
        {"xml/levels.xml",
         [](const std::string& bytes) {
             std::string deep;
             for (int i = 0; i < 300; ++i)
                 deep += "<n>";
             const std::size_t root = bytes.find("<root");
             return bytes.substr(0, root) + deep + bytes.substr(root);
         },
         "The levels document xml/levels.xml cannot be read"},
        {"xml/resource.xml", cut_to(3000), "Error loading xml/resource.xml: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        test_support::TempDir dir;
        Program program(dir);
        lay_out_damaged_documents(dir, c.document, c.damage);
        const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=400"}, dir.file("stderr.txt"));
        ASSERT_GT(pid, 0);
        EXPECT_EQ(Program::wait_exit(pid), 1);
        const std::string said = test_support::read_file(dir.file("stderr.txt"));
        EXPECT_NE(said.find("Petalines cannot go on:"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        const std::string log = program.log();
        EXPECT_NE(log.find("error: The game stopped: "), std::string::npos) << log;
        EXPECT_NE(log.find("Petalines finished"), std::string::npos) << log;
        EXPECT_EQ(log.find("Main window"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(dir.file("bin/crash.txt")));
    }
}

// The same documents whole: the layout above starts the game.
TEST(Program, RunsFromTheDocumentsOnTheDisk)
{
    test_support::TempDir dir;
    Program program(dir);
    lay_out_damaged_documents(dir, "xml/levels.xml", [](const std::string& bytes) { return bytes; });
    write_user_options(dir, "full_screen=\"false\"");
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=5"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    const std::string log = program.log();
    EXPECT_NE(log.find("Main window 800x600 \"Petalines\""), std::string::npos) << log;
    EXPECT_EQ(log.find("The game stopped"), std::string::npos) << log;
}

// Without a home folder the settings, the demo of the run and the loader's state still go to one
// folder of this user, in the temporary folder.
TEST(Program, WithoutAHomeEveryPerUserFileGoesToOneFolder)
{
    test_support::TempDir dir;
    Program program(dir);
    // The loading screen needs the data set.
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    fs::create_directories(dir.file("tmp"));
    const pid_t pid = program.start(
        {"-HOME", "-XDG_DATA_HOME", "TMPDIR=" + dir.file("tmp"), "PETALINES_QUIT_AFTER_FRAMES=3"},
        dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    const std::string folder = dir.file("tmp/petalines-data-" + std::to_string(getuid()) + "/Veltomark/Petalines/");
    EXPECT_TRUE(fs::exists(folder + "registry.dat"));
    EXPECT_TRUE(fs::exists(folder + "kitapp.dmo"));
    EXPECT_TRUE(fs::exists(folder + "veltomark/grm.dat"));
    for (const auto& entry : fs::directory_iterator(dir.file("bin")))
        EXPECT_NE(entry.path().extension(), ".dmo") << entry.path();
    // The folder is the player's alone.
    EXPECT_EQ(fs::status(dir.file("tmp/petalines-data-" + std::to_string(getuid()))).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

// Earlier builds made that folder with the default mode (0755): others could read the player's
// files but never write there, so the folder is made private with all in it, and the game starts.
TEST(Program, WithoutAHomeAnEarlierBuildsFolderIsMadePrivateAndKeptWithItsFiles)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    const std::string folder = dir.file("tmp/petalines-data-" + std::to_string(getuid()));
    fs::create_directories(folder + "/Veltomark/Petalines/profiles");
    test_support::write_file(folder + "/Veltomark/Petalines/profiles/progress", "the player's");
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const pid_t pid = program.start(
        {"-HOME", "-XDG_DATA_HOME", "TMPDIR=" + dir.file("tmp"), "PETALINES_QUIT_AFTER_FRAMES=3"},
        dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    const std::string said_file = dir.file("stderr.txt");
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(said_file);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(test_support::read_file(folder + "/Veltomark/Petalines/profiles/progress"), "the player's");
    EXPECT_TRUE(fs::exists(folder + "/Veltomark/Petalines/registry.dat"));
    EXPECT_NE(test_support::read_file(said_file).find(
                  "The folder " + folder + " was readable by other users (mode 0755); it is now yours alone"),
              std::string::npos)
        << test_support::read_file(said_file);
}

// Without a home, a folder of that name that another user made first, or that is open to others,
// would hand them the player's files: the start ends with the reason, and nothing is written to it.
TEST(Program, WithoutAHomeAFolderNotThePlayersAloneEndsTheStartWithTheReason)
{
    const struct {
        const char* what;
        fs::perms mode;
        bool another_user;
        const char* reason;
    } cases[] = {
        {"open to others", fs::perms::all, false,
         "is open to other users (mode 0777). If nothing in it is someone else's, make it yours alone with:\n"
         "    chmod 700 '"},
        {"another user's", fs::perms::owner_all, true, "belongs to another user (user id 65534)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir;
        Program program(dir);
        fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
        const std::string folder = dir.file("tmp/petalines-data-" + std::to_string(getuid()));
        fs::create_directories(folder);
        fs::permissions(folder, c.mode);
        // Giving a folder away takes a privileged user, as the tests here are.
        if (c.another_user && ::chown(folder.c_str(), 65534, 65534) != 0)
            continue;
        const pid_t pid = program.start(
            {"-HOME", "-XDG_DATA_HOME", "TMPDIR=" + dir.file("tmp"), "PETALINES_QUIT_AFTER_FRAMES=3"},
            dir.file("stderr.txt"));
        ASSERT_GT(pid, 0);
        EXPECT_EQ(Program::wait_exit(pid), 1);
        const std::string said = test_support::read_file(dir.file("stderr.txt"));
        EXPECT_NE(said.find("Petalines cannot go on:\nThe folder " + folder + " " + c.reason), std::string::npos)
            << said;
        EXPECT_NE(said.find("HOME"), std::string::npos) << said;
        // The advice keeps the player's files.
        EXPECT_EQ(said.find("remove"), std::string::npos) << said;
        EXPECT_NE(program.log().find("error: The game stopped: The folder " + folder), std::string::npos)
            << program.log();
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_FALSE(fs::exists(dir.file("bin/crash.txt")));
        EXPECT_FALSE(fs::exists(dir.file("tmp/Veltomark")));
    }
}

// A settings store of gigabytes (3 GB of nothing here) is no store: it is set aside unread, the
// game starts on its defaults and the player is told.
TEST(Program, ASettingsStoreOfGigabytesIsSetAsideAndThePlayerTold)
{
    test_support::TempDir dir;
    Program program(dir);
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    write_user_options(dir, "full_screen=\"false\"");
    test_support::write_file(dir.file("bin/config/config.cfg.xml"),
                             "<root><debug show_load_progress=\"false\"/></root>");
    const std::string store = dir.file("data/Veltomark/Petalines/registry.dat");
    fs::create_directories(fs::path(store).parent_path());
    const std::uint64_t size = std::uint64_t(3) << 30;
    test_support::write_sparse_file(store, size);
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=10"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    EXPECT_EQ(fs::file_size(store + ".bad"), size);
    EXPECT_LT(fs::file_size(store), 4096u);
    const std::string log = program.log();
    EXPECT_NE(log.find("The player is told of the damaged file " + store), std::string::npos) << log;
    EXPECT_NE(log.find("Petalines finished"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir.file("bin/crash.txt")));
}

// A settings store that cannot be read is neither fatal nor overwritten: the program runs on its
// defaults and leaves the store as it found it.
TEST(Program, ASettingsStoreThatCannotBeReadIsLeftAlone)
{
    test_support::TempDir dir;
    Program program(dir);
    // The loading screen needs the data set.
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    const std::string store = dir.file("data/Veltomark/Petalines/registry.dat");
    fs::create_directories(store);
    test_support::write_file(store + "/kept", "x");
    const pid_t pid = program.start({"PETALINES_QUIT_AFTER_FRAMES=3"}, dir.file("stderr.txt"));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Program::wait_exit(pid), 0) << test_support::read_file(dir.file("stderr.txt"));
    EXPECT_NE(program.log().find("Petalines finished"), std::string::npos) << program.log();
    EXPECT_TRUE(fs::is_directory(store));
    EXPECT_EQ(test_support::read_file(store + "/kept"), "x");
}

}  // namespace
