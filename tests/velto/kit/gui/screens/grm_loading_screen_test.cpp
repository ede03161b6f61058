// The default loading screen over the group resource manager: groups with nothing to load, the
// white bar's smoothing towards the true progress, the end test, the bars as drawn and the
// loading mode while it is on the stack.
#include "velto/kit/gui/screens/grm_loading_screen.h"

#include "resources/group.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/gui/screens/screens_fixture.h"
#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using velto::kit::GrmLoadingScreen;

class GrmLoadingScreenTest : public screens_test::ScreensTest {};

TEST_F(GrmLoadingScreenTest, GroupsWithNothingToLoadPopTheScreenAtOnceAndCallBack)
{
    // One group whose resource is cached already, one the manager has never heard of.
    write_png("data/menu.png", 4, 4, 0xFF00FF00u);
    velto::resources::GroupResourceManager& manager = *app.group_resource_manager();
    manager.push_group_context("Menu");
    ASSERT_NE(manager.get("kit::image", "data/menu.png", ""), nullptr);
    manager.pop_group_context();
    ASSERT_TRUE(manager.is_group_loaded("Menu"));

    auto screen = boost::make_shared<GrmLoadingScreen>();
    screen->set_groups({"Menu", "Nothing"});
    int calls = 0;
    screen->set_finished_callback([&] { ++calls; });
    velto::screens::ScreenSystem& screens = *app.screen_system();
    screens.push(screen);
    screens.calculate();
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(screen->seconds_to_fill(), 0.0f);
    screens.calculate();
    EXPECT_TRUE(screens.is_empty());
    EXPECT_EQ(calls, 1);
    // Loading mode lasted exactly while the screen was on the stack.
    EXPECT_FALSE(app.mDemoLoadingMode.load());
}

class CountingLoadingScreen : public GrmLoadingScreen {
public:
    void on_load_started(float seconds, int jobs) override
    {
        started_seconds = seconds;
        started_jobs = jobs;
    }
    void on_progress(float smoothed) override { progress.push_back(smoothed); }

    float started_seconds = -1;
    int started_jobs = -1;
    std::vector<float> progress;
};

TEST_F(GrmLoadingScreenTest, QueuedGroupsKeepTheScreenUntilEveryJobIsLoaded)
{
    write_png("data/a.png", 4, 4, 0xFF00FF00u);
    write_png("data/b.png", 4, 4, 0xFF0000FFu);
    velto::resources::GroupResourceManager& manager = *app.group_resource_manager();
    manager.stop_threads();  // the test takes the jobs itself
    auto group = manager.get_or_create_group("Menu");
    group->add_resource("kit::image", "data/a.png", "");
    group->add_resource("kit::image", "data/b.png", "");

    auto screen = boost::make_shared<CountingLoadingScreen>();
    screen->set_groups({"Menu"});
    int calls = 0;
    screen->set_finished_callback([&] { ++calls; });
    velto::screens::ScreenSystem& screens = *app.screen_system();
    screens.push(screen);
    screens.calculate();
    EXPECT_EQ(screen->started_jobs, 2);
    EXPECT_GE(screen->started_seconds, 0.0f);
    EXPECT_TRUE(app.mDemoLoadingMode.load());
    for (int i = 0; i < 20; ++i)
        screen->on_calculate();
    // Nothing was loaded: the bar stays at the true progress, 0.
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(screen->smoothed_progress(), 0.0f);

    while (manager.load_step()) {
    }
    ASSERT_TRUE(manager.are_urgent_jobs_done());
    for (int i = 0; i < 40 && calls == 0; ++i)
        screen->on_calculate();
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(screen->progress.back(), 1.0f);
    EXPECT_TRUE(manager.is_group_loaded("Menu"));
    screens.calculate();
    EXPECT_TRUE(screens.is_empty());
    EXPECT_FALSE(app.mDemoLoadingMode.load());
}

TEST_F(GrmLoadingScreenTest, TheWhiteBarSpeedsUpWhileItLagsAndStopsAtTheTrueProgress)
{
    // Nothing queued: the true progress is 1 from the start; each update is 0.5 s.
    GrmLoadingScreen screen;
    int calls = 0;
    screen.set_finished_callback([&] { ++calls; });
    struct Step {
        float smoothed;
        float seconds_to_fill;
    };
    const Step steps[] = {
        {0.183333f, 2.727273f},  // 3 / 1.1, then 0.5 / 2.727
        {0.385000f, 2.479339f}, {0.606833f, 2.253944f},
        {0.850850f, 2.049040f},  // the last step that lags by more than 1.2 times
        {1.000000f, 2.253944f},  // the overshoot is set back and slows the bar down
    };
    for (const Step& step : steps) {
        EXPECT_EQ(calls, 0);
        screen.on_calculate();
        EXPECT_NEAR(screen.smoothed_progress(), step.smoothed, 1e-5f);
        EXPECT_NEAR(screen.seconds_to_fill(), step.seconds_to_fill, 1e-5f);
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(GrmLoadingScreenTest, DrawsTheWhiteAndTheRedBarOverBlack)
{
    GrmLoadingScreen screen;
    screen.set_finished_callback([] {});
    screen.on_calculate();  // smoothed 0.18333: 147 of 800 pixels; real 1: all 800
    Kit::MemoryImage canvas;
    screens_test::fill_canvas(canvas, 0xFF00FF00u);
    Kit::Graphics g(&canvas);
    screen.on_draw(&g);
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    const Probe probes[] = {
        {0, 0, 0xFFFFFFFFu},  {146, 9, 0xFFFFFFFFu},  {147, 0, 0xFF000000u}, {799, 9, 0xFF000000u},
        {0, 10, 0xFFFF0000u}, {799, 29, 0xFFFF0000u}, {0, 30, 0xFF000000u},  {799, 599, 0xFF000000u},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(screens_test::pixel(canvas, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(GrmLoadingScreenTest, TheApplicationIsInLoadingModeWhileTheScreenHoldsItsResources)
{
    GrmLoadingScreen screen;
    screen.acquire_resources();
    EXPECT_TRUE(app.mDemoLoadingMode.load());
    screen.release_resources();
    EXPECT_FALSE(app.mDemoLoadingMode.load());
}

}  // namespace
