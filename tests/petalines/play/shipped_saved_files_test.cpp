// The game over a player's saved files with one of them damaged the ways a crash or a failing disk
// leaves a file: cut, emptied, zero-filled, its first bytes flipped. Whether the file is read at
// the start, on "Continue" or on the high-score screen, the game goes on, tells the player once,
// keeps the damaged file as "<file>.bad" (or the next free name) and every other file of the player
// as it was. A pipe at a file's name never holds the game, and what stands in the way of a save is
// named for the player to clear; a file the player puts back there is theirs, left for the next
// start. Every file found in trouble during a run reaches a box of its own in that run, and again
// after it was saved in between; a full disk is told as one. A player's name no file can hold
// costs no other file. A player's name that is not UTF-8 is played, chosen and deleted.
#include "petalines/game/game_slots.h"
#include "petalines/play/shipped_game.h"
#include "petalines/screens/dialogs/high_score_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/menus/main_menu_screen.h"
#include "petalines/screens/menus/new_or_continue_screen.h"
#include "petalines/screens/players/user_selection_screen.h"
#include "platform/saved_files.h"
#include "support/bounded_child.h"
#include "support/pipes_and_sockets.h"
#include "support/small_disk.h"
#include "velto/io/stream_fixtures.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widgets/list_box.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace {

using namespace velto::petalines;
namespace fs = std::filesystem;

const char* const told_damaged = "MessageScreen constructed: text - One of your saved files was damaged";
const char* const told_unwritten = "MessageScreen constructed: text - Your progress cannot be saved";

// One run of the game as the program runs it: the application over the shipped data, the session
// over the profiles folder, the start to the main menu, and at the end the shut-down, which saves.
class GameRun {
public:
    explicit GameRun(const std::string& profiles)
    {
        install_level_kinds();
        app.Init();
        play.emplace(app, profiles, "xml/levels.xml");
        start.emplace(app, [this] { return make_main_menu_screen(play->menu()); });
        start->run();
    }
    ~GameRun()
    {
        start->shut_down();
        play->shut_down();
        app.game_screen_system()->discard_all();
        play->session().reset();
        start.reset();
        play.reset();
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
    }

    GameSession& session() { return play->session(); }
    velto::screens::Screen* top() { return app.game_screen_system()->top().get(); }
    template <class T>
    T* top_as()
    {
        return dynamic_cast<T*>(top());
    }
    template <class Condition>
    bool run_until(Condition condition, int limit = 3000)
    {
        return app.run_until(condition, limit);
    }
    // The screen of that class once it is on top and has faded in; null when it never came.
    template <class T>
    T* settled_top()
    {
        if (!run_until([&] { return top_as<T>() != nullptr; }))
            return nullptr;
        app.run_until([] { return false; }, 40);
        return top_as<T>();
    }
    // The high-score screen opened from the menu and closed again.
    void visit_high_scores()
    {
        ASSERT_TRUE(run_until([&] { return top_as<MainMenuScreen>() != nullptr; }));
        top_as<MainMenuScreen>()->on_highscores();
        auto* scores = settled_top<HighScoresScreen>();
        ASSERT_NE(scores, nullptr);
        scores->close();
    }
    // Closes the message screens on top until a menu is, counting them.
    int close_messages()
    {
        int closed = 0;
        while (run_until(
                   [&] { return top_as<MessageScreen>() || top_as<MainMenuScreen>() || top_as<SelectUserScreen>(); }) &&
               top_as<MessageScreen>() && closed < 5) {
            MessageScreen* message = top_as<MessageScreen>();
            app.run_until([] { return false; }, 40);  // its fade-in
            if (top() != message)
                continue;
            message->on_button(MessageScreen::ButtonType::ok);
            ++closed;
        }
        return closed;
    }

    shipped_game::FreshSoundFunctions sounds;
    game_app_fixture::GameApp app;
    std::optional<PlayServices> play;
    std::optional<GameStart> start;
};

// Where the game reads a file: at the start, or only when the player goes on.
enum class ReadOn { start, continue_game, high_scores };

struct FileKind {
    const char* name;
    // The file, relative to the test's folder.
    const char* file;
    ReadOn read_on;
    // Where a string the reader reads lies in an object stream: the first one from this offset on
    // (after the header and the numbers before it), or the one of this text; 0 and none for a
    // document.
    std::size_t strings_from = 0;
    const char* text = nullptr;
};

// Every file kind of the player's, in the layout the game made them below.
const FileKind file_kinds[] = {
    {"user_list", "bin/profiles/users.id", ReadOn::start, 21 + 8},
    {"last_user", "bin/profiles/last_logged_user.dat", ReadOn::start, 21},
    {"user_record", "bin/profiles/1/user.dat", ReadOn::start, 21 + 4},
    // The holder's record comes first, with a class name that is no string of the record.
    {"saved_game", "bin/profiles/1/adventure.game", ReadOn::continue_game, 0, "adventure"},
    {"high_scores", "bin/profiles/adventure.hs", ReadOn::high_scores, 21 + 8},
    {"settings", "user/Veltomark/Petalines/veltomark/config/config_user.cfg.xml", ReadOn::start},
    {"loader_state", "user/Veltomark/Petalines/veltomark/grm.dat", ReadOn::start, 21 + 12},
    {"statistics", "user/Veltomark/Petalines/veltomark/ws.dat", ReadOn::start, 21 + 8},
};

// The offset of the length word of the kind's string in the file; npos when there is none.
std::size_t string_length_at(const FileKind& kind, const std::string& bytes)
{
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    if (kind.text) {
        const std::string text = kind.text;
        for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1))
            if (at >= 4 && word(at - 4) == text.size())
                return at - 4;
        return std::string::npos;
    }
    // A length of a few printable bytes that follow it.
    for (std::size_t at = kind.strings_from; kind.strings_from && at + 4 <= bytes.size(); ++at) {
        const std::uint32_t length = word(at);
        if (length < 3 || length > 256 || at + 4 + length > bytes.size())
            continue;
        const auto text = std::string_view(bytes).substr(at + 4, length);
        if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
            return at;
    }
    return std::string::npos;
}

void PrintTo(const FileKind& kind, std::ostream* out) { *out << kind.name; }

struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
};

