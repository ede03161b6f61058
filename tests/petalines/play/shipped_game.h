#pragma once
// The game over the shipped data set, headless: the game's application in a temporary program
// folder whose "data" and "xml" are the source tree's, started as the program starts it without
// the loading screens. ShippedAppTest is the application alone, started to its first screen with
// the language's skin and properties the players get; ShippedGameTest adds the developer keys
// (switched on in the application configuration), the session and its adapters over the shipped
// levels document, and a fresh user logged in. Frames run through the application's own update;
// keys and clicks go in through its widget manager.
#include "data/dialog_checks.h"
#include "petalines/app/game_app_fixture.h"
#include "petalines/app/start_up.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/game/game.h"
#include "petalines/game/game_session.h"
#include "petalines/levels/level.h"
#include "petalines/map/global_map_screen.h"
#include "petalines/map/location_control.h"
#include "petalines/play/level_kinds_operations.h"
#include "petalines/play/play_services.h"
#include "petalines/screens/dialogs/result_dialog.h"
#include "petalines/screens/game/game_screen.h"
#include "petalines/screens/menus/start_location_screen.h"
#include "petalines/tutorial/tutorial_keys.h"
#include "petalines/users/user.h"
#include "petalines/users/user_list.h"
#include "support/gui_driver.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/sound/sound.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shipped_game {

namespace fs = std::filesystem;
using namespace velto::petalines;

// The sound functions' handles are the process's and point into the sound manager of the
// application that played them: an earlier test's application took its sounds with it.
struct FreshSoundFunctions {
    FreshSoundFunctions() { velto::kit::reset_sound_functions(); }
};

// A test's program folder and the process's settings, as the started program leaves them.
class ShippedProgram : public app_fixture::AppTest {
protected:
    // The shipped "data" and "xml", windowed, without the loading screens; `debug` adds
    // attributes to the application configuration's debug switches. Called once the application
    // is made, before its initialisation.
    void lay_out(const std::string& debug = {}) const
    {
        for (const char* folder : {"data", "xml"})
            fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / folder, program_file(folder));
        write_program_file("config/config_user.cfg.xml", game_app_fixture::user_config_with("full_screen=\"false\""));
        write_program_file("config/config.cfg.xml", "<root><debug show_load_progress=\"false\"" + debug + "/></root>");
    }

    // What the started program leaves in the process: the skins and the property manager selecter.
    static void release_skins()
    {
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
    }
};

// The application alone, started to its first screen.
class ShippedAppTest : public ShippedProgram {
protected:
    ShippedAppTest()
    {
        lay_out();
        app.Init();
        start_.emplace(app, &make_first_screen);
        start_->run();
    }
    ~ShippedAppTest() override
    {
        app.game_screen_system()->discard_all();
        start_.reset();
        release_skins();
    }

    game_app_fixture::GameApp app;
    std::optional<GameStart> start_;
};

// The started program: its folder and the process's settings (those of a test's application),
// the application, the session and its adapters, kept by one test (ShippedGameTest) or by every
// case of a suite (SharedShippedGameTest).
class StartedGame : public ShippedProgram {
public:
    // With the main menu the program starts as players start it, the menu at the bottom of the
    // stack; without it an empty screen holds the stack.
    explicit StartedGame(bool main_menu)
    {
        lay_out(" cheats_enable=\"true\"");
        install_level_kinds();
        app.Init();
        play.emplace(app, program_file("profiles"), "xml/levels.xml");
        if (main_menu)
            start.emplace(app, [this] { return make_main_menu_screen(play->menu()); });
        else
            start.emplace(app, &make_first_screen);
        start->run();
        driver.set_area(*app.mWidgetManager, app.mWidth, app.mHeight);
    }
    ~StartedGame() override
    {
        app.game_screen_system()->discard_all();
        play->session().reset();
        start.reset();
        play.reset();
        release_skins();
    }

    // A new player logged in, after two frames.
    boost::shared_ptr<User> log_in_new_player()
    {
        auto user = play->session().users().create_user(player_name);
        play->session().set_current_user(user);
        app.UpdateApp();
        app.UpdateApp();
        return user;
    }

    // Back to the program as it was started, without the main menu: the screens, the map, the
    // game and the earlier player (with the player's files) gone, an empty screen holding the
    // stack again.
    void start_over()
    {
        GameSession& session = play->session();
        app.game_screen_system()->discard_all();
        session.reset();
        session.set_current_user({});
        session.users().delete_user(player_name);
        app.game_screen_system()->push(make_first_screen());
        driver.set_area(*app.mWidgetManager, app.mWidth, app.mHeight);
    }

    using AppTest::program_file;

    FreshSoundFunctions sounds;
    game_app_fixture::GameApp app;
    std::optional<PlayServices> play;
    std::optional<GameStart> start;
    test_support::GuiDriver driver{*app.mWidgetManager};

private:
    static constexpr const char* player_name = "Tess";

