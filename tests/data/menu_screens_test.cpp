// The menu screens and the dialogs over the game (pause, in-game menu, the results of a level and
// of a game) over the shipped data of each language: every screen builds from the shipped skin,
// texts and language properties without a missing key, every widget it places lies inside
// its dialog, apart from the others, and the dialog on the screen, the pieces read through optional
// look-ups (check boxes, sliders, page arrows, the publisher badge) exist, and the drawn dialog
// covers its area. The user list opens at the chosen player, its band inside the list's frame.
#include "data/dialog_checks.h"
#include "data/shipped_skin.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/string_util.h"
#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/list_widget.h"
#include "kit/widgets/widget.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/board/level_stat.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/screens/dialogs/adventure_complete_screen.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/high_score_screen.h"
#include "petalines/screens/dialogs/level_failed_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/menu_fixture.h"
#include "petalines/screens/menus/game_menu_screen.h"
#include "petalines/screens/menus/main_menu_screen.h"
#include "petalines/screens/menus/menu_exit_screen.h"
#include "petalines/screens/menus/new_or_continue_screen.h"
#include "petalines/screens/menus/pause_screen.h"
#include "petalines/screens/menus/start_location_screen.h"
#include "petalines/screens/players/new_user_screen.h"
#include "petalines/screens/players/user_selection_screen.h"
#include "petalines/screens/saved_file_boxes.h"
#include "petalines/screens/shop/shop_screen.h"
#include "petalines/stats/game_stat.h"
#include "platform/saved_files.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/widgets/list_box.h"
#include "velto/kit/gui/widgets/scroll_bar.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using data_test::LanguageProperties;
using data_test::ShippedSkin;

struct StartSession : StartLocationSession {
    User* current_user() override { return &user; }
    void switch_level(const std::string&, std::int32_t) override {}
    User user;
};

struct NoOptions : GameMenuSession {
    boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() override { return nullptr; }
};

// A game with 100 gold whose shop sells the shears only.
struct ShopOfGame : ShopGame {
    ShopOfGame()
    {
        stat_.set_gold(100);
        shop_.put_on_sale("cut");
    }
    GameStat& stat() override { return stat_; }
    BonusShop& shop() override { return shop_; }
    BonusInventory& bonuses() override { return inventory; }
    std::int32_t price_of(const Bonus&) const override { return 60; }
    void clear_new_bonus_flag() override {}

    velto::petalines::GameEventsListenerList listeners;
    GameStat stat_{listeners, {}};
    BonusShop shop_;
    BonusInventory inventory;
};

class MenuScreens : public ::testing::TestWithParam<const char*> {
protected:
    MenuScreens() : shipped(GetParam()), properties(GetParam())
    {
        test_support::GuiDriver::set_area(manager(), 800, 600);
        velto::kit::set_screen_size(800, 600);
        shipped.app().mWidth = 800;
        shipped.app().mHeight = 600;
        shipped.app().mFrameTime = 100;  // the push effects run their course in a few frames
    }
    ~MenuScreens() override { system.discard_all(); }

    Kit::WidgetManager& manager() { return *shipped.app().mWidgetManager; }
    void frame(int count)
    {
        for (int i = 0; i < count; ++i) {
            system.calculate();
            driver.update();
        }
    }
    void log_in(const char* name)
    {
        session.users().save_user(session.users().create_user(name));
        session.current = session.users().load_user(name);
    }

    // Checks the top screen (see dialog_checks.h).
    void check_top(const std::string& name, bool apart = true)
    {
        auto* screen = dynamic_cast<velto::kit::BasicScreen*>(system.top().get());
        ASSERT_NE(screen, nullptr);
        data_test::check_dialog(manager(), *screen, std::string(GetParam()) + "_" + name, apart);
    }

    // Pushes an overlay over an empty stack, checks it and takes it away again.
    void check_overlay(const std::string& name, const boost::shared_ptr<velto::kit::BasicScreen>& screen)
    {
        system.push_overlay(screen);
        frame(3);
        check_top(name);
        system.discard_all();
        frame(1);
    }