const Damage damages[] = {
    {"cut", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
    {"emptied", [](const std::string&) { return std::string(); }},
    {"zero-filled", [](const std::string& bytes) { return std::string(bytes.size(), '\0'); }},
    {"first bytes flipped",
     [](const std::string& bytes) {
         std::string flipped = bytes;
         for (std::size_t i = 0; i < std::min<std::size_t>(4, flipped.size()); ++i)
             flipped[i] = static_cast<char>(~flipped[i]);
         return flipped;
     }},
};

using Files = std::map<std::string, std::string>;

class SavedFilesTest : public app_fixture::AppTest {
protected:
    SavedFilesTest()
    {
        for (const char* folder : {"data", "xml"})
            fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / folder, program_file(folder));
        write_program_file("config/config_user.cfg.xml", game_app_fixture::user_config_with("full_screen=\"false\""));
        write_program_file("config/config.cfg.xml", "<root><debug show_load_progress=\"false\"/></root>");
    }

    std::string profiles() const { return program_file("profiles"); }

    // The files a first run leaves: two players, Ann the last one in with a saved adventure and
    // its running score in the table, and the settings and loader state of the program. The run is
    // played once in the program, by the first case that asks; later cases get the settings store
    // it left and lay its files out in their own folder, which the files do not name.
    const Files& play_first_run()
    {
        static std::string registry;
        static const Files files = [this] {
            {
                GameRun run(profiles());
                UserList& users = run.session().users();
                users.save_user(users.create_user("Bob"));
                const boost::shared_ptr<User> ann = users.create_user("Ann");
                ann->flags.insert("first_screen");
                run.session().set_current_user(ann);
                users.set_last_user("Ann");
                run.session().play_adventure();
                run.app.run_until([] { return false; }, 20);
                run.session().save();
            }
            Files made;
            for (const char* folder : {"bin/profiles", "user"})
                for (const auto& entry : fs::recursive_directory_iterator(dir_.file(folder)))
                    if (entry.is_regular_file())
                        made[fs::relative(entry.path(), dir_.path()).string()] = test_support::read_file(entry.path());
            for (const auto& [name, bytes] : made)
                EXPECT_EQ(bytes.find(dir_.path().string()), std::string::npos) << name << " names its folder";
            registry = test_support::read_file(dir_.file("registry.dat"));
            EXPECT_EQ(registry.find(dir_.path().string()), std::string::npos) << "the settings store names its folder";
            return made;
        }();
        if (!fs::exists(dir_.file("registry.dat")))
            test_support::write_file(dir_.file("registry.dat"), registry);
        return files;
    }

    // The folders as the first run left them, with `file` replaced by these bytes.
    void lay_out(const Files& files, const std::string& file, const std::string& bytes)
    {
        for (const char* folder : {"bin/profiles", "user"})
            fs::remove_all(dir_.file(folder));
        for (const auto& [name, held] : files) {
            fs::create_directories(fs::path(dir_.file(name)).parent_path());
            test_support::write_file(dir_.file(name), name == file ? bytes : held);
        }
    }

    // Ann comes in by herself, unless the file was the one that names her: then the list of
    // players stays on top, and still holds both. Then the game reads the file where it does
    // (Ann's saved game on "Continue", which cannot go on, the table on the high-score screen).
    // `shown` counts the messages closed on the way.
    static void read_as_the_player(GameRun& run, const FileKind& kind, DefaultLogCapture& log, int& shown)
    {
        if (!run.run_until([&] { return run.top_as<MessageScreen>() || run.top_as<MainMenuScreen>(); }, 1000)) {
            ASSERT_NE(run.top_as<SelectUserScreen>(), nullptr) << log.text();
            ASSERT_EQ(run.session().current_user(), nullptr);
            ASSERT_EQ(run.session().users().names(), (std::set<std::string>{"Ann", "Bob"}));
            run.session().set_current_user(run.session().users().load_user("Ann"));
            run.top_as<SelectUserScreen>()->on_activated();
            ASSERT_TRUE(run.run_until([&] { return !run.top_as<SelectUserScreen>(); }));
        }
        shown += run.close_messages();
        ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() != nullptr; })) << log.text();
        ASSERT_NE(run.session().current_user(), nullptr);
        EXPECT_EQ(run.session().current_user()->name, "Ann");

        if (kind.read_on == ReadOn::continue_game) {
            run.session().play_adventure();
            auto* question = run.settled_top<NewOrContinueGameScreen>();
            ASSERT_NE(question, nullptr);
            question->on_continue_game();
            // The game cannot be continued: the menu stays, and says why.
            ASSERT_TRUE(run.run_until([&] { return run.top_as<MessageScreen>() != nullptr; })) << log.text();
            EXPECT_EQ(run.session().game(), nullptr);
            shown += run.close_messages();
        } else if (kind.read_on == ReadOn::high_scores) {
            run.visit_high_scores();
            shown += run.close_messages();
        }
    }

    // The player leaves the game for the menu, as the game menus do: whatever the game shows goes,
    // and the menu (the first screen of the run) saves the game and closes it.
    static void back_to_the_menu(GameRun& run)
    {
        run.app.run_until([] { return false; }, 40);
        const velto::screens::ScreenSystem::Screens& screens = run.app.game_screen_system()->screens();
        ASSERT_FALSE(screens.empty());
        ASSERT_NE(dynamic_cast<MainMenuScreen*>(screens.front().get()), nullptr);
        run.session().set_exit_flag(true);
        run.app.game_screen_system()->pop_to(screens.front().get());
        ASSERT_TRUE(run.run_until([&] { return !run.session().exit_flag(); }));
        EXPECT_FALSE(run.session().has_game());
    }

    // Play in the menu, answered with Continue when the game asks; false when it did not ask.
    static bool continue_adventure(GameRun& run)
    {
        run.session().play_adventure();
        auto* question = run.settled_top<NewOrContinueGameScreen>();
        if (!question)
            return false;
        question->on_continue_game();
        return run.run_until([&] { return run.session().game() != nullptr; });
    }

    static int count(const std::string& text, const std::string& line)
    {
        int found = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++found;
        return found;
    }
};

class DamagedSavedFiles : public SavedFilesTest, public ::testing::WithParamInterface<FileKind> {
protected:
    // A run over the laid-out files with the kind's file damaged: the game goes on, tells the
    // player once, wherever the file is read, and nothing more.
    void play_told_once(const FileKind& kind)
    {
        DefaultLogCapture log;
        GameRun run(profiles());
        int shown = 0;
        read_as_the_player(run, kind, log, shown);
        EXPECT_EQ(shown, 1) << log.text();

        // The menu once more, through the high-score screen: nothing more is told.
        run.visit_high_scores();
        EXPECT_EQ(run.close_messages(), 0);
        EXPECT_EQ(count(log.text(), told_damaged), 1) << log.text();
    }

    // Nothing but the kind's file was set aside or lost.
    void expect_the_rest_kept(const Files& first, const FileKind& kind)
    {
        for (const auto& [name, bytes] : first) {
            if (name == kind.file)
                continue;
            EXPECT_TRUE(fs::exists(dir_.file(name))) << name;
            EXPECT_FALSE(fs::exists(dir_.file(name) + ".bad")) << name;
        }
        UserList users(profiles());
        EXPECT_EQ(users.names(), (std::set<std::string>{"Ann", "Bob"}));
        const boost::shared_ptr<User> ann = users.load_user("Ann");
        ASSERT_NE(ann, nullptr);
        if (kind.file != std::string("bin/profiles/1/user.dat")) {
            EXPECT_TRUE(ann->flags.count("first_screen"));
        }
        if (kind.read_on != ReadOn::continue_game) {
            EXPECT_EQ(test_support::read_file(dir_.file("bin/profiles/1/adventure.game")),
                      first.at("bin/profiles/1/adventure.game"));
        }
        if (kind.read_on != ReadOn::high_scores) {
            EXPECT_EQ(test_support::read_file(dir_.file("bin/profiles/adventure.hs")),
                      first.at("bin/profiles/adventure.hs"));
        }
    }
};

