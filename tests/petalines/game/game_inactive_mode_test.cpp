// Pausing play under a screen: entering pushes the screen as an overlay, finishing runs the
// call-back when there is one.
#include "petalines/game/game_inactive_mode.h"

#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using velto::petalines::GameInactiveMode;
using velto::screens::Screen;
using velto::screens::ScreenSystem;

TEST(GameInactiveMode, EnterPushesTheScreenOverTheLevelAndFinishRunsTheCallBack)
{
    ScreenSystem screens;
    const auto level = boost::make_shared<Screen>();
    const auto shop = boost::make_shared<Screen>();
    screens.push(level);
    int finished = 0;
    GameInactiveMode mode(shop, [&] { ++finished; });
    mode.enter(screens);
    screens.process_commands();
    ASSERT_EQ(screens.screens().size(), 2u);
    EXPECT_EQ(screens.screens()[0], level);
    EXPECT_EQ(screens.top(), shop);
    EXPECT_EQ(finished, 0);
    mode.finish();
    EXPECT_EQ(finished, 1);

    GameInactiveMode without(shop, {});
    without.finish();
    EXPECT_EQ(finished, 1);
}

}  // namespace
