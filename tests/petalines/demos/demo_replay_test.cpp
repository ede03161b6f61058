// Demos of the real game, recorded in a real window with synthetic input (tools/demos/), replayed
// headless with the shipped data packed into its archive: every replay reaches the end of its demo
// without diverging, ends cleanly with a log free of errors and leaves the user's files the
// recorded run left. The demos are recorded with the data set laid out loose, so a replay that
// does alike from the archive shows that it holds every file the game reads (a file read only
// from the disk would make it part), and the recorded run shows what the loose layout does. That
// the archive serves each of those files byte for byte, and that the program runs from the loose
// documents, data/data_set_test.cpp and program_test.cpp check without a replay.
//
// Each demo NAME is three things in this folder: NAME.dmo, NAME.end/ (the user's files the
// recorded run left, below "Veltomark/Petalines/", with that folder's path written as
// "<user folder>") and NAME.expect, lines of
//     start_from OTHER   the run starts from OTHER.end/ (a game continued after a restart)
//     log TEXT           the replay's log holds TEXT
//     config PATH VALUE  the application configuration beside the program has PATH ("debug/@cheats_enable")
//                        set to VALUE, as it had when the demo was recorded (the program reads it
//                        from the file, the demo does not carry it)
// and comments ("#").
#include "petalines/program_process.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace petalines_test;

const fs::path demo_dir = PETALINES_DEMO_DIR;
const std::string user_folder = "Veltomark/Petalines";
// The parts of the user folder a replay must leave as the recording did (see END_FILES of
// tools/demos/xdrive.py).
const char* const compared_parts[] = {"profiles", "veltomark/config"};

// The saved files hold the user folder's absolute path; the recorded end state has this in its
// place (tools/demos/xdrive.py writes it so).
const std::string user_token = "<user folder>";

// Every counted string of an object stream (32-bit little-endian length, then the bytes) that
// begins with `from` begins with `to` instead, its length adjusted.
std::string replace_prefixed_strings(std::string bytes, const std::string& from, const std::string& to)
{
    std::size_t at = 0;
    while ((at = bytes.find(from, at)) != std::string::npos) {
        std::uint32_t length = 0;
        if (at >= 4)
            std::memcpy(&length, bytes.data() + at - 4, 4);
        if (at < 4 || length < from.size() || at + length > bytes.size()) {
            at += from.size();
            continue;
        }
        const std::uint32_t changed = static_cast<std::uint32_t>(length - from.size() + to.size());
        std::memcpy(bytes.data() + at - 4, &changed, 4);
        bytes.replace(at, from.size(), to);
        at += to.size();
    }
    return bytes;
}

std::vector<std::string> demo_names()
{
    std::vector<std::string> names;
    if (fs::is_directory(demo_dir))
        for (const auto& entry : fs::directory_iterator(demo_dir))
            if (entry.path().extension() == ".dmo")
                names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Expectation {
    std::string start_from;
    std::vector<std::string> log_texts;
    std::vector<std::pair<std::string, std::string>> config;  // "section/@attribute", value
};

Expectation read_expectation(const std::string& name)
{
    Expectation e;
    std::ifstream in(demo_dir / (name + ".expect"));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("start_from ", 0) == 0)
            e.start_from = line.substr(11);
        else if (line.rfind("log ", 0) == 0)
            e.log_texts.push_back(line.substr(4));
        else if (line.rfind("config ", 0) == 0) {
            std::istringstream fields(line.substr(7));
            std::string path, value;
            fields >> path >> value;
            e.config.emplace_back(path, value);
        }
    }
    return e;
}