TEST_P(DamagedSavedFiles, TheGameGoesOnTellsThePlayerOnceAndKeepsTheRest)
{
    const FileKind& kind = GetParam();
    const Files& first = play_first_run();
    ASSERT_TRUE(first.count(kind.file)) << kind.file;
    for (const auto& [name, bytes] : first)
        ASSERT_FALSE(bytes.empty()) << name;

    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const std::string damaged = damage.apply(first.at(kind.file));
        lay_out(first, kind.file, damaged);
        play_told_once(kind);
        // The damaged bytes are kept beside, and nothing else was set aside or lost.
        EXPECT_EQ(test_support::read_file(dir_.file(kind.file) + ".bad"), damaged);
        expect_the_rest_kept(first, kind);
    }

    // A folder of the player's at "<file>.bad": the damaged bytes go to the next free name, which
    // is the one the player is told, and the folder stays as it was.
    const std::string damaged(first.at(kind.file).size(), '\0');
    lay_out(first, kind.file, damaged);
    const std::string file = dir_.file(kind.file);
    fs::create_directories(file + ".bad/the player's");
    {
        DefaultLogCapture log;
        GameRun run(profiles());
        int shown = 0;
        read_as_the_player(run, kind, log, shown);
        EXPECT_EQ(shown, 1) << log.text();
        EXPECT_EQ(count(log.text(), told_damaged), 1) << log.text();
        EXPECT_EQ(count(log.text(), "\n" + file + ".bad.1\n"), 1) << log.text();
        EXPECT_EQ(count(log.text(), file + ".bad\n"), 0) << log.text();
    }
    EXPECT_EQ(test_support::read_file(file + ".bad.1"), damaged);
    EXPECT_TRUE(fs::is_directory(file + ".bad/the player's"));
}

// A string whose length claims a gigabyte, in a file grown to hold it (sparse here: a crafted file,
// or a damaged length word over a disk's worth of holes), is set aside without being read, the
// player is told once as for any damage, and the file is not written back at its size.
TEST_P(DamagedSavedFiles, AStringClaimingAGigabyteIsSetAsideUnread)
{
    const FileKind& kind = GetParam();
    if (!kind.strings_from && !kind.text)
        GTEST_SKIP() << "a document, not a stream: its size bound is the settings store's";
    const Files& first = play_first_run();
    const std::size_t at = string_length_at(kind, first.at(kind.file));
    ASSERT_NE(at, std::string::npos);
    const std::uint64_t gigabyte = std::uint64_t(1) << 30;
    std::string head = first.at(kind.file);
    const auto claimed = static_cast<std::uint32_t>(gigabyte - at - 4);
    std::memcpy(head.data() + at, &claimed, 4);
    lay_out(first, kind.file, head);
    test_support::write_sparse_file(dir_.file(kind.file), gigabyte, head);

    const std::int64_t before = test_support::bytes_read_by_process();
    play_told_once(kind);
    // The run reads its data set, some megabytes; the string alone would be a gigabyte.
    if (before >= 0) {
        EXPECT_LT(test_support::bytes_read_by_process() - before, std::int64_t(256) << 20);
    }
    EXPECT_EQ(fs::file_size(dir_.file(kind.file) + ".bad"), gigabyte);
    if (fs::exists(dir_.file(kind.file))) {
        EXPECT_LT(fs::file_size(dir_.file(kind.file)), 1u << 20);
    }
    expect_the_rest_kept(first, kind);
}

// A pipe at a saved file's name, or a link to one, would hold the game for ever in the open. The
// game starts all the same, tells the player once that it cannot save, naming the name to clear,
// and leaves the pipe as it was. Each run is a child that an alarm ends should the game wait.
class PipedSavedFiles : public SavedFilesTest, public ::testing::WithParamInterface<FileKind> {};

TEST_P(PipedSavedFiles, APipeAtTheNameNeitherHoldsTheGameNorIsWrittenOver)
{
    const FileKind& kind = GetParam();
    const Files& first = play_first_run();
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a pipe" : "a pipe");
        lay_out(first, "", "");
        const std::string file = dir_.file(kind.file);
        const std::string pipe = dir_.file("elsewhere.pipe");
        fs::remove(file);
        fs::remove(pipe);
        test_support::make_pipe(linked ? pipe : file);
        if (linked)
            fs::create_symlink(pipe, file);
        EXPECT_FINISHES_IN_CHILD({
            DefaultLogCapture log;
            {
                GameRun run(profiles());
                int shown = 0;
                read_as_the_player(run, kind, log, shown);
                EXPECT_EQ(shown, 1) << log.text();
                run.session().save();
            }
            EXPECT_EQ(count(log.text(), told_unwritten), 1) << log.text();
            EXPECT_EQ(count(log.text(), "\n" + file + "\nRemove or rename it"), 1) << log.text();
            EXPECT_EQ(count(log.text(), told_damaged), 0) << log.text();
        });
        EXPECT_EQ(fs::symlink_status(file).type(), linked ? fs::file_type::symlink : fs::file_type::fifo);
        EXPECT_TRUE(fs::is_fifo(linked ? pipe : file));
        for (const std::string& at : {file, pipe})
            for (const char* beside : {".bad", ".bad.1", ".tmp"})
                EXPECT_FALSE(fs::exists(fs::symlink_status(at + beside))) << at + beside;
        for (const auto& [name, bytes] : first)
            EXPECT_FALSE(fs::exists(dir_.file(name) + ".bad")) << name;
    }
}

// A player whose files cannot be written (a full or read-only disk; here folders stand where the
// files are written first) is told once a run of each file however often saving fails, in a box
// naming what to clear, and the files written before stay as they were.
TEST_F(SavedFilesTest, APlayerWhoseFilesCannotBeWrittenIsToldOfEachOnceAndLosesNothing)
{
    const Files& first = play_first_run();
    lay_out(first, "", "");
    // Folders holding something of somebody's: the game names them for the player to clear.
    for (const char* file : {"user.dat", "adventure.game"})
        fs::create_directories(dir_.file("bin/profiles/1/" + std::string(file) + ".tmp/kept"));
    {
        DefaultLogCapture log;
        GameRun run(profiles());
        ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }));
        EXPECT_EQ(run.close_messages(), 0) << log.text();
        ASSERT_TRUE(run.session().slots()->load("adventure"));
        for (int visit = 0; visit < 2; ++visit) {
            run.session().save();
            run.visit_high_scores();
            EXPECT_EQ(run.close_messages(), visit == 0 ? 2 : 0) << visit << "\n" << log.text();
        }
        EXPECT_EQ(count(log.text(), told_unwritten), 2) << log.text();
        EXPECT_EQ(count(log.text(), told_damaged), 0) << log.text();
        EXPECT_EQ(count(log.text(), "may not write to its folder"), 0) << log.text();
        // Each folder in a box of its own, the one it keeps the game from; none is only counted.
        for (const char* file : {"user.dat", "adventure.game"}) {
            const std::string folder = dir_.file("bin/profiles/1/" + std::string(file) + ".tmp");
            EXPECT_EQ(count(log.text(), "\n" + folder + "\nRemove or rename it"), 1) << file << "\n" << log.text();
            EXPECT_EQ(count(log.text(), "kept from it by " + folder + "\n"), 1) << file << "\n" << log.text();
        }
        EXPECT_EQ(count(log.text(), "... +"), 0) << log.text();
    }
    for (const char* file : {"bin/profiles/1/user.dat", "bin/profiles/1/adventure.game"}) {
        EXPECT_EQ(test_support::read_file(dir_.file(file)), first.at(file)) << file;
        EXPECT_TRUE(fs::is_directory(dir_.file(file) + ".tmp/kept")) << file;
    }

    // Empty folders there hold nothing of anybody's: they are cleared, and the game saves.
    lay_out(first, "", "");
    for (const char* file : {"user.dat", "adventure.game"})
        fs::create_directories(dir_.file("bin/profiles/1/" + std::string(file) + ".tmp"));
    {
        DefaultLogCapture log;
        GameRun run(profiles());
        ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }));
        ASSERT_TRUE(run.session().slots()->load("adventure"));
        run.session().current_user()->flags.insert("saved once more");
        run.session().save();
        run.visit_high_scores();
        EXPECT_EQ(run.close_messages(), 0) << log.text();
    }
    for (const char* file : {"bin/profiles/1/user.dat", "bin/profiles/1/adventure.game"})
        EXPECT_FALSE(fs::exists(dir_.file(file) + ".tmp")) << file;
    EXPECT_TRUE(UserList(profiles()).load_user("Ann")->flags.count("saved once more"));
}

