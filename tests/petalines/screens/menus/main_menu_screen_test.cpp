// The main menu: what each activation pushes first, the fade-in after loading, the survival lock
// message, exit and log-off, the return from a finished game, and actions with nobody logged in.
#include "petalines/screens/menus/main_menu_screen.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/string_util.h"
#include "petalines/screens/dialogs/high_score_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/menu_fixture.h"
#include "petalines/screens/menus/menu_exit_screen.h"
#include "petalines/screens/players/new_user_screen.h"
#include "petalines/screens/players/user_selection_screen.h"
#include "platform/saved_files.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/widgets/list_box.h"
#include "velto/log_capture.h"

#include <algorithm>
#include <filesystem>

namespace {

using velto::petalines::MainMenuScreen;
using velto::petalines::MenuExitScreen;
using velto::petalines::MessageScreen;
using velto::petalines::NewUserScreen;
using velto::petalines::SelectUserScreen;

class MainMenuTest : public menu_test::MenuTest {
protected:
    boost::shared_ptr<MainMenuScreen> start()
    {
        auto menu = boost::make_shared<MainMenuScreen>(session);
        system.push(menu);
        frame();
        return menu;
    }
    void make_profiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            session.users().save_user(session.users().create_user(name));
    }
    template <class S>
    S* top_as() const
    {
        return dynamic_cast<S*>(top());
    }
    bool fader_in_manager(MainMenuScreen& menu) const
    {
        const auto* fader = menu.fader();
        return fader && std::find(manager.mWidgets.begin(), manager.mWidgets.end(),
                                  static_cast<Kit::Widget*>(fader->get_widget())) != manager.mWidgets.end();
    }
    void log_in(const char* name, bool survival = false)
    {
        make_profiles({name});
        session.current = session.users().load_user(name);
        if (survival)
            session.current->unlocked.insert("survival");
    }
};

TEST_F(MainMenuTest, FirstStartWithoutProfilesAsksForANewUserWithoutFading)
{
    auto menu = start();
    frame();
    EXPECT_NE(top_as<NewUserScreen>(), nullptr);
    EXPECT_EQ(menu->fader(), nullptr);
    EXPECT_TRUE(app.screen_fader_seconds.empty());
    EXPECT_FALSE(menu->logoff_button().is_visible());
    EXPECT_TRUE(menu->control()->is_visible());
}

TEST_F(MainMenuTest, WithAProfileTheMenuLogsInAndFadesInFromBlack)
{
    make_profiles({"Ann"});
    auto menu = start();
    EXPECT_EQ(app.screen_fader_seconds, std::vector<float>{1.0f});
    ASSERT_NE(menu->fader(), nullptr);
    EXPECT_EQ(app.screen_fader->started, 1);
    EXPECT_TRUE(fader_in_manager(*menu));
    EXPECT_FALSE(menu->control()->is_visible());

    frame();  // the user selection logs Ann in and closes; the menu is active again
    ASSERT_NE(session.current, nullptr);
    EXPECT_EQ(session.current->name, "Ann");
    EXPECT_EQ(top(), menu.get());
    EXPECT_TRUE(menu->logoff_button().is_visible());
    EXPECT_EQ(menu->logoff_button().get_label(), L"Not Ann?");
    // Right-aligned at x 790: the label's width left of it.
    EXPECT_EQ(menu->logoff_button().get_position().x + menu->logoff_button().get_dimensions().width, 790);

    const int trail_steps = app.trail->updated;
    frame(3);
    EXPECT_EQ(menu->fader(), nullptr);
    EXPECT_TRUE(menu->control()->is_visible());
    EXPECT_EQ(app.trail->updated, trail_steps + 1) << "the trail stands still while the fader runs";
    EXPECT_EQ(std::count(manager.mWidgets.begin(), manager.mWidgets.end(), nullptr), 0);

    // Later activations never fade.
    menu->on_highscores();
    frame();
    system.pop();
    frame();
    EXPECT_EQ(app.screen_fader_seconds.size(), 1u);
}