// The configuration document with the attribute "section/@name" set to the value: replaced where
// the section has it, added to the section where it has not, and the section added when missing.
std::string with_config_value(std::string xml, const std::string& path, const std::string& value)
{
    const auto slash = path.find("/@");
    const std::string section = "<" + path.substr(0, slash), attribute = path.substr(slash + 2) + "=\"";
    // The section's start tag: its name followed by white space, "/" or ">".
    auto open = xml.find(section);
    while (open != std::string::npos && open + section.size() < xml.size() &&
           !std::isspace(static_cast<unsigned char>(xml[open + section.size()])) && xml[open + section.size()] != '/' &&
           xml[open + section.size()] != '>')
        open = xml.find(section, open + 1);
    if (open == std::string::npos || open + section.size() >= xml.size()) {
        xml.insert(xml.rfind("</root>"), "  " + section + " " + attribute + value + "\"/>\n");
        return xml;
    }
    const auto close = xml.find('>', open);
    // The attribute's name follows white space (a blank or a line break): "xcheats_enable" is not it.
    for (auto p = xml.find(attribute, open); p < close; p = xml.find(attribute, p + 1))
        if (std::isspace(static_cast<unsigned char>(xml[p - 1]))) {
            const auto begin = p + attribute.size();
            xml.replace(begin, xml.find('"', begin) - begin, value);
            return xml;
        }
    xml.insert(open + section.size(), " " + attribute + value + "\"");
    return xml;
}

// The update count a demo file stores as the end of its recording; -1 when it cannot be read.
int demo_end_tick(const fs::path& file)
{
    const std::string bytes = test_support::read_file(file.string());
    std::size_t at = 17 + 16;  // the stream header, its flags, the magic, the version and the seed
    auto u32 = [&](std::uint32_t& v) {
        if (at + 4 > bytes.size())
            return false;
        std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return true;
    };
    auto skip_string = [&] {
        std::uint32_t n = 0;
        if (!u32(n) || at + n > bytes.size())
            return false;
        at += n;
        return true;
    };
    std::uint32_t count = 0, n = 0, tick = 0;
    if (!skip_string() || !u32(count))
        return -1;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!skip_string() || !u32(n))
            return -1;
    if (!u32(count))
        return -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!skip_string() || !u32(n) || at + n > bytes.size())
            return -1;
        at += n;
    }
    if (!u32(count))
        return -1;
    for (std::uint32_t i = 0; i < 2 * count; ++i)
        if (!skip_string())
            return -1;
    return u32(tick) ? static_cast<int>(tick) : -1;
}