// Troubles of two kinds in one run: each is told in a box of its own, the second once the first is
// closed, and each names its file.
TEST_F(SavedFilesTest, TwoKindsOfTroubleAreToldOneBoxAfterTheOther)
{
    const Files& first = play_first_run();
    const std::string loader_state = "user/Veltomark/Petalines/veltomark/grm.dat";
    lay_out(first, loader_state, std::string(first.at(loader_state).size(), '\0'));
    const std::string statistics = dir_.file("user/Veltomark/Petalines/veltomark/ws.dat");
    fs::remove(statistics);
    test_support::make_pipe(statistics);
    EXPECT_FINISHES_IN_CHILD({
        DefaultLogCapture log;
        GameRun run(profiles());
        ASSERT_TRUE(run.run_until([&] { return run.top_as<MessageScreen>() != nullptr; })) << log.text();
        EXPECT_EQ(count(log.text(), "MessageScreen constructed"), 1) << log.text();
        EXPECT_EQ(count(log.text(), told_damaged), 1) << log.text();
        EXPECT_EQ(count(log.text(), "\n" + dir_.file(loader_state) + ".bad\n"), 1) << log.text();
        EXPECT_EQ(run.close_messages(), 2) << log.text();
        EXPECT_EQ(count(log.text(), told_unwritten), 1) << log.text();
        EXPECT_EQ(count(log.text(), "\n" + statistics + "\nRemove or rename it"), 1) << log.text();
        run.visit_high_scores();
        EXPECT_EQ(run.close_messages(), 0) << log.text();
    });
    EXPECT_TRUE(fs::is_fifo(statistics));
}

// The run a player reported: a pipe at the settings store and folders holding something at the
// temporary names of the last player and of Ann's record, with the loader state damaged too. The
// settings, the last player and the loader state are told at the start; Ann's record, which the
// save of her game cannot write, and the high-score table the save finds damaged, when the menu is
// back: each in a box of its own that names it, in that run.
TEST_F(SavedFilesTest, EveryTroubleOfARunReachesABoxInThatRun)
{
    const Files& first = play_first_run();
    const std::string loader_state = "user/Veltomark/Petalines/veltomark/grm.dat";
    lay_out(first, loader_state, std::string(first.at(loader_state).size(), '\0'));
    const std::string table = dir_.file("bin/profiles/adventure.hs");
    test_support::write_file(table, std::string(first.at("bin/profiles/adventure.hs").size(), '\0'));
    const std::string settings = dir_.file("registry.dat");
    fs::remove(settings);
    test_support::make_pipe(settings);
    const std::string last_player = dir_.file("bin/profiles/last_logged_user.dat.tmp");
    const std::string record = dir_.file("bin/profiles/1/user.dat.tmp");
    for (const std::string& folder : {last_player, record})
        fs::create_directories(folder + "/kept");
    EXPECT_FINISHES_IN_CHILD({
        DefaultLogCapture log;
        GameRun run(profiles());
        EXPECT_EQ(run.close_messages(), 3) << log.text();
        ASSERT_NE(run.top_as<MainMenuScreen>(), nullptr) << log.text();
        ASSERT_NE(run.session().current_user(), nullptr) << log.text();
        for (const std::string& name : {settings, last_player})
            EXPECT_EQ(count(log.text(), "\n" + name + "\nRemove or rename it"), 1) << name << "\n" << log.text();
        EXPECT_EQ(count(log.text(), "\n" + dir_.file(loader_state) + ".bad\n"), 1) << log.text();

        // Ann's game is saved, as a game does at the end of a location; the menu is back.
        ASSERT_TRUE(run.session().slots()->load("adventure"));
        run.session().save();
        run.visit_high_scores();
        EXPECT_EQ(run.close_messages(), 2) << log.text();
        EXPECT_EQ(count(log.text(), "\n" + record + "\nRemove or rename it"), 1) << log.text();
        EXPECT_EQ(count(log.text(), "\n" + table + ".bad\n"), 1) << log.text();
        EXPECT_EQ(count(log.text(), "MessageScreen constructed"), 5) << log.text();
        run.visit_high_scores();
        EXPECT_EQ(run.close_messages(), 0) << log.text();
    });
    EXPECT_TRUE(fs::is_fifo(settings));
    for (const std::string& folder : {last_player, record})
        EXPECT_TRUE(fs::is_directory(folder + "/kept")) << folder;
    EXPECT_EQ(test_support::read_file(dir_.file("bin/profiles/1/user.dat")), first.at("bin/profiles/1/user.dat"));
}

// A pipe or a folder stands at Ann's record, and her box asks the player to remove or rename it,
// saying what becomes of a saved file put there instead. The player removes it during the run:
// left empty, the next save writes her record; with her own good copy put back, the game never
// read that copy, so it neither calls it damaged, sets it aside nor writes over it, and the next
// start reads it.
TEST_F(SavedFilesTest, APlayersOwnRecordPutBackWhereSomethingElseStoodIsReadAtTheNextStart)
{
    const Files& first = play_first_run();
    const std::string record = dir_.file("bin/profiles/1/user.dat");
    const FileKind& user_record = file_kinds[2];
    ASSERT_EQ(dir_.file(user_record.file), record);
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } things[] = {{"pipe", test_support::make_pipe},
                  {"folder", [](const std::string& at) { fs::create_directories(at + "/inside"); }}};
    for (const auto& thing : things)
        for (const bool put_back : {false, true}) {
            SCOPED_TRACE(std::string(thing.name) + (put_back ? ", her copy put back" : ", removed"));
            lay_out(first, "", "");
            fs::remove(record);
            thing.make(record);
            EXPECT_FINISHES_IN_CHILD({
                DefaultLogCapture log;
                {
                    GameRun run(profiles());
                    int shown = 0;
                    read_as_the_player(run, user_record, log, shown);
                    EXPECT_EQ(shown, 1) << log.text();
                    EXPECT_EQ(count(log.text(), "\n" + record +
                                                    "\nRemove or rename it, and the game will save "
                                                    "again. A saved file you put there instead is left "
                                                    "as it is and read at the next start."),
                              1)
                        << log.text();

                    fs::remove_all(record);
                    if (put_back)
                        test_support::write_file(record, first.at("bin/profiles/1/user.dat"));
                    run.session().current_user()->flags.insert("played on");
                    run.session().save();
                    run.visit_high_scores();
                    EXPECT_EQ(run.close_messages(), 0) << log.text();
                }
                EXPECT_EQ(count(log.text(), told_damaged), 0) << log.text();
                EXPECT_EQ(count(log.text(), "Damaged file set aside"), 0) << log.text();
            });
            for (const char* beside : {".bad", ".bad.1", ".tmp"})
                EXPECT_FALSE(fs::exists(fs::symlink_status(record + beside))) << beside;
            if (put_back) {
                EXPECT_EQ(test_support::read_file(record), first.at("bin/profiles/1/user.dat"));
            }
            const boost::shared_ptr<User> ann = UserList(profiles()).load_user("Ann");
            ASSERT_NE(ann, nullptr);
            EXPECT_EQ(ann->flags.count("first_screen"), put_back ? 1u : 0u);
            EXPECT_EQ(ann->flags.count("played on"), put_back ? 0u : 1u);
        }
}