    // Never run: the program folder and the settings are what this keeps of a test.
    void TestBody() override {}
};

class ShippedGameTest : public ::testing::Test {
protected:
    // The test's own program, started to the main menu or to an empty screen.
    explicit ShippedGameTest(bool main_menu = false)
        : owned_(std::make_unique<StartedGame>(main_menu)),
          started_(*owned_),
          app(started_.app),
          play(started_.play),
          start(started_.start),
          driver(started_.driver)
    {
        user = started_.log_in_new_player();
    }
    // A program started before, by the suite: back to its start, a new player logged in. The
    // start-up's log comes first in the log's lines, as if this test had started it.
    ShippedGameTest(StartedGame& started, std::string start_up_log)
        : start_up_log_(std::move(start_up_log)),
          started_(started),
          app(started_.app),
          play(started_.play),
          start(started_.start),
          driver(started_.driver)
    {
        started_.start_over();
        user = started_.log_in_new_player();
    }

    // Back to the program as it was started, with a new player logged in, as the next test of a
    // shared program finds it.
    void start_again()
    {
        started_.start_over();
        user = started_.log_in_new_player();
    }

    std::string profiles_folder() const { return started_.program_file("profiles"); }
    GameSession& session() { return play->session(); }
    Game* game() { return session().game(); }
    velto::kit::ScreenSystem& screens() { return *app.game_screen_system(); }
    velto::screens::Screen* top() { return screens().top().get(); }
    template <class T>
    T* top_as()
    {
        return dynamic_cast<T*>(top());
    }

    void frames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            app.UpdateApp();
    }
    // Runs frames until the condition holds; false when `limit` frames went by first.
    template <class Condition>
    bool run_until(Condition condition, int limit = 3000)
    {
        return app.run_until(condition, limit);
    }
    template <class T>
    T* run_until_top(int limit = 3000)
    {
        run_until([this] { return top_as<T>() != nullptr; }, limit);
        return top_as<T>();
    }
    void click(velto::kit::Control& control)
    {
        const auto at = control.get_absolute_position();
        const auto size = control.get_dimensions();
        driver.click(at.x + size.width / 2, at.y + size.height / 2);
    }

    GlobalMapScreen* map() { return dynamic_cast<GlobalMapScreen*>(session().map_screen().get()); }

    // Closes the start dialog on top by its visible closing button (ok, else accept or decline as
    // asked), paging to its end first.
    void close_start_dialog(bool accept)
    {
        auto* dialog = run_until_top<StartLocationScreen>();
        ASSERT_NE(dialog, nullptr);
        // A text missing from the language's document shows as its own key.
        const auto expect_page_text = [&] {
            const std::wstring& text = dialog->page_text().get_text();
            EXPECT_TRUE(!text.empty() && text.rfind(L"root/", 0) != 0)
                << "page " << dialog->page() << ": " << std::string(text.begin(), text.end());
        };
        expect_page_text();
        for (int page = 0; page < 10 && !dialog->ok_button().is_visible() && !dialog->accept_button().is_visible();
             ++page) {
            click(dialog->next_button());
            frames(40);
            expect_page_text();
        }
        velto::kit::BasicButton& button = dialog->ok_button().is_visible() ? dialog->ok_button()
                                          : accept                         ? dialog->accept_button()
                                                                           : dialog->decline_button();
        ASSERT_TRUE(button.is_visible());
        run_until([&] { return top() == dialog; });
        frames(40);  // the dialog's fade-in
        click(button);
    }

    // The game screen on top once its push effect is over and the board has come to rest.
    GameScreen* playing_screen()
    {
        auto* screen = run_until_top<GameScreen>();
        if (!screen || !run_until([&] {
                GameScreenGame* game = play->game_screen().game();
                return top() == screen && screen->control()->is_visible() && game && game->level() &&
                       game->level()->is_board_quiet() && !this->game()->level()->board_sliding_in();
            }))
            return nullptr;
        return screen;
    }

    // Clicks the spot of an open location on the map, the map turned to it first as the player
    // scrolls it.
    void click_location(const std::string& name)
    {
        ASSERT_TRUE(run_until([&] { return top() == map(); }));
        frames(40);
        const auto& spots = map()->location_controls();
        const auto found = std::find_if(spots.begin(), spots.end(), [&](const auto& spot) {
            return spot->name() == session().game()->levels_desc().location(name).map || spot->name() == name;
        });
        ASSERT_NE(found, spots.end()) << name;
        const auto at = (*found)->get_absolute_position();
        const auto size = (*found)->get_dimensions();
        const velto::math::Point2<int> view = map()->map_position();
        map()->set_map_position(
            {view.x + at.x + size.width / 2 - app.mWidth / 2, view.y + at.y + size.height / 2 - app.mHeight / 2});
        frames();
        click(**found);
    }

    // The first of the expected lines that the log does not hold in this order, after others
    // perhaps; empty when it holds them all.
    std::string first_out_of_order(const std::vector<std::string>& expected) const
    {
        const std::vector<std::string> lines = log_lines();
        auto at = lines.begin();
        for (const std::string& line : expected) {
            at = std::find(at, lines.end(), line);
            if (at == lines.end())
                return line;
            ++at;
        }
        return {};
    }

    // The dialog on top laid out inside its background on the screen (see dialog_checks.h).
    void check_top_dialog(const std::string& name)
    {
        auto* dialog = top_as<velto::kit::BasicScreen>();
        ASSERT_NE(dialog, nullptr) << name;
        data_test::check_dialog(*app.mWidgetManager, *dialog, name);
    }

    // A result dialog on top checked as a dialog, its centred headers inside it too.
    void check_top_result_dialog(const std::string& name)
    {
        check_top_dialog(name);
        auto* dialog = top_as<ResultDialog>();
        ASSERT_NE(dialog, nullptr) << name;
        const int width = dialog->control()->get_dimensions().width;
        for (const auto& header : dialog->headers()) {
            const int centre = header->get_position().x;
            const int half = header->get_dimensions().width / 2;
            EXPECT_TRUE(centre - half >= 0 && centre + half <= width)
                << name << ": a header " << 2 * half << " wide centred at " << centre << " in " << width;
        }
    }

    // Closes the result dialog on top by its ok once it has faded in; with a name, checks it on
    // the screen first.
    void close_result_dialog(ResultDialog& dialog, const std::string& name = {})
    {
        run_until([&] { return top() == &dialog; });
        frames(40);
        if (!name.empty())
            check_top_result_dialog(name);
        click(dialog.ok_button());
    }

    // A player who has had the lessons and every first-time hint: nothing covers the game screen.
    void skip_lessons()
    {
        for (std::string_view flag : tutorial_keys::all)
            user->flags.insert(std::string(flag));
    }

    // The log's lines so far, without the channels' prefixes.
    std::vector<std::string> log_lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(start_up_log_ + log.text());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // First, to hold the start-up of the test's own program.
    DefaultLogCapture log;