    ShippedSkin shipped;
    LanguageProperties properties;
    test_support::TempDir profiles;
    velto::kit::ScreenSystem system{&manager(), nullptr};
    test_support::GuiDriver driver{manager()};
    menu_test::FakeApp app{system};
    menu_test::FakeSession session{app, profiles.path().string()};
};

TEST_P(MenuScreens, EveryMenuDialogBuildsFromTheShippedDataAndStaysInsideItsBackground)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    const std::vector<std::pair<std::string, std::function<boost::shared_ptr<velto::kit::BasicScreen>()>>> dialogs = {
        {"message_ok",
         [&] {
             return boost::make_shared<MessageScreen>(app, MessageScreen::ButtonSet::ok,
                                                      skin.text("root/survival_disabled/@text"),
                                                      MessageScreen::ResultCallback());
         }},
        {"message_yes_no",
         [&] {
             return boost::make_shared<MessageScreen>(app, MessageScreen::ButtonSet::yes_no,
                                                      skin.text("root/rotate_ill_warning/@text"),
                                                      MessageScreen::ResultCallback());
         }},
        {"menu_exit", [&] { return boost::make_shared<MenuExitScreen>(app, boost::function<void()>()); }},
        {"new_or_continue_game",
         [&] { return boost::make_shared<NewOrContinueGameScreen>(app, NewOrContinueGameScreen::ResultCallback()); }},
        {"highscores", [&] { return boost::make_shared<HighScoresScreen>(app, "adventure", 2, 4200); }},
        {"select_user", [&] { return boost::make_shared<SelectUserScreen>(session, false); }},
        {"new_user", [&] { return boost::make_shared<NewUserScreen>(session); }},
    };
    for (const char* name : {"Ann", "Boris", "Clementine"})
        session.users().save_user(session.users().create_user(name));
    for (const char* table : {"adventure", "survival"})
        for (int i = 0; i < 10; ++i)
            app.tables[table].insert(HighScoreEntry{"Player " + std::to_string(i + 1), 9000 - i * 700, i == 1});
    for (const auto& [name, make] : dialogs) {
        boost::shared_ptr<velto::kit::BasicScreen> screen;
        ASSERT_NO_THROW(screen = make()) << name;
        check_overlay(name, screen);
    }
}

TEST_P(MenuScreens, EveryDialogOverTheGameBuildsFromTheShippedDataAndStaysInsideItsBackground)
{
    // Statistics that fill every row a dialog can show.
    LevelStat level;
    level.add_points(12345);
    level.add_gold(40);
    level.add_turn();
    level.raise_max_avalanche(4);
    level.add_comb();
    level.add_butterfly();
    level.set_time(3725);
    velto::petalines::GameEventsListenerList listeners;
    GameStat game(listeners, {});
    game.add_level_stat(level);
    NoOptions options;
    const std::vector<std::pair<std::string, std::function<boost::shared_ptr<velto::kit::BasicScreen>()>>> dialogs = {
        {"game_menu", [&] { return boost::make_shared<GameMenuScreen>(options); }},
        {"level_stat", [&] { return boost::make_shared<LevelStatScreen>(level); }},
        {"level_failed", [&] { return boost::make_shared<LevelFailedScreen>(level, 2); }},
        {"game_over", [&] { return boost::make_shared<GameOverScreen>(game); }},
        {"adventure_complete_screen", [&] { return boost::make_shared<AdventureCompleteScreen>(game); }},
    };
    for (const auto& [name, make] : dialogs) {
        boost::shared_ptr<velto::kit::BasicScreen> screen;
        ASSERT_NO_THROW(screen = make()) << name;
        check_overlay(name, screen);
    }

    // The shop's tiles hold their pictures, numbers and buttons.
    ShopOfGame shop_game;
    boost::shared_ptr<ShopScreen> shop;
    ASSERT_NO_THROW(shop = boost::make_shared<ShopScreen>(shop_game));
    check_overlay("shop_screen", shop);
    ShopScreen fresh(shop_game);
    ASSERT_EQ(fresh.tile_count(), 3);
    for (int i = 0; i < fresh.tile_count(); ++i) {
        ShopScreen::BonusControl* tile = &fresh.tile(i);
        SCOPED_TRACE(tile->bonus().id());
        const auto size = tile->get_dimensions();
        ASSERT_TRUE(tile->image());
        for (velto::kit::Control* part : {static_cast<velto::kit::Control*>(&tile->buy_button()),
                                          static_cast<velto::kit::Control*>(&tile->sell_button())}) {
            const auto at = part->get_position();
            const auto extent = part->get_dimensions();
            EXPECT_TRUE(extent.width > 0 && at.x >= 0 && at.y >= 0 && at.x + extent.width <= size.width &&
                        at.y + extent.height <= size.height);
        }
        for (const velto::kit::StringSpot* text : {&tile->count_text(), &tile->price_text()})
            EXPECT_LE(text->get_position().x + text->get_dimensions().width, size.width);
    }

    // The pause draws its text itself, centred on its place: no widget to check, only the area.
    boost::shared_ptr<PauseScreen> pause;
    ASSERT_NO_THROW(pause = boost::make_shared<PauseScreen>(system));
    system.push_overlay(pause);
    frame(3);
    const Kit::WidgetContainer* dialog = pause->control()->get_widget();
    EXPECT_TRUE(dialog->mWidth > 0 && dialog->mX >= 0 && dialog->mX + dialog->mWidth <= 800 && dialog->mY >= 0 &&
                dialog->mY + dialog->mHeight <= 600);
    velto::kit::Skin& skin = *velto::kit::skin();
    const auto place = skin.position("root/pause_screen/text");
    const auto area = skin.dimensions("root/pause_screen/text");
    const auto text = skin.font("root/pause_screen/font")->StringWidth(skin.text("root/pause_screen/@text"));
    EXPECT_TRUE(text <= area.width && place.x - area.width / 2 >= 0 && place.x + area.width / 2 <= dialog->mWidth &&
                place.y + area.height <= dialog->mHeight)
        << text << " wide in " << area.width << " at " << place.x << "," << place.y;
}