// A pipe comes at Ann's record after the game read it, and a save meets it: the player is told.
// Her own copy put back there is never written over, however often the game saves, nor set aside
// or told again. Once Ann is chosen again from the list of players, the game has read that copy:
// it is the game's again, and what she plays from then on is saved in that run.
TEST_F(SavedFilesTest, ACopyPutBackIsLeftUntilThePlayerIsChosenAgainAndThenSaved)
{
    const Files& first = play_first_run();
    lay_out(first, "", "");
    const std::string record = dir_.file("bin/profiles/1/user.dat");
    const std::string copy = first.at("bin/profiles/1/user.dat");
    EXPECT_FINISHES_IN_CHILD({
        DefaultLogCapture log;
        {
            GameRun run(profiles());
            const auto in_the_menu = [&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); };
            ASSERT_TRUE(run.run_until(in_the_menu)) << log.text();
            EXPECT_EQ(run.close_messages(), 0) << log.text();

            fs::remove(record);
            test_support::make_pipe(record);
            run.session().current_user()->flags.insert("met the pipe");
            run.session().save();
            run.visit_high_scores();
            EXPECT_EQ(run.close_messages(), 1) << log.text();
            EXPECT_EQ(count(log.text(), "\n" + record + "\nRemove or rename it"), 1) << log.text();

            fs::remove(record);
            test_support::write_file(record, copy);
            run.session().current_user()->flags.insert("while her copy is left");
            for (int save = 0; save < 2; ++save) {
                run.session().save();
                run.visit_high_scores();
                EXPECT_EQ(run.close_messages(), 0) << log.text();
            }
            EXPECT_EQ(test_support::read_file(record), copy);

            // "Change player", Ann, OK: her record is read again, and it is her copy.
            run.top_as<MainMenuScreen>()->on_logoff();
            auto* select = run.settled_top<SelectUserScreen>();
            ASSERT_NE(select, nullptr) << log.text();
            for (int line = 0; line < select->list().get_line_count(); ++line)
                if (select->list().get_line(line) == L"Ann")
                    select->list().set_selected_index(line);
            select->on_ok();
            ASSERT_TRUE(run.run_until(in_the_menu)) << log.text();
            ASSERT_EQ(run.session().current_user()->name, "Ann");
            EXPECT_EQ(run.session().current_user()->flags.count("while her copy is left"), 0u);
            run.session().current_user()->flags.insert("after her copy was read");
            run.session().save();
            run.visit_high_scores();
            EXPECT_EQ(run.close_messages(), 0) << log.text();
            const boost::shared_ptr<User> saved = UserList(profiles()).load_user("Ann");
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->flags.count("after her copy was read"), 1u) << "saved in that run";
        }
        EXPECT_EQ(count(log.text(), told_damaged), 0) << log.text();
        EXPECT_EQ(count(log.text(), "Damaged file set aside"), 0) << log.text();
    });
    for (const char* beside : {".bad", ".bad.1", ".tmp"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(record + beside))) << beside;
    const boost::shared_ptr<User> ann = UserList(profiles()).load_user("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->flags.count("after her copy was read"), 1u);
    EXPECT_EQ(ann->flags.count("first_screen"), 1u) << "her copy's own";
}

// A folder holding something at the temporary name of Ann's record keeps it from being saved, and
// the player is told; the player clears it and the next save writes the record. When the folder
// comes back later in the run, the player is told again, rather than losing what is played from
// then on without a word.
TEST_F(SavedFilesTest, AFileKeptFromBeingSavedAgainAfterItWasSavedIsToldAgain)
{
    const Files& first = play_first_run();
    lay_out(first, "", "");
    const std::string record = dir_.file("bin/profiles/1/user.dat");
    const std::string folder = record + ".tmp";
    DefaultLogCapture log;
    GameRun run(profiles());
    ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }));
    EXPECT_EQ(run.close_messages(), 0) << log.text();
    const std::string told = "\n" + folder + "\nRemove or rename it";
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE("blocked " + std::to_string(time + 1) + " time(s)");
        fs::create_directories(folder + "/kept");
        run.session().current_user()->flags.insert("kept " + std::to_string(time));
        for (int save = 0; save < 2; ++save) {
            run.session().save();
            run.visit_high_scores();
            EXPECT_EQ(run.close_messages(), save == 0 ? 1 : 0) << log.text();
        }
        EXPECT_EQ(count(log.text(), told), time + 1) << log.text();

        fs::remove_all(folder);
        run.session().save();
        run.visit_high_scores();
        EXPECT_EQ(run.close_messages(), 0) << log.text();
        EXPECT_TRUE(UserList(profiles()).load_user("Ann")->flags.count("kept " + std::to_string(time)));
    }
}

// A save that finds the disk full is told as a full disk, naming where the game saves, with the
// cure (make room, and the game saves again): not as a folder the game may not write to. Once there
// is room the next save keeps everything, and a later shortage is told again.
TEST_F(SavedFilesTest, AFullDiskIsToldAsAFullDiskEachTimeItFillsAgain)
{
    const Files& first = play_first_run();
    lay_out(first, "", "");
    // The player's files on a small disk of their own.
    const std::string profiles_folder = profiles();
    const std::string held = dir_.file("profiles.before");
    fs::rename(profiles_folder, held);
    test_support::SmallDisk disk;
    std::string why;
    if (!disk.mount(profiles_folder, 256, why))
        GTEST_SKIP() << why;
    fs::copy(held, profiles_folder, fs::copy_options::recursive);

    DefaultLogCapture log;
    {
        GameRun run(profiles());
        ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }));
        EXPECT_EQ(run.close_messages(), 0) << log.text();
        ASSERT_TRUE(run.session().slots()->load("adventure"));
        const std::string told = "the disk that holds\n" + profiles_folder;
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE("full " + std::to_string(time + 1) + " time(s)");
            disk.fill();
            run.session().current_user()->flags.insert("kept " + std::to_string(time));
            for (int save = 0; save < 2; ++save) {
                run.session().save();
                run.visit_high_scores();
                EXPECT_EQ(run.close_messages(), save == 0 ? 1 : 0) << log.text();
            }
            EXPECT_EQ(count(log.text(), told), time + 1) << log.text();
            EXPECT_EQ(count(log.text(), "is full. Free some space on it, and the game will save again once there "
                                        "is room."),
                      time + 1)
                << log.text();

            disk.make_room();
            run.session().save();
            run.visit_high_scores();
            EXPECT_EQ(run.close_messages(), 0) << log.text();
            EXPECT_TRUE(UserList(profiles()).load_user("Ann")->flags.count("kept " + std::to_string(time)));
        }
        EXPECT_EQ(count(log.text(), "may not write to its folder"), 0) << log.text();
        EXPECT_EQ(count(log.text(), "will not be kept"), 0) << log.text();
    }
    for (const auto& [name, bytes] : first)
        if (name.rfind("bin/profiles/", 0) == 0) {
            EXPECT_TRUE(fs::exists(dir_.file(name))) << name;
            EXPECT_FALSE(fs::exists(dir_.file(name) + ".bad")) << name;
        }
}