private:
    std::string start_up_log_;
    std::unique_ptr<StartedGame> owned_;
    StartedGame& started_;

protected:
    game_app_fixture::GameApp& app;
    std::optional<PlayServices>& play;
    std::optional<GameStart>& start;
    test_support::GuiDriver& driver;
    boost::shared_ptr<User> user;
};

// The cases of a suite that each need a fresh player on a level of the started program share
// one program: starting it (reading the skin, unpacking its images) costs far more than a level.
template <class Param>
class SharedShippedGameTest : public ShippedGameTest, public ::testing::WithParamInterface<Param> {
public:
    static void SetUpTestSuite() { shared_ = std::make_unique<Shared>(); }
    static void TearDownTestSuite() { shared_.reset(); }

protected:
    SharedShippedGameTest() : ShippedGameTest(shared_->game, shared_->start_up_log) {}

private:
    struct Shared {
        DefaultLogCapture capture;
        StartedGame game{false};
        const std::string start_up_log = capture.text();
    };
    inline static std::unique_ptr<Shared> shared_;
};

// The shipped levels document.
inline std::string shipped_levels_document()
{
    return (std::filesystem::path(PETALINES_SOURCE_DIR) / "xml/levels.xml").string();
}

// A level of the shipped adventure dealt from a seed, named for the test's parameter.
struct SeededLevelCase {
    std::string location;
    std::int32_t index = 0;
    unsigned seed = 0;
    std::string name;
};

inline void PrintTo(const SeededLevelCase& c, std::ostream* out) { *out << c.name; }

// The level dealt from each of the seeds 1, 2 and 3.
inline void add_seeded_cases(std::vector<SeededLevelCase>& cases, const std::string& location, std::int32_t index)
{
    for (unsigned seed : {1u, 2u, 3u})
        cases.push_back(
            {location, index, seed, location + "_" + std::to_string(index) + "_seed" + std::to_string(seed)});
}

// A level of the shipped document, named for the test's parameter.
struct LevelCase {
    std::string mode;
    std::string location;
    std::int32_t index = 0;
    std::string name;
};

inline void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

// Every level of the shipped document, in the document's order of locations, then survival.
inline std::vector<LevelCase> shipped_levels()
{
    std::vector<LevelCase> cases;
    const LevelsDesc adventure("root/adventure", shipped_levels_document());
    for (const auto& [name, location] : adventure.locations())
        for (std::int32_t index = 0; index < static_cast<std::int32_t>(location.levels.size()); ++index)
            cases.push_back({adventure_mode, name, index, name + "_" + std::to_string(index)});
    cases.push_back({survival_mode, survival_mode, 0, "survival"});
    return cases;
}

}  // namespace shipped_game