// More players than the list's rows: the list opens at the chosen player, the last one, on its
// band; the band stays in the lines' area, 4 pixels in from the list's edges, and clear of the
// scroll bar; the list's picture leaves that area whole, its outline and corners outside it.
TEST_P(MenuScreens, TheUserListOpensAtTheChosenPlayerOnABandInsideItsFrame)
{
    for (int i = 0; i < 14; ++i)
        session.users().save_user(session.users().create_user("Player " + std::to_string(10 + i)));
    session.users().set_last_user("Player 23");
    auto screen = boost::make_shared<SelectUserScreen>(session, false);
    system.push_overlay(screen);
    frame(3);
    velto::kit::ListBox& list = screen->list();
    ASSERT_EQ(list.get_selected_index(), 13);
    const velto::kit::ScrollBar* bar = list.scroll_bar();
    ASSERT_NE(bar, nullptr);
    const Kit::Rect lines(4, 4, bar->mX - 8, list.mHeight - 8);

    const int row = list.mFont->GetHeight();
    const int top = static_cast<int>((13 - list.mPosition) * row) + 4;
    const Kit::Color select = list.GetColor(Kit::ListWidget::COLOR_SELECT);
    const Kit::Rect band = widget_test::drawn_box(
        list, static_cast<std::uint32_t>(select.mRed << 16 | select.mGreen << 8 | select.mBlue));
    EXPECT_EQ(band.mY, top) << "scrolled to " << list.mPosition;
    EXPECT_EQ(band.mHeight, row);
    EXPECT_EQ(band.mX, lines.mX);
    EXPECT_EQ(band.mX + band.mWidth, bar->mX);

    const Kit::ImagePtr picture = velto::kit::skin()->image("root/select_user/list_box/background");
    auto* pixels = dynamic_cast<Kit::MemoryImage*>(picture.get());
    ASSERT_NE(pixels, nullptr);
    ASSERT_GE(pixels->mWidth, list.mWidth - 4);
    ASSERT_GE(pixels->mHeight, lines.mY + lines.mHeight);
    int outside = 0;
    for (int y = lines.mY; y < list.mHeight - 4; ++y)
        for (int x = 4; x < list.mWidth - 4; ++x) {
            const std::uint32_t pixel = pixels->GetBits()[y * pixels->mWidth + x];
            // Opaque and light: the list's fill, not its outline nor what lies around it.
            const bool fill = pixel >> 24 == 0xFF && ((pixel >> 16) & 0xFF) > 160 && ((pixel >> 8) & 0xFF) > 160 &&
                              (pixel & 0xFF) > 160;
            outside += fill ? 0 : 1;
        }
    EXPECT_EQ(outside, 0) << "pixels of the lines' area off the list's fill";
}

