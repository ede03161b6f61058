// The start-up after the application's initialisation: the language and the documents named for
// it, the properties, the skin, the options, the window title, the first screen and the play list;
// the first steps of shut-down.
#include "petalines/app/start_up.h"

#include "petalines/app/game_app_fixture.h"
#include "petalines/options/options.h"
#include "petalines/screens/start/logo_screen.h"
#include "platform/message_box.h"
#include "velto/errors/exception.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_image_utils.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/sound/music_player.h"
#include "velto/kit/text/language.h"
#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>
#include <boost/thread/exceptions.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game_app_fixture::GameApp;

class LanguageIdTest : public app_fixture::AppTest {
protected:
    LanguageIdTest() { fs::current_path(bin()); }
};

TEST_F(LanguageIdTest, APlainCodeIsTakenAnythingElseFallsBack)
{
    const struct {
        const char* document;  // null: no document
        const char* code;
    } cases[] = {
        {"<language lang=\"en\"/>", "en"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<language lang=\"pt-BR_2\"/>", "pt-BR_2"},
        {"<root><language lang=\"ru\"/></root>", "ru"},
        {"<language lang=\"../../etc\"/>", "de"},
        {"<language lang=\"e n\"/>", "de"},
        {"<language lang=\"en/x\"/>", "de"},
        {"<language lang=\"\"/>", "de"},
        {"<language/>", "de"},
        {"<language lang=\"abcdefghijklmnopqrstuvwxyzabcdefg\"/>", "de"},  // 33 characters
        {"<language lang=\"en\"", "de"},                                   // no well-formed XML
        {"<root><other lang=\"fr\"/></root>", "de"},
        {nullptr, "de"},
    };
    for (const auto& c : cases) {
        fs::remove("xml/language_id.xml");
        if (c.document)
            write_program_file("xml/language_id.xml", c.document);
        EXPECT_EQ(velto::petalines::read_language_id("xml/language_id.xml", "de"), c.code)
            << (c.document ? c.document : "(none)");
    }
}

class InitialisationTest : public app_fixture::AppTest {};

// A fault the initialisation cannot go on from (here memory for the settings store, as a store of
// gigabytes once needed) ends the start with the reason in a message, not in the crash handler.
TEST_F(InitialisationTest, AFaultItCannotGoOnFromIsToldAndEndsTheStart)
{
    struct StoreBeyondMemory : GameApp {
        void ReadFromRegistry() override { throw std::bad_alloc(); }
    } app;
    std::vector<std::string> shown;
    platform::set_message_box_handler([&](const std::string& text, const std::string& caption, unsigned) {
        shown.push_back(caption + ": " + text);
        return IDOK;
    });
    const bool initialised = velto::petalines::initialise(app);
    platform::set_message_box_handler(nullptr);
    EXPECT_FALSE(initialised);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Petalines: Petalines cannot go on:\n", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("std::bad_alloc"), std::string::npos) << shown[0];
}

// A shortage of memory, or of the threads it takes, is the machine's: the advice is to close other
// programs, not to reinstall (as a saved file of gigabytes once left no memory for the loader's
// threads). Only what remains can be the data set's.
TEST(StopAdvice, AShortageIsTheMachinesAndTheRestTheDataSets)
{
    const std::string close_programs =
        "There is not enough memory for the game: close other programs and start it again.";
    const std::string reinstall = "Reinstall the game or rebuild its data set.";
    const struct {
        const char* what;
        std::function<void()> fault;
        const std::string& advice;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, close_programs},
        {"a thread", [] { throw std::system_error(EAGAIN, std::generic_category()); }, close_programs},
        {"a loader thread", [] { throw boost::thread_resource_error(EAGAIN); }, close_programs},
        {"memory for a mapping", [] { throw std::system_error(ENOMEM, std::system_category()); }, close_programs},
        {"a missing document", [] { throw std::system_error(ENOENT, std::generic_category(), "xml/en/en.xml"); },
         reinstall},
        {"a damaged document", [] { throw std::runtime_error("xml/levels.xml: no root"); }, reinstall},
    };
    for (const auto& c : cases) {
        try {
            c.fault();
            ADD_FAILURE() << c.what << ": no throw";
        } catch (const std::exception& error) {
            EXPECT_EQ(velto::petalines::stop_advice(error), c.advice) << c.what;
        }
    }
}

