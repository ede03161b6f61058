// Logging in: the first start opens the new user screen, the name rules keep ok disabled,
// creating a profile writes the index, its folder and the last user; auto-login; deleting a
// profile after the question; a cancelled new player keeps the chosen one; a long list scrolls,
// and opens scrolled to the chosen player; a profile whose name is not UTF-8 is shown, chosen and
// deleted as itself; a chosen profile gone meanwhile keeps the screen.
#include "petalines/screens/players/user_selection_screen.h"

#include "kit/util/string_util.h"
#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/scrollbutton_widget.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/menu_fixture.h"
#include "petalines/screens/players/new_user_screen.h"
#include "petalines/ui/list_box_control.h"
#include "petalines/ui/scroll_bar_control.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/widgets/edit_box.h"
#include "velto/kit/gui/widgets/list_box.h"
#include "velto/kit/gui/widgets/scroll_bar.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using velto::petalines::MessageScreen;
using velto::petalines::NewUserScreen;
using velto::petalines::SelectUserScreen;

class UserSelectionTest : public menu_test::MenuTest {
protected:
    UserSelectionTest()
    {
        menu = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
        system.push(menu);
        frame();
    }

    // The selection screen as the main menu pushes it when nobody is logged in.
    boost::shared_ptr<SelectUserScreen> open(bool auto_login)
    {
        auto screen = boost::make_shared<SelectUserScreen>(session, auto_login);
        system.push_overlay(screen);
        frame(2);
        return screen;
    }
    template <class S>
    S* top_as() const
    {
        return dynamic_cast<S*>(top());
    }
    std::vector<std::wstring> lines(SelectUserScreen& screen)
    {
        std::vector<std::wstring> result;
        for (int i = 0; i < screen.list().get_line_count(); ++i)
            result.push_back(screen.list().get_line(i));
        return result;
    }
    void make_profiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            session.users().save_user(session.users().create_user(name));
    }
    // The screen opened with the line selected and its deletion asked: the question is then on top.
    boost::shared_ptr<SelectUserScreen> open_and_ask_delete(int line)
    {
        auto screen = open(false);
        screen->list().set_selected_index(line);
        frame();
        click(screen->delete_button());
        frame();
        EXPECT_NE(top_as<MessageScreen>(), nullptr);
        return screen;
    }
    // Ok clicked on the line; the player it logged in, or null.
    boost::shared_ptr<velto::petalines::User> choose(SelectUserScreen& screen, int line)
    {
        screen.list().set_selected_index(line);
        frame();
        click(screen.ok_button());
        frame(2);
        return session.current;
    }

    boost::shared_ptr<velto::kit::BasicScreen> menu;
};

TEST_F(UserSelectionTest, FirstStartOpensTheNewUserScreenAndCancelLeavesAnEmptyList)
{
    auto screen = open(true);
    ASSERT_NE(top_as<NewUserScreen>(), nullptr);
    driver.key(test_support::KEY_ESCAPE);
    frame(2);
    EXPECT_EQ(top(), screen.get());
    EXPECT_EQ(screen->list().get_line_count(), 0);
    EXPECT_FALSE(screen->ok_button().is_enabled());
    EXPECT_FALSE(screen->delete_button().is_enabled());
    EXPECT_TRUE(screen->new_user_button().is_enabled());
    EXPECT_EQ(session.current, nullptr);
}

TEST_F(UserSelectionTest, ANewNameCreatesTheProfileLogsItInAndIsStoredAsTheLastUser)
{
    open(true);
    auto* new_user = top_as<NewUserScreen>();
    ASSERT_NE(new_user, nullptr);
    driver.type(L"Mira");
    frame();
    driver.key(test_support::KEY_RETURN);
    frame(3);

    EXPECT_EQ(top(), menu.get()) << "both screens closed";
    ASSERT_NE(session.current, nullptr);
    EXPECT_EQ(session.current->name, "Mira");
    EXPECT_EQ(session.users().names(), std::set<std::string>{"Mira"});
    EXPECT_TRUE(fs::is_directory(session.current->folder));
    EXPECT_TRUE(fs::exists(session.users().users_id_path()));
    EXPECT_EQ(session.users().last_user(), "Mira");
    EXPECT_EQ(session.calls, std::vector<std::string>{"set_current_user Mira"});
}