TEST_P(MenuScreens, TheNewGameConfirmationHasItsQuestionAndFitsItsDialog)
{
    EXPECT_TRUE(velto::kit::skin()->text_exists("root/new_or_continue_game/confirmation"));
    auto dialog = boost::make_shared<NewOrContinueGameScreen>(app, NewOrContinueGameScreen::ResultCallback());
    system.push_overlay(dialog);
    frame(3);
    dialog->on_new_game();
    frame(3);
    ASSERT_NE(dynamic_cast<MessageScreen*>(system.top().get()), nullptr);
    check_top("new_game_confirmation");
}

TEST_P(MenuScreens, TheMainMenuShowsItsTitleButtonsAndPublisherBadge)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    for (const char* state : {"normal", "active", "selected"})
        EXPECT_TRUE(skin.find_image(std::string("root/main_menu/publisher/") + state)) << state;
    log_in("Ann");
    boost::shared_ptr<MainMenuScreen> menu;
    ASSERT_NO_THROW(menu = boost::make_shared<MainMenuScreen>(session));
    system.push(menu);
    frame(6);
    ASSERT_EQ(menu->fader(), nullptr);
    EXPECT_TRUE(menu->logoff_button().is_visible());
    check_top("main_menu", false);  // the hand areas lie over the buttons
}

TEST_P(MenuScreens, TheStartLocationDialogOfTheFirstLocationHasItsPortraitPagesAndArrows)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    for (const char* arrow : {"dialog_prev", "dialog_next"})
        for (const char* state : {"normal", "active", "selected", "disabled"})
            EXPECT_TRUE(skin.find_image(std::string("root/start_location/") + arrow + "/" + state)) << arrow << state;
    EXPECT_TRUE(skin.find_image("root/start_location/grandma_home"));
    EXPECT_TRUE(skin.text_exists("root/start_location/grandma_home/p0/@ph1"));
    StartSession start;
    IntroReadMap read_map;
    boost::shared_ptr<StartLocationScreen> screen;
    ASSERT_NO_THROW(screen = boost::make_shared<StartLocationScreen>(start, "grandma_home", 0, read_map, true));
    system.push_overlay(screen);
    frame(3);
    // The arrows take their places from the language properties; the right one turns the pages.
    Kit::WidgetContainer* dialog = screen->control()->get_widget();
    std::vector<Kit::Widget*> arrows;
    for (Kit::Widget* child : dialog->mWidgets)
        if (child->mWidth == 40 && child->mHeight == 40)
            arrows.push_back(child);
    ASSERT_EQ(arrows.size(), 2u);
    Kit::Widget* next = arrows[0]->mX > arrows[1]->mX ? arrows[0] : arrows[1];
    for (int page = 0; page < 2; ++page) {
        driver.click(dialog->mX + next->mX + 20, dialog->mY + next->mY + 20);
        frame(2);
    }
    EXPECT_TRUE(StartLocationScreen::is_intro_read(read_map, "grandma_home", 0)) << "the last page was not reached";
    check_top("start_location");
}