TEST_F(MainMenuTest, SurvivalIsRefusedWithAMessageUntilUnlocked)
{
    log_in("Ann");
    auto menu = start();
    frame(4);
    menu->on_survival();
    frame();
    ASSERT_NE(top_as<MessageScreen>(), nullptr);
    EXPECT_EQ(message_text(), L"Locked");
    driver.key(test_support::KEY_RETURN);
    frame();
    EXPECT_EQ(top(), menu.get());
    EXPECT_TRUE(session.calls.empty());

    session.current->unlocked.insert("survival");
    menu->on_survival();
    menu->on_play();
    EXPECT_EQ(session.calls, (std::vector<std::string>{"play_survival", "play_adventure"}));
}

TEST_F(MainMenuTest, MenuActionsWithNobodyLoggedInDoNothing)
{
    auto menu = start();
    frame();
    session.calls.clear();
    const auto pushed = menu->pushed_screen();
    menu->on_play();
    menu->on_survival();
    menu->on_logoff();
    frame();
    EXPECT_TRUE(session.calls.empty());
    EXPECT_EQ(menu->pushed_screen(), pushed);
}

TEST_F(MainMenuTest, EscapeOpensTheExitDialogWhoseLogOffAsksForAUserAgain)
{
    make_profiles({"Bob"});
    log_in("Ann");
    auto menu = start();
    frame(4);
    session.users().set_last_user("Ann");
    driver.key(test_support::KEY_ESCAPE);
    frame();
    auto* exit = top_as<MenuExitScreen>();
    ASSERT_NE(exit, nullptr);
    session.calls.clear();
    exit->on_logoff();
    EXPECT_EQ(session.calls, (std::vector<std::string>{"save", "set_current_user -"}));
    frame(2);
    // After a log-off the last user is preselected and nobody is logged in until ok.
    auto* select = top_as<SelectUserScreen>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(session.current, nullptr);
    EXPECT_EQ(select->list().get_line(select->list().get_selected_index()), L"Ann");
    EXPECT_FALSE(menu->logoff_button().is_visible());
}

// A user selection that closed without a player (its chosen profile had gone) is opened again
// without logging anybody in by itself: otherwise it could choose the same line for ever.
TEST_F(MainMenuTest, OnlyTheFirstUserSelectionOfARunLogsInByItself)
{
    make_profiles({"Ann", "Bob"});
    auto menu = start();
    frame();
    const auto first = boost::dynamic_pointer_cast<SelectUserScreen>(system.top());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(session.current, nullptr) << "two players and no last one: the selection waits";

    session.users().set_last_user("Bob");
    system.pop_screen(first.get());
    frame(2);
    auto* again = top_as<SelectUserScreen>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first.get());
    EXPECT_EQ(session.current, nullptr);
    ASSERT_EQ(again->list().get_selected_index(), 1);
    EXPECT_EQ(again->list().get_line(1), L"Bob");
}

TEST_F(MainMenuTest, ExitFromTheDialogEmptiesTheStack)
{
    log_in("Ann");
    auto menu = start();
    frame(4);
    menu->on_exit();
    frame();
    ASSERT_NE(top_as<MenuExitScreen>(), nullptr);
    top_as<MenuExitScreen>()->on_exit();
    frame();
    EXPECT_TRUE(system.is_empty());
}

TEST_F(MainMenuTest, ReturningFromAFinishedGameSavesResetsAndShowsTheScores)
{
    log_in("Ann");
    auto menu = start();
    frame(4);
    menu->on_highscores();  // stands for the game the player went to
    frame();
    session.exit = true;
    app.music_playing = false;
    auto scores = boost::make_shared<velto::petalines::HighScoresScreen>(app, "adventure", -1, 5);
    session.pending_high_scores = scores;
    session.calls.clear();
    system.pop();
    frame();
    EXPECT_EQ(session.calls, (std::vector<std::string>{"save", "reset"}));
    EXPECT_FALSE(session.exit);
    EXPECT_EQ(top(), scores.get());
    EXPECT_EQ(app.calls, std::vector<std::string>{"play_music"});
}