struct NameCase {
    const char* name;
    std::wstring typed;
    bool ok;
    std::wstring kept;
    std::string stored;  // the profile's name when ok
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class NameRules : public UserSelectionTest, public ::testing::WithParamInterface<NameCase> {};

// Blanks at either end of a typed name are dropped before it is checked and stored, so a name that
// would show as an existing line is refused; stored names stay as they were written.
TEST_P(NameRules, OkIsEnabledOnlyForANewNonEmptyName)
{
    const NameCase& c = GetParam();
    // The second shows as "\u00e5mil": its first byte is no UTF-8. The third, stored by an earlier
    // build, shows as "Cid".
    make_profiles({"Bob", "\xe5mil", "Cid "});
    auto screen = boost::make_shared<NewUserScreen>(session);
    system.push_overlay(screen);
    frame();
    driver.type(c.typed);
    frame();
    EXPECT_EQ(screen->name_box().get_string(), c.kept);
    EXPECT_EQ(screen->ok_button().is_enabled(), c.ok);

    // Enter while ok is disabled does nothing; otherwise it creates the profile.
    driver.key(test_support::KEY_RETURN);
    frame();
    EXPECT_EQ(session.users().names().size(), c.ok ? 4u : 3u);
    EXPECT_EQ(top() == screen.get(), !c.ok);
    if (c.ok) {
        EXPECT_EQ(session.users().names().count(c.stored), 1u);
        ASSERT_NE(session.current, nullptr);
        EXPECT_EQ(session.current->name, c.stored);
    }
    EXPECT_EQ(session.users().names().count("Cid "), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRules,
    ::testing::Values(NameCase{"Empty", L"", false, L""}, NameCase{"Taken", L"Bob", false, L"Bob"},
                      NameCase{"OtherCase", L"bob", true, L"bob", "bob"}, NameCase{"Blanks", L"   ", false, L"   "},
                      NameCase{"TakenWithABlankAfter", L"Bob ", false, L"Bob "},
                      NameCase{"TakenWithBlanksBefore", L"  Bob", false, L"  Bob"},
                      NameCase{"TakenWithANoBreakSpace", L"Bob\u00a0", false, L"Bob\u00a0"},
                      NameCase{"StoredWithABlank", L"Cid", false, L"Cid"},
                      NameCase{"NewWithBlanksAround", L" Mira  ", true, L" Mira  ", "Mira"},
                      NameCase{"BlanksWithin", L"Bo b", true, L"Bo b", "Bo b"},
                      NameCase{"Twelve", L"abcdefghijkl", true, L"abcdefghijkl", "abcdefghijkl"},
                      NameCase{"Thirteen", L"abcdefghijklm", true, L"abcdefghijkl", "abcdefghijkl"},
                      NameCase{"Wide", L"\u0416\u0443\u043A", true, L"\u0416\u0443\u043A", "\xd0\x96\xd1\x83\xd0\xba"},
                      NameCase{"ShownAsAProfile", L"\u00e5mil", false, L"\u00e5mil"},
                      NameCase{"ShownAsAProfileWithABlank", L"\u00e5mil ", false, L"\u00e5mil "},
                      NameCase{"UnlikeTheShownProfile", L"\u00e5mi", true, L"\u00e5mi", "\xc3\xa5mi"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AutoLoginCase {
    const char* name;
    std::vector<const char*> profiles;
    const char* last;
    bool auto_login;
    const char* logged_in;  // null: nobody, the screen waits
    int selected;
};

void PrintTo(const AutoLoginCase& c, std::ostream* out) { *out << c.name; }

class AutoLogin : public UserSelectionTest, public ::testing::WithParamInterface<AutoLoginCase> {};

TEST_P(AutoLogin, TheFirstActivationLogsInOrPreselects)
{
    const AutoLoginCase& c = GetParam();
    for (const char* name : c.profiles)
        session.users().save_user(session.users().create_user(name));
    if (c.last)
        session.users().set_last_user(c.last);
    auto screen = open(c.auto_login);
    frame();
    if (c.logged_in) {
        ASSERT_NE(session.current, nullptr);
        EXPECT_EQ(session.current->name, c.logged_in);
        EXPECT_EQ(top(), menu.get());
        EXPECT_EQ(session.users().last_user(), c.logged_in);
    } else {
        EXPECT_EQ(session.current, nullptr);
        EXPECT_EQ(top(), screen.get());
        EXPECT_EQ(screen->list().get_selected_index(), c.selected);
        EXPECT_EQ(screen->ok_button().is_enabled(), c.selected >= 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoLogin,
    ::testing::Values(AutoLoginCase{"OneProfile", {"Ann"}, nullptr, true, "Ann", 0},
                      AutoLoginCase{"SeveralLastKnown", {"Ann", "Bob", "Cid"}, "Bob", true, "Bob", 1},
                      AutoLoginCase{"SeveralLastGone", {"Ann", "Bob"}, "Zed", true, nullptr, -1},
                      AutoLoginCase{"SeveralNoLast", {"Ann", "Bob"}, nullptr, true, nullptr, -1},
                      AutoLoginCase{"LastDiffersInCase", {"Ann", "Bob"}, "bob", true, nullptr, -1},
                      AutoLoginCase{"AfterLogOffPreselects", {"Ann", "Bob"}, "Bob", false, nullptr, 1},
                      AutoLoginCase{"AfterLogOffOneProfileWaits", {"Ann"}, "Ann", false, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserSelectionTest, ADoubleClickFollowedByOkLogsInOnce)
{
    make_profiles({"Ann", "Bob"});
    auto screen = open(false);
    screen->list().set_selected_index(0);
    screen->list().open_line(0);
    screen->on_ok();
    frame(2);
    EXPECT_EQ(session.calls, std::vector<std::string>{"set_current_user Ann"});
    EXPECT_EQ(top(), menu.get());
}

TEST_F(UserSelectionTest, OkLogsInTheSelectedLine)
{
    make_profiles({"Ann", "Bob"});
    auto screen = open(false);
    ASSERT_NE(choose(*screen, 1), nullptr);
    EXPECT_EQ(session.current->name, "Bob");
    EXPECT_EQ(session.users().last_user(), "Bob");
    EXPECT_EQ(top(), menu.get());
}

// Asking for a new player and cancelling leaves the player chosen before chosen, whether the
// screen chose the last player itself or the player clicked a line.
TEST_F(UserSelectionTest, ANewPlayerCancelledKeepsTheChosenPlayer)
{
    struct Case {
        const char* last_user;
        int clicked;  // -1: no click
        int kept;
    };
    for (const Case& c : {Case{"Bob", -1, 1}, Case{"Bob", 2, 2}, Case{"", 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.clicked) + " " + c.last_user);
        if (session.users().names().empty())
            make_profiles({"Ann", "Bob", "Cy"});
        session.users().set_last_user(c.last_user);
        auto screen = open(false);
        if (c.clicked >= 0)
            screen->list().select_line(c.clicked);
        frame();
        click(screen->new_user_button());
        frame(2);
        ASSERT_NE(top_as<NewUserScreen>(), nullptr);
        driver.key(test_support::KEY_ESCAPE);
        frame(2);
        ASSERT_EQ(top(), screen.get());
        EXPECT_EQ(screen->list().get_selected_index(), c.kept);
        EXPECT_TRUE(screen->ok_button().is_enabled());
        system.pop();
        frame(2);
    }
}

// A list longer than the box scrolls with the game's scroll bar: its up button 20 pixels high and
// its track ending 12 pixels above the bar's bottom.
TEST_F(UserSelectionTest, ALongListScrollsWithTheGamesScrollBar)
{
    for (int i = 0; i < 30; ++i)
        session.users().save_user(session.users().create_user("Player " + std::to_string(10 + i)));
    auto screen = open(false);
    EXPECT_NE(dynamic_cast<velto::petalines::ListBoxControl*>(&screen->list()), nullptr);
    auto* bar = dynamic_cast<velto::petalines::ScrollBarControl*>(screen->list().scroll_bar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->mUpButton->mHeight, 20);
    EXPECT_EQ(bar->GetTrackSize(), 170 - 20 - 12);
    EXPECT_EQ(bar->GetThumbPosition(), 20);
}

// With more players than rows, the list opens scrolled to the chosen player far down: that row
// shows whole, on its band, and the band stays inside the list, clear of the scroll bar.
TEST_F(UserSelectionTest, TheChosenPlayerFarDownShowsOnItsBandInsideTheList)
{
    for (int i = 0; i < 30; ++i)
        session.users().save_user(session.users().create_user("Player " + std::to_string(10 + i)));
    session.users().set_last_user("Player 37");
    auto screen = open(false);
    velto::kit::ListBox& list = screen->list();
    ASSERT_EQ(list.get_selected_index(), 27);
    const velto::kit::ScrollBar* bar = list.scroll_bar();
    ASSERT_NE(bar, nullptr);

    // Rows of the font's 20 pixels from y = 4, inside the margin of 4.
    const int row = list.mFont->GetHeight();
    const int top = static_cast<int>((27 - list.mPosition) * row) + 4;
    EXPECT_GE(top, 4) << "scrolled to " << list.mPosition;
    EXPECT_LE(top + row, list.mHeight - 4) << "scrolled to " << list.mPosition;
    // The selected line's text covers the band's left end.
    const Kit::Rect band = widget_test::drawn_box(list, 0x000080);
    EXPECT_EQ(band.mY, top);
    EXPECT_EQ(band.mHeight, row);
    EXPECT_GE(band.mX, 4);
    EXPECT_EQ(band.mX + band.mWidth, bar->mX);
}

// A line chooses the profile it stands for. Bob's file is gone meanwhile: ok leaves the screen
// up, showing the list as it is now, rather than closing it without a player.
TEST_F(UserSelectionTest, AChosenProfileGoneMeanwhileKeepsTheScreenWithTheListAsItIsNow)
{
    make_profiles({"Ann", "Bob"});
    session.users().set_last_user("Ann");
    auto screen = open(false);
    session.users().delete_user("Bob");
    EXPECT_EQ(choose(*screen, 1), nullptr);
    EXPECT_EQ(top(), screen.get());
    EXPECT_EQ(session.current, nullptr);
    EXPECT_TRUE(session.calls.empty());
    EXPECT_EQ(lines(*screen), std::vector<std::wstring>{L"Ann"});
    EXPECT_EQ(screen->list().get_selected_index(), -1);
    EXPECT_FALSE(screen->ok_button().is_enabled());
    EXPECT_EQ(session.users().last_user(), "Ann");

    // The screen goes on: another line logs in.
    ASSERT_NE(choose(*screen, 0), nullptr);
    EXPECT_EQ(session.current->name, "Ann");
    EXPECT_EQ(top(), menu.get());
}

// Names whose bytes are not UTF-8 (one flipped byte is enough), each beside the valid name it
// shows as: both lines read alike, and each stands for its own profile.
struct StrayName {
    const char* name;
    std::string stored;
    std::wstring shown;
};

void PrintTo(const StrayName& c, std::ostream* out) { *out << c.name; }

class StrayBytes : public UserSelectionTest, public ::testing::WithParamInterface<StrayName> {
protected:
    // The stray name and its look-alike, in the list's (byte) order.
    void make_both()
    {
        const StrayName& c = GetParam();
        look_alike = Kit::WStringToString(c.shown);
        ASSERT_NE(look_alike, c.stored);
        make_profiles({c.stored.c_str(), look_alike.c_str()});
        stray_line = c.stored < look_alike ? 0 : 1;
    }
    std::string name_of_line(int line) const { return line == stray_line ? GetParam().stored : look_alike; }

    std::string look_alike;
    int stray_line = -1;
};

TEST_P(StrayBytes, EachLineShowsReadablyAndLogsInItsOwnProfile)
{
    const StrayName& c = GetParam();
    make_both();
    for (const int line : {0, 1}) {
        SCOPED_TRACE(line);
        // The last player is preselected by the stored name.
        session.users().set_last_user(name_of_line(line));
        auto screen = open(false);
        EXPECT_EQ(lines(*screen), (std::vector<std::wstring>{c.shown, c.shown}));
        ASSERT_EQ(screen->list().get_selected_index(), line);
        ASSERT_NE(choose(*screen, line), nullptr);
        EXPECT_EQ(session.current->name, name_of_line(line));
        EXPECT_EQ(session.users().last_user(), name_of_line(line));
        EXPECT_EQ(top(), menu.get());
        session.current.reset();
    }
}

TEST_P(StrayBytes, AutoLoginLogsInTheOnlyProfileOnce)
{
    const StrayName& c = GetParam();
    make_profiles({c.stored.c_str()});
    session.users().set_last_user("emil");
    open(true);
    frame();
    ASSERT_NE(session.current, nullptr);
    EXPECT_EQ(session.current->name, c.stored);
    EXPECT_EQ(session.calls, std::vector<std::string>{"set_current_user " + c.stored});
    EXPECT_EQ(session.users().last_user(), c.stored);
    EXPECT_EQ(top(), menu.get());
}

TEST_P(StrayBytes, DeletingALineDeletesItsOwnProfile)
{
    const StrayName& c = GetParam();
    make_both();
    for (const int line : {0, 1}) {
        SCOPED_TRACE(line);
        const std::string gone = name_of_line(line);
        const std::string kept = name_of_line(1 - line);
        const std::string gone_folder = session.users().load_user(gone)->folder;
        const std::string kept_folder = session.users().load_user(kept)->folder;
        auto screen = open_and_ask_delete(line);
        ASSERT_NE(top_as<MessageScreen>(), nullptr);
        EXPECT_EQ(message_text(), L"Delete " + c.shown + L"? " + c.shown + L" goes for good.");
        driver.key(test_support::KEY_RETURN);
        frame(2);
        EXPECT_EQ(lines(*screen), std::vector<std::wstring>{c.shown});
        EXPECT_EQ(session.users().names(), std::set<std::string>{kept});
        EXPECT_FALSE(fs::exists(gone_folder));
        EXPECT_TRUE(fs::is_directory(kept_folder));

        // The line left stands for the profile kept.
        ASSERT_NE(choose(*screen, 0), nullptr);
        EXPECT_EQ(session.current->name, kept);
        session.current.reset();
        system.pop_to(menu.get());
        frame();
        session.users().save_user(session.users().create_user(gone));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, StrayBytes,
                         ::testing::Values(StrayName{"Latin1Byte", "\xe5mil", L"\u00e5mil"},
                                           StrayName{"NoUtf8ByteAtAll", "\xff\xfe", L"\u00ff\u00fe"},
                                           StrayName{"SequenceCutShort", "emi\xc3", L"emi\u00c3"}),
                         [](const auto& info) { return std::string(info.param.name); });

class Deletion : public UserSelectionTest {
protected:
    // The profiles made, the line selected and its deletion asked.
    boost::shared_ptr<SelectUserScreen> ask_delete(std::initializer_list<const char*> names, int index)
    {
        make_profiles(names);
        return open_and_ask_delete(index);
    }
};

TEST_F(Deletion, YesRemovesTheProfileAndKeepsTheNextLineSelected)
{
    auto screen = ask_delete({"Ann", "Bob", "Cid"}, 1);
    const std::string folder = session.users().load_user("Bob")->folder;
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(message_text(), L"Delete Bob? Bob goes for good.");

    driver.key(test_support::KEY_RETURN);
    frame(2);
    EXPECT_EQ(top(), screen.get());
    EXPECT_EQ(lines(*screen), (std::vector<std::wstring>{L"Ann", L"Cid"}));
    EXPECT_EQ(screen->list().get_selected_index(), 1);
    EXPECT_EQ(session.users().names(), (std::set<std::string>{"Ann", "Cid"}));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(session.current, nullptr);
}

TEST_F(Deletion, DeletingTheOnlyProfileLeavesAnEmptyList)
{
    auto screen = ask_delete({"Ann"}, 0);
    driver.key(test_support::KEY_RETURN);
    frame(2);
    EXPECT_EQ(screen->list().get_line_count(), 0);
    EXPECT_TRUE(session.users().names().empty());
    EXPECT_FALSE(screen->ok_button().is_enabled());
    EXPECT_FALSE(screen->delete_button().is_enabled());
}

TEST_F(Deletion, NoChangesNothingAndKeepsTheListAsItWas)
{
    auto screen = ask_delete({"Ann", "Bob"}, 1);
    // A profile made meanwhile shows only when the list is filled again.
    session.users().create_user("Cid");
    driver.key(test_support::KEY_ESCAPE);
    frame(2);
    EXPECT_EQ(top(), screen.get());
    EXPECT_EQ(lines(*screen), (std::vector<std::wstring>{L"Ann", L"Bob"}));
    EXPECT_EQ(screen->list().get_selected_index(), 1);
    EXPECT_EQ(session.users().names().size(), 3u);
}

TEST_F(Deletion, DeleteWithoutASelectedLineAsksNothing)
{
    make_profiles({"Ann", "Bob"});
    auto screen = open(false);
    screen->on_delete();
    frame();
    EXPECT_EQ(top(), screen.get());
}

}  // namespace
