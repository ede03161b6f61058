// The game's application object: its names, the end of the program once the screens are gone,
// the game-screen hook, the game log and the factories of the saved classes.
#include "petalines/app/app.h"

#include "imagelib/image.h"
#include "imagelib/image_lib.h"
#include "petalines/app/game_app_fixture.h"
#include "petalines/bonuses/bonus.h"
#include "petalines/game/game_holder.h"
#include "petalines/io/game_log.h"
#include "velto/io/factory.h"
#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

namespace {

using game_app_fixture::GameApp;

class GameAppTest : public app_fixture::AppTest {
protected:
    GameApp app;
};

TEST_F(GameAppTest, CarriesTheMakersAndProductsNames)
{
    EXPECT_EQ(app.mCompanyName, "Veltomark");
    EXPECT_EQ(app.mProductName, "Petalines");
    EXPECT_EQ(app.mProductVersion, "1.005");
    EXPECT_EQ(app.mTitle, L"Petalines");
    EXPECT_EQ(app.mRegKey, "Veltomark\\Petalines");
    app.Init();
    EXPECT_EQ(app.mRegKey, "Veltomark\\Petalines");
    EXPECT_TRUE(app.game_screen_system());
}

// A screen left on the stack when the program stops (after an error, say) goes while the game's
// parts of the application are still there: the game screen lets go of its hook as it goes.
TEST_F(GameAppTest, ScreensLeftAtTheEndGoWhileTheGamesApplicationPartsAreThere)
{
    class HookedScreen : public velto::screens::Screen {
    public:
        HookedScreen(velto::petalines::App& app, bool& gone) : app_(app), gone_(gone)
        {
            app_.set_game_screen_hook([] {});
        }
        ~HookedScreen() override
        {
            app_.set_game_screen_hook({});
            app_.menu_app();
            gone_ = true;
        }

    private:
        velto::petalines::App& app_;
        bool& gone_;
    };
    bool gone = false;
    {
        GameApp left;
        left.Init();
        left.screen_system()->push(boost::make_shared<HookedScreen>(left, gone));
        left.UpdateApp();
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone) << "the screen went with the application";
}

// Popping the last screen with no command queued ends the loop on that update.
TEST_F(GameAppTest, TheProgramEndsOnceTheLastScreenIsGone)
{
    EXPECT_FALSE(app.all_screens_closed());  // no screen system yet
    app.Init();
    auto screen = boost::make_shared<app_fixture::CountingScreen>();
    app.screen_system()->push(screen);
    EXPECT_FALSE(app.all_screens_closed());  // the push is still queued
    app.UpdateApp();
    EXPECT_FALSE(app.all_screens_closed());
    EXPECT_FALSE(app.mShutdown);
    velto::screens::ScreenSystem* screens = app.screen_system();
    screen->on_step = [screens](app_fixture::CountingScreen&) { screens->pop(); };
    for (int i = 0; i < 10 && !app.mShutdown; ++i)
        app.UpdateApp();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.all_screens_closed());
}

TEST_F(GameAppTest, LosingTheFocusRunsTheGameScreenHookOnlyWhenSet)
{
    app.LostFocusHook();  // no hook: nothing happens
    int called = 0;
    app.set_game_screen_hook([&] { ++called; });
    app.LostFocusHook();
    EXPECT_EQ(called, 1);
    app.set_game_screen_hook(boost::function<void()>());
    app.run_game_screen_hook();
    EXPECT_EQ(called, 1);
}

// The icon is shown on the window as it is; a picture that cannot be read leaves it alone.
TEST_F(GameAppTest, TheWindowIconIsLoadedAndShownWithoutANewWindow)
{
    app.Init();
    ASSERT_TRUE(app.mHWnd);
    const HWND window = app.mHWnd;
    ImageLib::Image picture(16, 16);
    std::fill(picture.GetBits(), picture.GetBits() + 16 * 16, 0xFFF27BA8u);
    ASSERT_TRUE(ImageLib::SavePngFile(program_file("icon.png"), picture));
    write_program_file("damaged.png", "\x89PNG not really");
    EXPECT_TRUE(app.set_icon_file("icon.png"));
    EXPECT_EQ(app.mHWnd, window);
    EXPECT_FALSE(app.set_icon_file("damaged.png"));
    EXPECT_FALSE(app.set_icon_file("missing.png"));
}

TEST(GameLog, IsANamelessMessageChannel)
{
    velto::LogChannel& log = velto::petalines::game_log();
    EXPECT_EQ(&log, &velto::petalines::game_log());
    EXPECT_STREQ(log.name(), "");
    EXPECT_EQ(log.kind(), velto::LogChannel::message);
    EXPECT_EQ(log.level(), 0);
}

// Object streams store the saved classes under these names; every class that exists in the game
// has its factory.
TEST(GameClasses, TheSavedClassesAreRegisteredUnderTheirLiteralNames)
{
    const std::vector<std::string> expected = {
        "class velto::petalines::GameHolder",      "class velto::petalines::SmallComb",
        "class velto::petalines::QuadroComb",      "class velto::petalines::PentaComb",
        "class velto::petalines::LargeComb",       "class velto::petalines::CutBonus",
        "class velto::petalines::HealAllIllBonus", "class velto::petalines::HealAllBonus",
    };
    EXPECT_EQ(velto::petalines::game_class_names(), expected);
    // A holder made here links its class, as the session links it into the program.
    const velto::petalines::GameHolder holder;
    EXPECT_EQ(velto::class_name_of(holder), "class velto::petalines::GameHolder");
    for (const std::string& name : expected)
        EXPECT_TRUE(velto::find_factory(name)) << name;
    EXPECT_TRUE(velto::petalines::unregistered_game_classes().empty());
}

TEST(GameClasses, TheFactoryOfANameMakesThatClass)
{
    velto::AbstractFactory* factory = velto::find_factory("class velto::petalines::HealAllBonus");
    ASSERT_TRUE(factory);
    void* made = factory->create();
    ASSERT_TRUE(made);
    auto* bonus = velto::from_factory_address<velto::petalines::Bonus>(made);
    EXPECT_EQ(typeid(*bonus), typeid(velto::petalines::HealAllBonus));
    factory->destroy(made);
    factory->destroy(nullptr);
}

}  // namespace