// A user list naming a player whose name is 2000 bytes long, as earlier builds read and wrote it
// on. The list is damage, set aside and told, its players kept (Bob before the long name, Ann from
// her record); whoever plays and saves then, the next start sets nothing aside, and Ann's score
// stays in the table beside the new one.
TEST_F(SavedFilesTest, ALongNameInTheUserListCostsNoOtherFile)
{
    const Files& first = play_first_run();
    lay_out(first, "", "");
    const std::string long_name(2000, 'n');
    stream_fixtures::Bytes index;
    index.header().i32(3).i32(3);
    const std::pair<std::string, std::string> rows[] = {{"Bob", "0"}, {long_name, "2"}, {"Ann", "1"}};
    for (const auto& [name, folder] : rows)
        index.counted(name).counted(folder).counted(folder + "/user.dat");
    test_support::write_file(dir_.file("bin/profiles/users.id"), index);
    // A table with room for any score, Ann's the one row.
    test_support::write_file(dir_.file("bin/profiles/adventure.hs"),
                             stream_fixtures::Bytes().header().u32(1).i32(0).counted("Ann").i32(500).u8(0));
    // The long-named player's record, as an earlier build wrote it.
    const std::string record =
        stream_fixtures::Bytes().header().i32(0).counted(long_name).counted("2").u8(1).u32(0).u32(0);
    fs::create_directories(dir_.file("bin/profiles/2"));
    test_support::write_file(dir_.file("bin/profiles/2/user.dat"), record);
    {
        DefaultLogCapture log;
        GameRun run(profiles());
        EXPECT_EQ(run.close_messages(), 1) << log.text();
        EXPECT_EQ(count(log.text(), "\n" + dir_.file("bin/profiles/users.id.bad") + "\n"), 1) << log.text();
        // The player of the longest name the list holds other than Ann logs in, plays and saves.
        std::string chosen;
        for (const std::string& name : run.session().users().names())
            if (name != "Ann" && name.size() >= chosen.size())
                chosen = name;
        ASSERT_FALSE(chosen.empty());
        run.session().users().set_last_user(chosen);
        run.session().set_current_user(run.session().users().load_user(chosen));
        run.session().play_adventure();
        run.app.run_until([] { return false; }, 20);
        run.session().save();
    }
    DefaultLogCapture log;
    GameRun run(profiles());
    EXPECT_EQ(run.close_messages(), 0) << log.text();
    run.visit_high_scores();
    EXPECT_EQ(run.close_messages(), 0) << log.text();
    for (const char* file : {"bin/profiles/last_logged_user.dat", "bin/profiles/adventure.hs"})
        EXPECT_FALSE(fs::exists(dir_.file(file) + ".bad")) << file;
    EXPECT_EQ(run.session().users().names(), (std::set<std::string>{"Ann", "Bob"}));
    const HighScoreTable& table = run.session().app().high_scores(adventure_mode);
    EXPECT_EQ(table.size(), 2);
    EXPECT_TRUE(std::count(table.rows().begin(), table.rows().end(), HighScoreEntry{"Ann", 500, false}));
    EXPECT_EQ(test_support::read_file(dir_.file("bin/profiles/2/user.dat")), record);
}

// A damaged file found while the player still has to choose who plays: the list of players comes
// first, with nothing told under it where a box would wait unread; once the player is chosen the
// box shows over the menu, in the middle of the screen.
TEST_F(SavedFilesTest, ThePlayerIsToldOnceTheListOfPlayersIsClosed)
{
    const Files& first = play_first_run();
    const std::string loader_state = "user/Veltomark/Petalines/veltomark/grm.dat";
    lay_out(first, loader_state, std::string(first.at(loader_state).size(), '\0'));
    fs::remove(dir_.file("bin/profiles/last_logged_user.dat"));
    DefaultLogCapture log;
    GameRun run(profiles());
    ASSERT_NE(run.settled_top<SelectUserScreen>(), nullptr) << log.text();
    for (const auto& screen : run.app.game_screen_system()->screens())
        EXPECT_EQ(dynamic_cast<MessageScreen*>(screen.get()), nullptr) << log.text();

    run.session().set_current_user(run.session().users().load_user("Ann"));
    run.top_as<SelectUserScreen>()->on_activated();
    auto* message = run.settled_top<MessageScreen>();
    ASSERT_NE(message, nullptr) << log.text();
    const auto [width, height] = velto::kit::screen_size();
    const velto::math::Point2<int> at = message->control()->get_position();
    const velto::math::Dimensions2<int> size = message->control_dimensions();
    EXPECT_NEAR(at.x + size.width / 2, width / 2, 1);
    EXPECT_NEAR(at.y + size.height / 2, height / 2, 1);
    EXPECT_EQ(run.close_messages(), 1) << log.text();
    EXPECT_EQ(count(log.text(), told_damaged), 1) << log.text();
}

// A player's name whose bytes are not UTF-8 in the list of players (one flipped byte of "emil", or
// bytes that are no UTF-8 at all): the game comes in with that player by itself, once, and names the
// player readably; the player can log off and be chosen again, and be deleted. Each run is a child
// that an alarm ends should the start go round for ever.
TEST_F(SavedFilesTest, APlayerWhoseNameIsNotUtf8ComesInAndCanBeChosenAndDeleted)
{
    const struct {
        std::string stored;
        std::wstring shown;
    } names[] = {{"\xe5mil", L"\u00e5mil"}, {"\xff\xfe", L"\u00ff\u00fe"}};
    const auto counted = [](const std::string& text) {
        const auto length = static_cast<std::uint32_t>(text.size());
        return std::string(reinterpret_cast<const char*>(&length), 4) + text;
    };
    for (const auto& c : names) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        fs::remove_all(profiles());
        {
            UserList users(profiles());
            users.save_user(users.create_user("emil"));
            users.set_last_user("emil");
        }
        // The name changes in the list alone; the player's record still says "emil".
        std::string list = test_support::read_file(profiles() + "/users.id");
        const std::size_t at = list.find(counted("emil"));
        ASSERT_NE(at, std::string::npos);
        list.replace(at, 8, counted(c.stored));
        test_support::write_file(profiles() + "/users.id", list);

        EXPECT_FINISHES_IN_CHILD({
            DefaultLogCapture log;
            GameRun run(profiles());
            const auto in_the_menu = [&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); };
            ASSERT_TRUE(run.run_until(in_the_menu, 1000)) << log.text();
            EXPECT_EQ(run.session().current_user()->name, c.stored);
            EXPECT_EQ(count(log.text(), "User selected: "), 1) << log.text();
            EXPECT_EQ(run.session().users().last_user(), c.stored);
            const std::wstring label = run.top_as<MainMenuScreen>()->logoff_button().get_label();
            EXPECT_NE(label.find(c.shown), std::wstring::npos);

            // Logged off, the player is chosen again from the list.
            run.top_as<MainMenuScreen>()->on_logoff();
            auto* select = run.settled_top<SelectUserScreen>();
            ASSERT_NE(select, nullptr) << log.text();
            ASSERT_EQ(select->list().get_selected_index(), 0);
            EXPECT_EQ(select->list().get_line(0), c.shown);
            select->on_ok();
            ASSERT_TRUE(run.run_until(in_the_menu, 1000)) << log.text();
            EXPECT_EQ(run.session().current_user()->name, c.stored);

            // And deleted.
            const std::string folder = run.session().current_user()->folder;
            run.top_as<MainMenuScreen>()->on_logoff();
            select = run.settled_top<SelectUserScreen>();
            ASSERT_NE(select, nullptr) << log.text();
            select->on_delete();
            auto* question = run.settled_top<MessageScreen>();
            ASSERT_NE(question, nullptr) << log.text();
            question->on_button(MessageScreen::ButtonType::yes);
            ASSERT_TRUE(run.run_until([&] { return run.top() == select; }, 1000)) << log.text();
            EXPECT_EQ(select->list().get_line_count(), 0);
            EXPECT_TRUE(run.session().users().names().empty());
            EXPECT_FALSE(fs::exists(folder));
        });
        EXPECT_TRUE(UserList(profiles()).names().empty());
        EXPECT_FALSE(fs::exists(profiles() + "/0"));
    }
}