// Whatever the run finds wrong with the saved files, at the start or in a game, reaches a box the
// next time the menu is uncovered, one file a box: the second damaged file, and each of two
// things in the way of a save found together, as much as the first.
TEST_F(MainMenuTest, EveryTroubleOfTheRunIsToldWhenTheMenuIsBack)
{
    namespace fs = std::filesystem;
    test_support::TempDir dir;
    platform::start_saved_file_record();
    const auto damaged = [&](const std::string& name) {
        test_support::write_file(dir.file(name), "damaged");
        return platform::set_aside_damaged_file(dir.file(name));
    };
    const auto blocked = [&](const std::string& name) {
        fs::create_directories(dir.file(name) + ".tmp/kept");
        platform::note_unwritten_file(dir.file(name));
        return dir.file(name) + ".tmp";
    };
    DefaultLogCapture log;
    // A box names its file on a line of its own.
    const auto boxes_naming = [&](const std::string& name) {
        const std::string text = log.text();
        int found = 0;
        for (std::size_t at = text.find("\n" + name + "\n"); at != std::string::npos;
             at = text.find("\n" + name + "\n", at + 1))
            ++found;
        return found;
    };
    // Closes the box on top; false when there is none.
    const auto close_box = [&] {
        if (!top_as<MessageScreen>())
            return false;
        driver.key(test_support::KEY_RETURN);
        frame();
        return true;
    };

    log_in("Ann");
    const std::string first = damaged("users.id");
    auto menu = start();
    frame(4);
    EXPECT_EQ(boxes_naming(first), 1) << log.text();
    EXPECT_TRUE(close_box());
    EXPECT_EQ(top(), menu.get());

    // The player goes to a game (here the scores), where another file is found damaged and two
    // saves fail, each kept from it by a folder of its own; the menu is back.
    menu->on_highscores();
    frame();
    const std::string second = damaged("adventure.hs");
    const std::string record = blocked("user.dat");
    const std::string game = blocked("adventure.game");
    system.pop();
    frame();
    int shown = 0;
    while (close_box() && shown < 5)
        ++shown;
    EXPECT_EQ(shown, 3) << log.text();
    for (const std::string& name : {second, record, game})
        EXPECT_EQ(boxes_naming(name), 1) << name << "\n" << log.text();
    EXPECT_EQ(log.text().find("... +"), std::string::npos) << log.text();
    EXPECT_EQ(top(), menu.get());
    platform::start_saved_file_record();
}

// The lines the box on top draws, each with its top, from the dialog's own drawing.
struct DrawnLine {
    std::wstring text;
    int top;
};

class SavedFileNames : public MainMenuTest {
protected:
    SavedFileNames() { platform::start_saved_file_record(); }
    ~SavedFileNames() override { platform::start_saved_file_record(); }

    // The menu, logged in, with the box it opened for the troubles found before it.
    std::vector<DrawnLine> box_lines()
    {
        log_in("Ann");
        start();
        frame(4);
        auto* box = top_as<MessageScreen>();
        if (!box)
            return {};
        Kit::MemoryImage canvas;
        canvas.Create(400, 200);
        Kit::Graphics g(&canvas);
        auto& calls = fonts["root/message_screen/font"]->calls;
        calls.clear();
        box->on_draw(&g);
        std::vector<DrawnLine> lines;
        for (const auto& call : calls)
            lines.push_back({call.text, call.y - 15});  // the test font's ascent
        return lines;
    }
    // The name the box shows between its first and its last line.
    static std::wstring name_in(const std::vector<DrawnLine>& lines)
    {
        std::wstring name;
        for (std::size_t i = 1; i + 1 < lines.size(); ++i)
            name += lines[i].text;
        return name;
    }

    test_support::TempDir dir;
};

struct OddName {
    const char* name;
    std::string file;
};

void PrintTo(const OddName& c, std::ostream* out) { *out << c.name; }

class OddNames : public SavedFileNames, public ::testing::WithParamInterface<OddName> {};

