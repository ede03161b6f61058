// The loading screen over the framework resource manager: loading within the budget, the
// finished call-back from the update after the group is loaded, the progress handed to the
// drawing and a resource that fails.
#include "velto/kit/gui/screens/loading_screen.h"

#include "velto/kit/gui/control.h"
#include "velto/kit/gui/screens/screens_fixture.h"
#include "velto/kit/resources/resource_manager.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using velto::kit::LoadingScreen;

class LoadingScreenTest : public screens_test::ScreensTest {
protected:
    // A manifest with the group "Common" of `count` images, the last one missing when asked.
    void write_group(int count, bool last_missing = false)
    {
        std::string manifest = "<ResourceManifest>\n<Resources id=\"Common\">\n<SetDefaults path=\"data\"/>\n";
        for (int i = 0; i < count; ++i) {
            const std::string name = "image" + std::to_string(i) + ".png";
            if (!(last_missing && i == count - 1))
                write_png("data/" + name, 2, 2, 0xFF00FF00u);
            manifest += "<Image id=\"I" + std::to_string(i) + "\" path=\"" + name + "\"/>\n";
        }
        manifest += "</Resources>\n</ResourceManifest>\n";
        write_program_file("xml/resource.xml", manifest);
        ASSERT_TRUE(app.resource_manager()->LoadManifest("xml/resource.xml")) << app.resource_manager()->GetErrorText();
    }

    boost::shared_ptr<LoadingScreen> make(int budget_ms)
    {
        return boost::make_shared<LoadingScreen>(
            &app, "Common", [this](Kit::Graphics*, float progress) { drawn.push_back(progress); },
            [this] { ++finished_calls; }, budget_ms);
    }

    std::vector<float> drawn;
    int finished_calls = 0;
};

TEST_F(LoadingScreenTest, AZeroBudgetLoadsOneResourcePerUpdateAndCallsBackTheUpdateAfterFinishing)
{
    write_group(3);
    auto screen = make(0);
    EXPECT_EQ(screen->control()->get_dimensions(), velto::math::Dimensions2<int>(800, 600));
    screen->on_calculate();  // nothing before the first activation
    EXPECT_FALSE(screen->is_started());
    EXPECT_EQ(app.resource_manager()->get_group_loaded(), 0);

    screen->on_activated();
    screen->on_activated();  // the group starts once
    for (int step = 1; step <= 3; ++step) {
        screen->on_calculate();
        EXPECT_EQ(app.resource_manager()->get_group_loaded(), step);
        EXPECT_FALSE(screen->is_finished());
    }
    screen->on_calculate();  // finds the group complete
    EXPECT_TRUE(screen->is_finished());
    EXPECT_EQ(finished_calls, 0);
    screen->on_calculate();
    EXPECT_EQ(finished_calls, 1);
    screen->on_calculate();  // again on every update until the screen is gone
    EXPECT_EQ(finished_calls, 2);
    EXPECT_TRUE(app.resource_manager()->IsGroupLoaded("Common"));
}

// Loading works to a budget of real time, so it takes another number of updates on every
// machine: demos skip it.
TEST_F(LoadingScreenTest, TheApplicationIsInLoadingModeWhileTheScreenHoldsItsResources)
{
    write_group(1);
    auto screen = make(0);
    app.mUpdateCount = 4;
    screen->acquire_resources();
    EXPECT_TRUE(app.mDemoLoadingMode.load());
    screen->on_activated();
    app.mUpdateCount = 9;
    screen->release_resources();
    EXPECT_FALSE(app.mDemoLoadingMode.load());
    EXPECT_EQ(app.mUpdateCount, 4);
}

TEST_F(LoadingScreenTest, ABudgetThatSufficesFinishesInTheSameUpdate)
{
    write_group(3);
    auto screen = make(60000);
    screen->on_activated();
    screen->on_calculate();
    EXPECT_EQ(app.resource_manager()->get_group_loaded(), 3);
    EXPECT_TRUE(screen->is_finished());
    EXPECT_EQ(finished_calls, 0);
    screen->on_calculate();
    EXPECT_EQ(finished_calls, 1);
}

TEST_F(LoadingScreenTest, TheDrawingGetsTheLoadedShare)
{
    write_group(4);
    auto screen = make(0);
    Kit::MemoryImage canvas;
    screens_test::fill_canvas(canvas, 0);
    Kit::Graphics g(&canvas);
    screen->on_activated();
    screen->on_draw(&g);
    screen->on_calculate();
    screen->on_draw(&g);
    screen->on_calculate();
    screen->on_calculate();
    screen->on_calculate();
    screen->on_draw(&g);
    EXPECT_EQ(drawn, (std::vector<float>{0.0f, 0.25f, 1.0f}));

    // Without a draw call-back nothing is drawn and nothing fails.
    LoadingScreen silent(&app, "Common", {}, {}, 0);
    silent.on_draw(&g);
}

TEST_F(LoadingScreenTest, AnEmptyGroupShowsFullProgressAndFinishesOnTheFirstUpdate)
{
    write_group(0);
    auto screen = make(0);
    screen->on_activated();
    EXPECT_FLOAT_EQ(screen->progress(), 1.0f);
    screen->on_calculate();
    EXPECT_TRUE(screen->is_finished());
    screen->on_calculate();
    EXPECT_EQ(finished_calls, 1);
}

TEST_F(LoadingScreenTest, AResourceThatFailsIsLoggedAndRaisedWithTheManagersError)
{
    write_group(2, true);
    auto screen = make(60000);
    DefaultLogCapture log;
    screen->on_activated();
    try {
        screen->on_calculate();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string error = app.resource_manager()->GetErrorText();
        EXPECT_FALSE(error.empty());
        EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
        EXPECT_NE(log.text().find(error), std::string::npos) << log.text();
    }
    EXPECT_FALSE(screen->is_finished());
    EXPECT_EQ(finished_calls, 0);
}

}  // namespace