TEST_F(InitialisationTest, AWorkingInitialisationGoesOn)
{
    GameApp app;
    std::vector<std::string> shown;
    platform::set_message_box_handler([&](const std::string& text, const std::string&, unsigned) {
        shown.push_back(text);
        return IDOK;
    });
    EXPECT_TRUE(velto::petalines::initialise(app));
    platform::set_message_box_handler(nullptr);
    EXPECT_TRUE(app.mHWnd);
    EXPECT_EQ(shown, std::vector<std::string>());
}

// A program folder with its own small documents for the language "en".
class StartUpTest : public app_fixture::AppTest {
protected:
    StartUpTest()
    {
        write_program_file("xml/language_id.xml", "<language lang=\"en\"/>");
        write_program_file("xml/en/en.xml", "<root><app title=\"Garden of Tests\"/></root>");
        write_program_file("xml/properties.xml", "<root/>");
        write_program_file("data/music/play_list.txt", "data/music/none.ogg\n");
        write_program_file("config/config_user.cfg.xml",
                           game_app_fixture::user_config_with("full_screen=\"false\" music_volume=\"20\""));
    }
    ~StartUpTest() override
    {
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
    }

    void start(bool show_load_progress)
    {
        write_program_file("config/config.cfg.xml", std::string("<root><debug show_load_progress=\"") +
                                                        (show_load_progress ? "true" : "false") + "\"/></root>");
        app.Init();
        ASSERT_TRUE(app.mHWnd);
        start_.emplace(app, [this] { return first; });
        app.calls.clear();
        start_->run();
    }

    velto::screens::ScreenSystem::ScreenPtr top()
    {
        app.UpdateApp();
        return app.screen_system()->top();
    }

    GameApp app;
    boost::shared_ptr<app_fixture::CountingScreen> first = boost::make_shared<app_fixture::CountingScreen>();
    std::optional<velto::petalines::GameStart> start_;
};

TEST_F(StartUpTest, TheDocumentsOfTheLanguageAreNamedAndLoaded)
{
    start(true);
    EXPECT_EQ(velto::petalines::load_language_id(), "en");
    EXPECT_EQ(velto::kit::language(), "en");
    EXPECT_EQ(velto::kit::skin_file(), "xml/en/skin_en.xml");
    EXPECT_EQ(velto::kit::language_text_file(), "xml/en/en.xml");
    EXPECT_EQ(velto::kit::resource_definitions_file(), "xml/resource.xml");
    EXPECT_EQ(velto::kit::common_skin_file(), "xml/common_skin.xml");
    EXPECT_EQ(app.lang_properties_file(), "xml/properties_en.xml");
    EXPECT_EQ(app.properties_file(), "xml/properties.xml");
    ASSERT_TRUE(velto::kit::lang_property_manager());
    ASSERT_TRUE(velto::kit::common_property_manager());
    EXPECT_EQ(velto::kit::lang_property_manager()->file_name(), "xml/properties_en.xml");
    EXPECT_EQ(velto::kit::common_property_manager()->file_name(), "xml/properties.xml");
    EXPECT_EQ(app.music_player().play_list_path(), "data/music/play_list.txt");
    // The skin's screen size is the application's.
    EXPECT_EQ(velto::kit::screen_size(), std::make_pair(800, 600));
}

// The title comes from the texts and stays the application's title, so a window made again
// (a screen-mode switch) keeps it.
TEST_F(StartUpTest, WithoutItsTextTheTitleStaysTheProductName)
{
    fs::remove(program_file("xml/en/en.xml"));
    start(true);
    EXPECT_EQ(app.mTitle, L"Petalines");
}

TEST_F(StartUpTest, TheWindowTitleComesFromTheTextsAndSurvivesANewWindow)
{
    start(true);
    EXPECT_EQ(app.mTitle, L"Garden of Tests");
    app.SwitchScreenMode(false, true, false);
    EXPECT_EQ(app.mTitle, L"Garden of Tests");
}

TEST_F(StartUpTest, TheStoredOptionsAreAppliedBeforeTheFirstScreen)
{
    start(true);
    ASSERT_GE(app.calls.size(), 2u);
    EXPECT_EQ(app.calls[0], "music " + std::to_string(0.2));
    EXPECT_EQ(app.calls[1], "sfx " + std::to_string(1.0));
    EXPECT_TRUE(app.mIsWindowed);
}