// Every regular file below the folder, by its "/"-separated path relative to it.
std::map<std::string, std::string> files_below(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::is_directory(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = test_support::read_file(entry.path().string());
    return files;
}

// The compared files of the user folder, its path written as the token.
std::map<std::string, std::string> compared_files(const fs::path& user)
{
    std::map<std::string, std::string> files;
    for (const char* part : compared_parts)
        for (auto& [path, bytes] : files_below(user / part))
            files[std::string(part) + "/" + path] = replace_prefixed_strings(bytes, user.string(), user_token);
    return files;
}

struct Replay {
    int exit_code = -1;
    std::string log;
    std::string debug_output;
    std::map<std::string, std::string> files;
};

// Lays out a run of the demo for the program in the folder: the shipped data set packed into its
// archive, the shipped documents with the demo's configuration, and a user folder holding the end
// state the demo starts from. The demo's path.
std::string lay_out(const test_support::TempDir& dir, const std::string& name, const Expectation& expectation)
{
    fs::copy_file(PETALINES_MAIN_PAK, dir.file("bin/main.pak"));
    // Copies of the shipped documents the program may write back.
    for (const char* shipped : {"config", "publisher"})
        fs::copy(fs::path(PETALINES_SOURCE_DIR) / shipped, dir.file(std::string("bin/") + shipped),
                 fs::copy_options::recursive);
    if (!expectation.config.empty()) {
        const std::string config = dir.file("bin/config/config.cfg.xml");
        std::string xml = test_support::read_file(config);
        for (const auto& [path, value] : expectation.config)
            xml = with_config_value(xml, path, value);
        test_support::write_file(config, xml);
    }
    const fs::path user = fs::path(dir.file("data")) / user_folder;
    fs::create_directories(user);
    if (!expectation.start_from.empty())
        for (const auto& [path, bytes] : files_below(demo_dir / (expectation.start_from + ".end"))) {
            fs::create_directories((user / path).parent_path());
            test_support::write_file((user / path).string(),
                                     replace_prefixed_strings(bytes, user_token, user.string()));
        }
    const std::string demo = dir.file(name + ".dmo");
    fs::copy_file(demo_dir / (name + ".dmo"), demo);
    return demo;
}

// The demo replayed by a fresh copy of the program with the shipped data set packed into its
// archive, in a fresh user folder.
Replay replay(const std::string& name, const Expectation& expectation)
{
    test_support::TempDir dir;
    Program program(dir);
    const std::string demo = lay_out(dir, name, expectation);
    const fs::path user = fs::path(dir.file("data")) / user_folder;

    Replay r;
    const pid_t pid = program.start({"PETALINES_DEMO_TO_END=1"}, dir.file("stderr.txt"),
                                    {"-play", "-demofile=" + demo});
    if (pid <= 0)
        return r;
    r.exit_code = Program::wait_exit(pid, 600s);
    r.log = program.log();
    r.debug_output = test_support::read_file(dir.file("stderr.txt"));
    r.files = compared_files(user);
    return r;
}

std::vector<std::string> error_lines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("error:") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The replay sets the configuration values a demo was recorded with in the shipped document, whose
// attributes stand on lines of their own.
TEST(DemoConfig, SetsTheValueInItsSectionOrAddsIt)
{
    const std::string shipped = "<root>\n  <debugger cheats_enable=\"false\"/>\n  <debug\n    "
                                "xcheats_enable=\"false\"\n    cheats_enable=\"false\"/>\n</root>\n";
    const struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"debug/@cheats_enable", "<root>\n  <debugger cheats_enable=\"false\"/>\n  <debug\n    "
                                 "xcheats_enable=\"false\"\n    cheats_enable=\"true\"/>\n</root>\n"},
        {"debug/@survival_always_enabled",
         "<root>\n  <debugger cheats_enable=\"false\"/>\n  <debug survival_always_enabled=\"true\"\n    "
         "xcheats_enable=\"false\"\n    cheats_enable=\"false\"/>\n</root>\n"},
        {"app/@dt_fixed", "<root>\n  <debugger cheats_enable=\"false\"/>\n  <debug\n    xcheats_enable=\"false\"\n    "
                          "cheats_enable=\"false\"/>\n  <app dt_fixed=\"true\"/>\n</root>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_config_value(shipped, c.path, "true"), c.expected) << c.path;
}

class DemoReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(DemoReplay, ReplaysToItsEndFromTheArchiveAndLeavesTheRecordedState)
{
    const std::string name = GetParam();
    const Expectation expectation = read_expectation(name);
    const int end_tick = demo_end_tick(demo_dir / (name + ".dmo"));
    ASSERT_GT(end_tick, 0) << name << ".dmo";
    const std::map<std::string, std::string> recorded = files_below(demo_dir / (name + ".end"));
    ASSERT_FALSE(recorded.empty()) << "no recorded end state " << name << ".end/";

    const Replay replayed = replay(name, expectation);
    ASSERT_EQ(replayed.exit_code, 0) << replayed.log << replayed.debug_output;
    EXPECT_EQ(error_lines(replayed.log), std::vector<std::string>{}) << replayed.log;
    // The whole demo was played, to the update at which the recording ended.
    const std::string ended = "Demo replay ended at update " + std::to_string(end_tick) + " after record ";
    const auto at = replayed.log.find(ended);
    ASSERT_NE(at, std::string::npos) << replayed.log;
    const std::string ended_line = replayed.log.substr(at, replayed.log.find('\n', at) - at);
    EXPECT_NE(ended_line.find(", the last"), std::string::npos) << ended_line;
    for (const std::string& text : expectation.log_texts)
        EXPECT_NE(replayed.log.find(text), std::string::npos) << text << "\n" << replayed.log;

    // The user's files as the recorded run left them, and no others.
    for (const auto& [path, bytes] : recorded) {
        const auto it = replayed.files.find(path);
        if (it == replayed.files.end())
            ADD_FAILURE() << "the replay left no " << path;
        else
            EXPECT_TRUE(it->second == bytes) << path << " differs from the recorded run's";
    }
    for (const auto& [path, bytes] : replayed.files)
        EXPECT_TRUE(recorded.count(path)) << "the replay left " << path << ", the recorded run did not";
}

// What a replay in a window left when the display ended under it.
struct EndedUnderX {
    std::string skipped;  // why the run could not be made
    bool reached = false;
    int exit_code = -1;
    long peak_kib = 0;
    std::string log;
    std::vector<std::string> temporary_files;
    bool player_saved = false;
};

// The demo replayed at its own pace in a window on a private X display, which ends `into` after
// the level's game screen opened.
EndedUnderX end_the_display_in_the_level(const std::string& name, std::chrono::milliseconds into)
{
    EndedUnderX r;
    test_support::TempDir dir;
    Program program(dir);
    test_support::XvfbServer server;
    if (!server.start(1024, 768, r.skipped))
        return r;
    const std::string demo = lay_out(dir, name, read_expectation(name));
    const pid_t pid = program.start({"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.display()}, dir.file("stderr.txt"),
                                    {"-play", "-demofile=" + demo});
    if (pid <= 0) {
        r.skipped = "the program did not start";
        return r;
    }
    r.reached = wait_for([&] { return program.log().find("GameScreen::on_activated") != std::string::npos; }, 120s);
    std::this_thread::sleep_for(into);
    server.stop();
    // The limit only ends a program that hangs.
    r.exit_code = Program::wait_exit(pid, 60s, r.peak_kib);
    r.log = program.log();
    for (const auto& entry : fs::recursive_directory_iterator(dir.file("data")))
        if (entry.path().extension() == ".tmp")
            r.temporary_files.push_back(entry.path().string());
    const fs::path profiles = fs::path(dir.file("data")) / user_folder / "profiles";
    r.player_saved = fs::exists(profiles / "last_logged_user.dat") && fs::exists(profiles / "0" / "user.dat");
    return r;
}

// At a log-out the X server ends under the game in the middle of a level (here a replay of a saved
// game continued, whose second level opens with its bouquets lesson): the game ends with status 0,
// its exit saves and the reason in its log, and draws nothing more into the lost window, so its
// memory does not climb (a window whose buffers the driver sized from the lost display took 0.4 to
// 1.9 GiB more than the game's 200 MiB). The display ends at three moments of the level, in
// replays side by side.
TEST(DemoUnderX, TheDisplayEndedInALevelEndsTheGameWithItsExitSave)
{
    constexpr long kPeakBoundKib = 320 * 1024;
    std::vector<std::future<EndedUnderX>> runs;
    for (const auto into : {0ms, 1500ms, 3000ms})
        runs.push_back(std::async(std::launch::async, end_the_display_in_the_level, "saved_game_continued", into));
    for (auto& run : runs) {
        const EndedUnderX r = run.get();
        if (!r.skipped.empty())
            GTEST_SKIP() << r.skipped;
        EXPECT_TRUE(r.reached) << r.log;
        ASSERT_EQ(r.exit_code, 0) << r.log;
        const std::string why = "Ending at the system's request: the display went away";
        EXPECT_NE(r.log.find(why), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("Ending at the system's request"), r.log.rfind("Ending at the system's request"));
        EXPECT_NE(r.log.find("Petalines finished", r.log.find(why)), std::string::npos) << r.log;
        EXPECT_EQ(error_lines(r.log), std::vector<std::string>{}) << r.log;
        EXPECT_TRUE(r.player_saved);
        EXPECT_EQ(r.temporary_files, std::vector<std::string>{});
        EXPECT_LT(r.peak_kib, kPeakBoundKib) << "the memory climbed after the display went away";
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoReplay, ::testing::ValuesIn(demo_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DemoReplay);

}  // namespace