// A player short of space moves the saved folder, or only the record, to another disk and links
// it back. Ann comes in by herself as before, with her record, and her adventure can be continued;
// nothing is told, no new folder is made, and saving lands behind the link, which stays.
TEST_F(SavedFilesTest, FilesKeptElsewhereThroughALinkArePlayedOn)
{
    const Files& first = play_first_run();
    const struct {
        const char* what;
        const char* moved;  // relative to the test's folder
        const char* saved;  // a file the session writes, relative to the moved one
    } cases[] = {
        {"the player's folder", "bin/profiles/1", "adventure.game"},
        {"the player's record", "bin/profiles/1/user.dat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(first, "", "");
        const fs::path other_disk = dir_.file("other disk");
        fs::remove_all(other_disk);
        fs::create_directories(other_disk);
        const fs::path moved = other_disk / fs::path(c.moved).filename();
        fs::rename(dir_.file(c.moved), moved);
        fs::create_symlink(moved, dir_.file(c.moved));
        const fs::path saved = *c.saved ? moved / c.saved : moved;
        // Older than anything this run writes.
        const auto long_ago = fs::last_write_time(saved) - std::chrono::hours(24 * 365);
        fs::last_write_time(saved, long_ago);
        {
            DefaultLogCapture log;
            GameRun run(profiles());
            ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }))
                << log.text();
            EXPECT_EQ(run.session().current_user()->name, "Ann");
            EXPECT_TRUE(run.session().current_user()->flags.count("first_screen"));
            EXPECT_EQ(run.close_messages(), 0) << log.text();

            run.session().play_adventure();
            auto* question = run.settled_top<NewOrContinueGameScreen>();
            ASSERT_NE(question, nullptr) << "no Continue\n" << log.text();
            question->on_continue_game();
            ASSERT_TRUE(run.run_until([&] { return run.session().game() != nullptr; })) << log.text();
            run.session().save();
            EXPECT_TRUE(platform::take_saved_file_troubles().empty());
            EXPECT_EQ(count(log.text(), told_unwritten), 0) << log.text();
            EXPECT_EQ(count(log.text(), told_damaged), 0) << log.text();
        }
        EXPECT_TRUE(fs::is_symlink(dir_.file(c.moved)));
        EXPECT_GT(fs::last_write_time(saved), long_ago) << saved;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.file("bin/profiles/2"))));
        EXPECT_EQ(test_support::read_file(dir_.file("bin/profiles/users.id")), first.at("bin/profiles/users.id"));
        UserList users(profiles());
        const boost::shared_ptr<User> ann = users.load_user("Ann");
        ASSERT_NE(ann, nullptr);
        EXPECT_TRUE(ann->flags.count("first_screen"));
        EXPECT_EQ(ann->folder, profiles() + "/1");
    }
}

// The same, with the other disk not connected: the link leads into a folder that is not there. The
// player is told so, naming where the link leads, never that the game may not write to its folder,
// and nothing is made there. The disk connected during the run brings Ann's own record back: the
// game never read it, so it is left as it is however often the game saves; the next start reads
// it, and what she plays then is saved through the link.
TEST_F(SavedFilesTest, FilesLinkedOntoADiskThatIsNotThereAreToldSoAndKeptForTheNextStart)
{
    const Files& first = play_first_run();
    const struct {
        const char* what;
        const char* moved;   // relative to the test's folder
        const char* record;  // Ann's record, relative to the moved one
    } cases[] = {
        {"the player's folder", "bin/profiles/1", "user.dat"},
        {"the player's record", "bin/profiles/1/user.dat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(first, "", "");
        const fs::path other_disk = dir_.file("other disk");
        const fs::path unplugged = dir_.file("unplugged");
        fs::remove_all(other_disk);
        fs::remove_all(unplugged);
        fs::create_directories(other_disk);
        const fs::path moved = other_disk / fs::path(c.moved).filename();
        fs::rename(dir_.file(c.moved), moved);
        fs::create_symlink(moved, dir_.file(c.moved));
        fs::rename(other_disk, unplugged);
        // Her files as the first run left them, where the disk keeps them.
        Files hers;
        for (const auto& [name, bytes] : first)
            if (name == c.moved)
                hers[moved.string()] = bytes;
            else if (name.rfind(std::string(c.moved) + "/", 0) == 0)
                hers[(moved / fs::path(name).lexically_relative(c.moved)).string()] = bytes;
        ASSERT_FALSE(hers.empty());
        EXPECT_FINISHES_IN_CHILD({
            DefaultLogCapture log;
            {
                GameRun run(profiles());
                const auto in_the_menu = [&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); };
                ASSERT_TRUE(run.run_until(in_the_menu)) << log.text();
                int shown = run.close_messages();
                run.session().save();
                run.visit_high_scores();
                shown += run.close_messages();
                EXPECT_EQ(shown, 1) << log.text();
                EXPECT_EQ(count(log.text(), told_unwritten), 1) << log.text();
                EXPECT_EQ(count(log.text(), "may not write to its folder"), 0) << log.text();
                EXPECT_EQ(count(log.text(), "\n" + moved.string() +
                                                "\nConnect the disk that holds it, or mend or remove the "
                                                "link"),
                          1)
                    << log.text();
                EXPECT_FALSE(fs::exists(other_disk)) << "nothing is made where the link leads";

                // The disk is connected again.
                fs::rename(unplugged, other_disk);
                run.session().current_user()->flags.insert("while the disk was away");
                // Her record found there is told once, as what it is.
                for (int save = 0; save < 2; ++save) {
                    run.session().save();
                    run.visit_high_scores();
                    EXPECT_EQ(run.close_messages(), save == 0 ? 1 : 0) << log.text();
                }
                EXPECT_EQ(count(log.text(), "can be reached again:\n" + moved.string() +
                                                "\nA saved file found there is "
                                                "left as it is"),
                          1)
                    << log.text();
            }
            EXPECT_EQ(count(log.text(), told_damaged), 0) << log.text();
        });
        for (const auto& [file, bytes] : hers)
            EXPECT_EQ(test_support::read_file(file), bytes) << file << " is hers, left as it was";
        EXPECT_FALSE(fs::exists(unplugged));

        // The next start reads her record through the link, and saves through it.
        {
            DefaultLogCapture log;
            GameRun run(profiles());
            ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }))
                << log.text();
            EXPECT_EQ(run.close_messages(), 0) << log.text();
            ASSERT_EQ(run.session().current_user()->name, "Ann");
            run.session().current_user()->flags.insert("saved through the link");
            run.session().save();
            EXPECT_TRUE(platform::take_saved_file_troubles().empty());
        }
        EXPECT_TRUE(fs::is_symlink(dir_.file(c.moved)));
        const boost::shared_ptr<User> ann = UserList(profiles()).load_user("Ann");
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->flags.count("first_screen"), 1u) << "her own record";
        EXPECT_EQ(ann->flags.count("while the disk was away"), 0u);
        EXPECT_EQ(ann->flags.count("saved through the link"), 1u);
    }
}