TEST_P(MenuScreens, TheOptionsKeysAreAllShipped)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    const std::string root = "root/options/";
    for (const char* box : {"fullscreen", "acceleration", "custom_cursor", "show_how_to_screen"})
        for (const char* state : {"normal", "active", "selected", "disabled"})
            for (const char* prefix : {"/", "/checked-"})
                EXPECT_TRUE(skin.find_image(root + box + prefix + state)) << box << prefix << state;
    for (const char* slider : {"music_volume", "sound_volume"}) {
        EXPECT_TRUE(skin.find_image(root + slider + "/track")) << slider;
        EXPECT_TRUE(skin.find_image(root + slider + "/thumb")) << slider;
    }
    EXPECT_TRUE(skin.find_image(root + "background"));
    for (const char* font : {"root/button/normal/font", "root/fonts/headers", "root/options/labels/font"})
        EXPECT_TRUE(skin.find_font(font)) << font;
    for (const char* text : {"root/options/@title", "root/options/music_volume/@text",
                             "root/options/sound_volume/@text", "root/options/fullscreen/@text",
                             "root/options/acc/@text", "root/options/custom_cursor/@text", "root/options/how_to/@text"})
        EXPECT_TRUE(skin.text_exists(text)) << text;
    for (const char* place : {"music_volume", "sound_volume", "fullscreen", "acceleration", "custom_cursor",
                              "show_how_to_screen", "ok", "cancel", "title", "music_volume_text", "sound_volume_text"})
        EXPECT_TRUE(skin.attribute_exists(root + place, "position")) << place;
    for (const char* text : {"fullscreen_text", "acc_text", "custom_cursor_text", "how_to_text"})
        EXPECT_TRUE(skin.attribute_exists(root + text, "dimensions")) << text;
}

// Makes every trouble a box about the saved files tells of, in the profiles folder: a saved game
// found damaged, a folder at a record's name, a folder with something in it at a saved game's
// temporary name, a folder that refuses the high scores and, where a small disk can be mounted, a
// full disk. False, with the reason, without the full disk.
bool make_saved_file_troubles(const std::string& profiles, test_support::SmallDisk& disk, std::string& why)
{
    namespace fs = std::filesystem;
    const std::string player = profiles + "/12";
    fs::create_directories(player);
    test_support::write_file(player + "/adventure.game", "damaged");
    platform::set_aside_damaged_file(player + "/adventure.game");
    fs::create_directories(player + "/user.dat/inside");
    platform::set_aside_damaged_file(player + "/user.dat");
    fs::create_directories(player + "/survival.game.tmp/kept");
    platform::note_unwritten_file(player + "/survival.game");
    platform::note_unwritten_file(profiles + "/survival.hs");
    // A player's folder linked onto a disk not connected, and another onto one connected again
    // with the saved game the game looked for while it was away.
    fs::create_directory_symlink(profiles + "/unplugged", profiles + "/14");
    platform::note_unwritten_file(profiles + "/14/user.dat");
    fs::create_directory_symlink(profiles + "/plugged again", profiles + "/15");
    platform::note_missing_file((profiles + "/15/adventure.game").c_str());
    fs::create_directories(profiles + "/plugged again");
    test_support::write_file(profiles + "/plugged again/adventure.game", "the player's own");
    platform::replace_file(profiles + "/15/adventure.game", "a new game");
    platform::note_unwritten_file(profiles + "/15/adventure.game");
    if (!disk.mount(profiles + "/13", 64, why))
        return false;
    disk.fill();
    platform::replace_file(profiles + "/13/user.dat", std::string(6000, 'x'));
    platform::note_unwritten_file(profiles + "/13/user.dat");
    return true;
}

// The box's text as the box lays it out lies inside the message's text area, above the OK button.
void expect_inside_text_area(MessageScreen& box)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    const velto::math::Point2<int> place = skin.position("root/message_screen/text");
    const velto::math::Dimensions2<int> area = skin.dimensions("root/message_screen/text");
    velto::kit::TextSpot& spot = box.text_spot();
    const velto::math::Point2<int> at = spot.get_position();
    const velto::math::Dimensions2<int> drawn = spot.get_text_block_size();
    EXPECT_GE(at.x, place.x);
    EXPECT_GE(at.y, place.y);
    EXPECT_LE(at.x + drawn.width, place.x + area.width);
    EXPECT_LE(at.y + drawn.height, place.y + area.height);
    EXPECT_LT(at.y + drawn.height, skin.position("root/message_screen/ok").y);
}