// With the load progress shown the logo screen comes first; without it the main menu comes at
// once, after the group "Common" was loaded.
TEST_F(StartUpTest, TheLoadProgressChoosesTheFirstScreen)
{
    start(true);
    EXPECT_TRUE(velto::petalines::logo_screen_holder());
    EXPECT_FALSE(velto::petalines::main_menu_holder());
    EXPECT_EQ(first->calculated, 0);
}

TEST_F(StartUpTest, WithoutTheLoadProgressTheFirstScreenComesAtOnce)
{
    start(false);
    EXPECT_FALSE(velto::petalines::logo_screen_holder());
    EXPECT_EQ(velto::petalines::main_menu_holder(), first);
    EXPECT_EQ(top(), first);
    EXPECT_GT(first->calculated, 0);
}

// Leaving in a window stores the full-screen option as false, in full screen as true.
TEST_F(StartUpTest, ShutDownKeepsTheScreenModeAsTheFullScreenOption)
{
    start(false);
    start_->shut_down();
    EXPECT_FALSE(velto::petalines::full_screen_option());
    app.SwitchScreenMode(false, true, false);
    start_->shut_down();
    EXPECT_TRUE(velto::petalines::full_screen_option());
}

// The cached fonts refer to the application: they must go before it does.
TEST_F(StartUpTest, ShutDownEmptiesTheFontCacheAfterTheScreens)
{
    start(false);
    const boost::weak_ptr<Kit::SysFont> cached = velto::kit::get_font("Tahoma", 9);
    ASSERT_FALSE(cached.expired()) << "kept by the cache while the game runs";
    start_->shut_down();
    EXPECT_FALSE(velto::petalines::main_menu_holder());
    EXPECT_TRUE(cached.expired()) << "let go at the shut-down";
}

// The shipped data set: its language, its title and the custom cursors, which need the skin.
class ShippedDataStartUpTest : public app_fixture::AppTest {
protected:
    ShippedDataStartUpTest()
    {
        for (const char* folder : {"data", "xml"})
            fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / folder, program_file(folder));
        write_program_file("config/config_user.cfg.xml",
                           game_app_fixture::user_config_with("full_screen=\"false\" custom_cursor=\"true\""));
    }
    ~ShippedDataStartUpTest() override
    {
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
    }

    void expect_custom_cursors()
    {
        EXPECT_TRUE(app.mCustomCursorsEnabled);
        for (int kind : {0, 1, 2})
            EXPECT_TRUE(app.mCursorDrawers[kind]) << kind;
        EXPECT_FALSE(app.mCursorDrawers[3]);
        EXPECT_EQ(app.GetCursorKind(), 0);
    }

    GameApp app;
};

// Without the load progress "Common" is loaded before the options are applied, so the cursors
// come with them.
TEST_F(ShippedDataStartUpTest, TheCustomCursorsTakeTheirImagesFromTheSkin)
{
    write_program_file("config/config.cfg.xml", "<root><debug show_load_progress=\"false\"/></root>");
    app.Init();
    velto::petalines::GameStart start(app, &velto::petalines::make_first_screen);
    start.run();
    EXPECT_EQ(velto::petalines::load_language_id(), "en");
    EXPECT_EQ(app.mTitle, L"Petalines");
    expect_custom_cursors();
    EXPECT_EQ(app.music_player().play_list_path(), "data/music/play_list.txt");
}

// With the load progress the cursors' images are there only once the loading is done: the loading
// screen applies them then, and nothing asks the skin for them before (a miss would be logged as an
// error).
TEST_F(ShippedDataStartUpTest, AfterTheLoadingTheCursorsAreApplied)
{
    try {
        velto::raise_runtime_error({"start_up_test.cpp", 1, "before the start"}, "marker");
    } catch (const std::runtime_error&) {
    }
    app.Init();
    velto::petalines::GameStart start(app, &velto::petalines::make_first_screen);
    start.run();
    ASSERT_NE(velto::last_throw_location().function, nullptr);
    EXPECT_STRNE(velto::last_throw_location().function, "velto::kit::Skin::image");
    EXPECT_FALSE(app.mCustomCursorsEnabled);
    ASSERT_TRUE(app.run_until([&] { return app.mCustomCursorsEnabled; }, 20000));
    expect_custom_cursors();
}

}  // namespace