// The saves fail while Ann plays on (a folder with something in it holds the temporary name of
// her saved game, or the disk is full), with an older saved game on the disk or none yet. She goes
// back to the menu, which closes the game: Play asks, as for a saved game, and Continue brings back
// what she won since the saves began to fail, not the older file nor a new adventure. Once the
// saves work again, the next one writes it, and the next start continues it.
TEST_F(SavedFilesTest, AGameThatCouldNotBeSavedIsContinuedAndSavedOnceItCanBe)
{
    const Files& first = play_first_run();
    using Disk = std::optional<test_support::SmallDisk>;
    const struct {
        const char* what;
        // Lays the ground before the run; false, with the reason, when it cannot be laid here.
        std::function<bool(Disk& disk, std::string& why)> prepare;
        // Makes the saves of the file fail, and work again.
        std::function<void(const std::string& file, Disk& disk)> block;
        std::function<void(const std::string& file, Disk& disk)> unblock;
    } causes[] = {
        {"a thing in the way", [](Disk&, std::string&) { return true; },
         [](const std::string& file, Disk&) { fs::create_directories(file + ".tmp/kept"); },
         [](const std::string& file, Disk&) { fs::remove_all(file + ".tmp"); }},
        {"a full disk",
         [this](Disk& disk, std::string& why) {
             // The player's files on a small disk of their own.
             const std::string held = dir_.file("profiles.before");
             fs::rename(profiles(), held);
             const bool mounted = disk.emplace().mount(profiles(), 256, why);
             fs::copy(held, profiles(), fs::copy_options::recursive);
             fs::remove_all(held);
             return mounted;
         },
         [](const std::string&, Disk& disk) { disk->fill(); },
         [](const std::string&, Disk& disk) { disk->make_room(); }},
    };
    for (const auto& cause : causes)
        for (const bool saved_before : {true, false}) {
            SCOPED_TRACE(std::string(cause.what) + (saved_before ? ", an older game saved" : ", no game saved yet"));
            lay_out(first, "", "");
            const std::string file = dir_.file("bin/profiles/1/adventure.game");
            if (!saved_before)
                fs::remove(file);
            Disk disk;
            std::string why;
            if (!cause.prepare(disk, why)) {
                std::cerr << "left out, the saves cannot be made to fail so: " << why << "\n";
                continue;
            }
            const std::string older = saved_before ? test_support::read_file(file) : std::string();
            {
                DefaultLogCapture log;
                GameRun run(profiles());
                ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }))
                    << log.text();
                EXPECT_EQ(run.close_messages(), 0) << log.text();
                cause.block(file, disk);
                if (saved_before) {
                    ASSERT_TRUE(continue_adventure(run)) << log.text();
                } else {
                    run.session().play_adventure();
                    ASSERT_TRUE(run.run_until([&] { return run.session().game() != nullptr; })) << log.text();
                }
                // What she wins from now on cannot be saved.
                run.session().game()->open_location("forest");
                back_to_the_menu(run);
                run.close_messages();
                EXPECT_GE(count(log.text(), told_unwritten), 1) << "the player is told\n" << log.text();
                EXPECT_EQ(saved_before ? test_support::read_file(file) : std::string(), older);

                ASSERT_TRUE(continue_adventure(run)) << "Play asks, as for a saved game\n" << log.text();
                EXPECT_TRUE(run.session().game()->is_location_open("forest")) << log.text();
                EXPECT_EQ(count(log.text(), "create new Adventure Game"), saved_before ? 0 : 1) << log.text();
                back_to_the_menu(run);

                cause.unblock(file, disk);
                ASSERT_TRUE(continue_adventure(run)) << log.text();
                EXPECT_TRUE(run.session().game()->is_location_open("forest")) << log.text();
                back_to_the_menu(run);
                EXPECT_EQ(run.close_messages(), 0) << log.text();
            }
            DefaultLogCapture log;
            GameRun run(profiles());
            ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }))
                << log.text();
            ASSERT_TRUE(continue_adventure(run)) << log.text();
            EXPECT_TRUE(run.session().game()->is_location_open("forest")) << "saved once the disk took it";
        }
}

// The player's folder lies on a disk not connected when the game starts. Play finds no saved game
// there and starts a new adventure; the disk is connected while it is played, bringing back Ann's
// own saved game. Leaving for the menu saves: her game is the player's, found where the game looked
// and found nothing, so it is left as it is (and told as found, not as a place that cannot be
// reached), and Continue brings it back, which is then saved through the link.
TEST_F(SavedFilesTest, ASavedGameADiskBringsBackIsLeftAndContinued)
{
    const Files& first = play_first_run();
    lay_out(first, "", "");
    const fs::path other_disk = dir_.file("other disk");
    const fs::path unplugged = dir_.file("unplugged");
    fs::create_directories(other_disk);
    const fs::path moved = other_disk / "1";
    fs::rename(dir_.file("bin/profiles/1"), moved);
    fs::create_directory_symlink(moved, dir_.file("bin/profiles/1"));
    fs::rename(other_disk, unplugged);
    const std::string hers = first.at("bin/profiles/1/adventure.game");
    EXPECT_FINISHES_IN_CHILD({
        DefaultLogCapture log;
        GameRun run(profiles());
        ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }))
            << log.text();
        run.close_messages();
        EXPECT_FALSE(continue_adventure(run)) << "nothing to continue while the disk is away";
        ASSERT_TRUE(run.run_until([&] { return run.session().game() != nullptr; })) << log.text();
        run.session().game()->open_location("forest");

        // The disk is connected again.
        fs::rename(unplugged, other_disk);
        const std::size_t back = log.text().size();
        back_to_the_menu(run);
        run.close_messages();
        EXPECT_EQ(test_support::read_file((moved / "adventure.game").string()), hers) << log.text();
        EXPECT_EQ(count(log.text(), "adventure.game, where a saved file the game has not read was found"), 1)
            << log.text();

        ASSERT_TRUE(continue_adventure(run)) << log.text();
        EXPECT_FALSE(run.session().game()->is_location_open("forest")) << "her own game, not the new one";
        back_to_the_menu(run);
        run.close_messages();
        EXPECT_EQ(count(log.text().substr(back), "The game is saved: " + dir_.file("bin/profiles/1/adventure.game")), 1)
            << "saved once read\n"
            << log.text();
        const std::string since = log.text().substr(back);
        EXPECT_EQ(count(since, "which cannot be reached"), 0) << since;
        EXPECT_EQ(count(since, "to a place that cannot be reached"), 0) << since;
    });
    EXPECT_TRUE(fs::is_symlink(dir_.file("bin/profiles/1")));
    DefaultLogCapture log;
    GameRun run(profiles());
    ASSERT_TRUE(run.run_until([&] { return run.top_as<MainMenuScreen>() && run.session().current_user(); }));
    ASSERT_TRUE(continue_adventure(run)) << log.text();
    EXPECT_FALSE(run.session().game()->is_location_open("forest"));
}

INSTANTIATE_TEST_SUITE_P(EachKind, DamagedSavedFiles, ::testing::ValuesIn(file_kinds),
                         [](const ::testing::TestParamInfo<FileKind>& info) { return info.param.name; });

// Every saved file, and the settings store, which the game reads before anything else.
std::vector<FileKind> piped_kinds()
{
    std::vector<FileKind> kinds(std::begin(file_kinds), std::end(file_kinds));
    kinds.push_back({"settings_store", "registry.dat", ReadOn::start});
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(EachKind, PipedSavedFiles, ::testing::ValuesIn(piped_kinds()),
                         [](const ::testing::TestParamInfo<FileKind>& info) { return info.param.name; });

}  // namespace