// What the stored texts write as escapes, in a file's name, is the name's own: the box shows it as
// it stands.
TEST_P(OddNames, AFileNameIsShownAsItStands)
{
    // The player's folder is a link into a disk not connected, and the box names where it leads.
    const std::string place = "/media/ann/" + GetParam().file;
    std::filesystem::create_directory_symlink(place, dir.file("profiles"));
    platform::note_unwritten_file(dir.file("profiles/0/user.dat"));
    const std::vector<DrawnLine> lines = box_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front().text, L"Connect");
    EXPECT_EQ(name_in(lines), Kit::StringToWString(place));
    EXPECT_EQ(lines.back().text, L"to save.");
}

INSTANTIATE_TEST_SUITE_P(Names, OddNames,
                         ::testing::Values(OddName{"BackslashN", "a\\nb"}, OddName{"BackslashT", "a\\tb"},
                                           OddName{"QuoteEntity", "a&quot;b"}, OddName{"BackslashAtTheEnd", "ab\\"},
                                           OddName{"Placeholder", "%file%"},
                                           OddName{"NonAscii", "\u0401\u043b\u043a\u0430-\u00fc-\U0001F338"}),
                         [](const auto& info) { return std::string(info.param.name); });

class LongNames : public SavedFileNames, public ::testing::WithParamInterface<OddName> {};

// A name longer than the box holds (a link into a disk not connected, leading thousands of
// characters deep, its folders named by the param) is shortened in its middle: the box's words
// stay whole and inside its text rectangle (360 x 100 at 20, 20, above the buttons at 150), the
// start and the end of the name around an ellipsis.
TEST_P(LongNames, ALongNameIsShortenedInItsMiddleToFitTheBox)
{
    std::string place = "/media/ann/disk";
    for (int i = 0; place.size() < 3800; ++i)
        place += "/" + GetParam().file + std::to_string(i);
    place += "/Petalines";
    std::filesystem::create_directory_symlink(place, dir.file("profiles"));
    platform::note_unwritten_file(dir.file("profiles/0/user.dat"));

    const std::vector<DrawnLine> lines = box_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front().text, L"Connect");
    EXPECT_EQ(lines.back().text, L"to save.");
    for (const DrawnLine& line : lines) {
        EXPECT_GE(line.top, 20);
        EXPECT_LE(line.top + 20, 120);
    }
    // Four lines fill the rectangle: the name takes the two the words leave it.
    EXPECT_EQ(lines.size(), 4u);
    const std::wstring shown = name_in(lines);
    const std::wstring whole = Kit::StringToWString(place);
    const std::size_t cut = shown.find(L'\u2026');
    ASSERT_NE(cut, std::wstring::npos) << Kit::WStringToString(shown);
    const std::wstring head = shown.substr(0, cut), tail = shown.substr(cut + 1);
    EXPECT_GE(head.size(), 20u);
    EXPECT_EQ(whole.substr(0, head.size()), head);
    EXPECT_GE(tail.size(), head.size());
    EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail);
    EXPECT_EQ(tail.substr(tail.size() - 10), L"/Petalines");
}

INSTANTIATE_TEST_SUITE_P(Folders, LongNames,
                         ::testing::Values(OddName{"Ascii", "folder-"},
                                           OddName{"MultiByte", "\u043f\u0430\u043f\u043a\u0430\U0001F338-"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, TheButtonsTakeClicksThroughTheHandAreasLaidOverThem)
{
    log_in("Ann");
    auto menu = start();
    frame(4);
    ASSERT_EQ(top(), menu.get());
    // The play button is centred on x 400 at y 200.
    driver.click(400, 205);
    EXPECT_EQ(session.calls, std::vector<std::string>{"play_adventure"});
    // The trail lies over the whole menu.
    EXPECT_EQ(app.trail->control().get_dimensions(), velto::math::Dimensions2<int>(800, 600));
}

TEST_F(MainMenuTest, ThePublisherButtonOpensTheWebsiteShortcut)
{
    log_in("Ann");
    auto menu = start();
    menu->on_publisher();
    EXPECT_EQ(app.calls, std::vector<std::string>{"open website.url"});
}

}  // namespace