// Each box about the saved files, in the language's words, holds a long name in full (a player's
// folder deep in a long home folder) and stays inside the message's text area.
TEST_P(MenuScreens, EveryBoxAboutTheSavedFilesKeepsALongNameInsideItsText)
{
    test_support::TempDir dir;
    platform::start_saved_file_record();
    test_support::SmallDisk disk;
    std::string why;
    const bool full = make_saved_file_troubles(
        dir.file("home/alexandra-konstantinopolskaya/.local/share/Veltomark/Petalines/profiles"), disk, why);
    SavedFileBoxes boxes;
    boxes.gather();
    platform::start_saved_file_record();

    int count = 0;
    for (NamedText text = boxes.take_next(); !text.empty(); text = boxes.take_next()) {
        SCOPED_TRACE(count);
        const auto box = boost::make_shared<MessageScreen>(app, MessageScreen::ButtonSet::ok, text,
                                                           MessageScreen::ResultCallback());
        EXPECT_EQ(box->text_spot().get_text(), text.whole());
        expect_inside_text_area(*box);
        check_overlay("saved_files_" + std::to_string(count++), box);
    }
    EXPECT_EQ(count, full ? 7 : 6);
    if (!full)
        GTEST_SKIP() << "the full disk's box: " << why;
}

// A name too long for its box (a player's folder deep in folders of Cyrillic names, a link into a
// disk not connected that leads thousands of characters deep) is shortened in its middle in every
// box that names one: the words before and after it stay whole, the start and the end of the name
// stand around an ellipsis, and the text lies inside the box's text area, the name taking the room
// the words leave it.
TEST_P(MenuScreens, EveryBoxAboutTheSavedFilesShortensANameTooLongForIt)
{
    namespace fs = std::filesystem;
    test_support::TempDir dir;
    std::string profiles = dir.file("home");
    for (int i = 0; i < 14; ++i) {
        profiles += "/";
        for (int j = 0; j < 12; ++j)
            profiles += "\u043f\u0430\u043f\u043a\u0430-\U0001F338-";
        profiles += std::to_string(i);
    }
    platform::start_saved_file_record();
    test_support::SmallDisk disk;
    std::string why;
    const bool full = make_saved_file_troubles(profiles, disk, why);
    std::string place = "/media/ann/archive";
    while (place.size() < 3848)
        place += "/folder-" + std::to_string(place.size());
    place += "/Petalines";
    fs::create_directory_symlink(place, dir.file("linked"));
    platform::note_unwritten_file(dir.file("linked/0/user.dat"));
    SavedFileBoxes boxes;
    boxes.gather();
    platform::start_saved_file_record();

    velto::kit::Skin& skin = *velto::kit::skin();
    const int area_height = skin.dimensions("root/message_screen/text").height;
    const Kit::FontPtr font = skin.font("root/message_screen/font");
    const int line = font->GetHeight() + font->GetLineSpacingOffset();
    int count = 0, named = 0;
    for (NamedText text = boxes.take_next(); !text.empty(); text = boxes.take_next()) {
        SCOPED_TRACE(count);
        const auto box = boost::make_shared<MessageScreen>(app, MessageScreen::ButtonSet::ok, text,
                                                           MessageScreen::ResultCallback());
        expect_inside_text_area(*box);
        const std::wstring& shown = box->text_spot().get_text();
        if (!text.name.empty()) {
            ++named;
            ASSERT_GT(shown.size(), text.before.size() + text.after.size());
            EXPECT_EQ(shown.substr(0, text.before.size()), text.before);
            EXPECT_EQ(shown.substr(shown.size() - text.after.size()), text.after);
            const std::wstring name = shown.substr(text.before.size(),
                                                   shown.size() - text.before.size() - text.after.size());
            const std::size_t cut = name.find(L'\u2026');
            ASSERT_NE(cut, std::wstring::npos) << Kit::WStringToString(shown);
            const std::wstring head = name.substr(0, cut), tail = name.substr(cut + 1);
            EXPECT_FALSE(head.empty());
            EXPECT_EQ(text.name.substr(0, head.size()), head);
            // The end holds the file's own name.
            const std::wstring own = text.name.substr(text.name.rfind(L'/'));
            ASSERT_GE(tail.size(), own.size());
            EXPECT_EQ(text.name.substr(text.name.size() - tail.size()), tail);
            EXPECT_GT(box->text_spot().get_text_block_size().height + 2 * line, area_height);
        }
        check_overlay("saved_files_shortened_" + std::to_string(count++), box);
    }
    EXPECT_EQ(named, full ? 7 : 6);
    if (!full)
        GTEST_SKIP() << "the full disk's box: " << why;
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuScreens, ::testing::Values("en", "ru"));

}  // namespace
