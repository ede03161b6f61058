// The real game as its levels see it: a level of the game's mode made by the level kinds, shown
// with the real controls on a root control, saved inside the game and read back; the saved buyer
// list and its damaged count.
#include "petalines/play/game_screen_parts.h"

#include "kit/widgets/widget.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/hud/dead_limit_control.h"
#include "petalines/controls/hud/game_stat_control.h"
#include "petalines/controls/hud/level_complete_effect_control.h"
#include "petalines/controls/hud/lives_control.h"
#include "petalines/game/game.h"
#include "petalines/levels/level.h"
#include "petalines/play/level_bouquets.h"
#include "play_world.h"
#include "stream_pair.h"
#include "velto/kit/gui/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using play_world::PlayWorld;

// Counts only the root's direct child widgets. Each is mapped back to its control, and the
// dynamic_cast adds 1 for every control of type C and 0 for any other.
template <class C>
int children_of(velto::kit::Control& root)
{
    int count = 0;
    for (Kit::Widget* widget : root.get_widget()->mWidgets)
        count += dynamic_cast<C*>(velto::kit::Control::from_widget(static_cast<Kit::WidgetContainer*>(widget))) !=
                 nullptr;
    return count;
}

TEST(GameScreenParts, TheGameMakesItsLevelAndTheScreenShowsTheRealControls)
{
    PlayWorld world;
    Game game("root", adventure_mode, nullptr, world.document);
    // "meadow" index 0 is the one level the play world's levels document defines.
    ASSERT_TRUE(game.switch_level("meadow", 0));
    Level& level = *game.level();
    EXPECT_EQ(level.game(), static_cast<LevelGame*>(&game));

    velto::kit::Control root;
    // Building the screen adds exactly one of each of these controls directly under the root.
    level.build_screen(root);
    EXPECT_EQ(children_of<DeadLimitControl>(root), 1);
    EXPECT_EQ(children_of<LevelCompleteEffectControl>(root), 1);
    EXPECT_EQ(children_of<BoardControl>(root), 1);
    EXPECT_EQ(children_of<BackBoardControl>(root), 1);
    EXPECT_EQ(children_of<GameStatControl>(root), 1);
    EXPECT_EQ(children_of<LivesControl>(root), 1);
    ASSERT_NE(level.board_manager(), nullptr);
    // A reference dynamic_cast throws if the game's screen parts are of another type, which ends
    // the test.
    auto& parts = dynamic_cast<GameScreenParts&>(game.screen_parts());
    ASSERT_NE(parts.cell_views(), nullptr);
    EXPECT_EQ(parts.cell_views()->cells(), &level.board());

    // Detaching takes the level's controls back off the root.
    level.detach_screen();
    EXPECT_EQ(children_of<DeadLimitControl>(root), 0);
    EXPECT_EQ(children_of<BoardControl>(root), 0);
}

TEST(GameScreenParts, TheLevelRecordGoesWithTheSavedGame)
{
    PlayWorld world;
    Game game("root", adventure_mode, nullptr, world.document);
    ASSERT_TRUE(game.switch_level("meadow", 0));
    petalines_fixture::StreamPair pair;
    write_game(pair.out, game);

    Game loaded("root", adventure_mode, nullptr, world.document);
    // The pair switches from writing to reading what was written.
    pair.start_reading();
    read_game(pair.in, loaded);
    ASSERT_TRUE(pair.in);
    ASSERT_NE(loaded.level(), nullptr);
    const CellGrid& a = game.level()->board();
    const CellGrid& b = loaded.level()->board();
    // The board contents are compared cell by cell by kind.
    ASSERT_EQ(b.width(), a.width());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            EXPECT_EQ(b.at(x, y).kind(), a.at(x, y).kind()) << x << "," << y;
}

TEST(SavedBuyerList, ReadsBackWhatItWroteAndFailsOnADamagedCount)
{
    BuyerRecordList records(2);
    records.front().look = "root/buyers/buyer_1";
    records.front().gold = 7;
    records.back().order_timer = 1.5f;
    petalines_fixture::StreamPair pair;
    // The written bytes are kept so their tail can be reused below.
    SavedBuyerList(records).write(pair.out);
    const std::string written = pair.bytes();
    pair.start_reading();
    SavedBuyerList read;
    read.read(pair.in);
    ASSERT_TRUE(pair.in);
    ASSERT_EQ(read.records().size(), 2u);
    EXPECT_EQ(read.records().front().look, "root/buyers/buyer_1");
    EXPECT_EQ(read.records().front().gold, 7);
    EXPECT_EQ(read.records().back().order_timer, 1.5f);

    // Each damaged stream is a 32-bit count of -1 or 1000000 followed by the last 20 bytes of the
    // good write. Reading it must fail the stream and leave the list empty.
    for (std::int32_t count : {-1, 1000000}) {
        petalines_fixture::StreamPair damaged;
        velto::io::write_pod32(damaged.out, count);
        damaged.out.write_bytes(written.data() + written.size() - 20, 20);
        damaged.start_reading();
        SavedBuyerList list;
        list.read(damaged.in);
        EXPECT_FALSE(damaged.in) << count;
        EXPECT_TRUE(list.records().empty()) << count;
    }
}

}  // namespace
