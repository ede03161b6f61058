// The real game as its levels see it: a level of the game's mode made by the level kinds, shown
// with the real controls on a root control, its score pop-ups drawn in the pop-up font, saved inside
// the game and read back; the saved buyer list and its damaged count.
#include "petalines/game/game_screen_parts.h"

#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/hud/dead_limit_control.h"
#include "petalines/controls/hud/game_stat_control.h"
#include "petalines/controls/hud/level_complete_effect_control.h"
#include "petalines/controls/hud/lives_control.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/game/game.h"
#include "petalines/game/level_bouquets.h"
#include "petalines/levels/level.h"
#include "petalines/play/play_world.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/gui/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using play_world::PlayWorld;

// The centre of a cell on the screen: its place on the board, half its size and the board's origin.
velto::math::Point2<int> parts_cell_centre(Level& level, const CellIndex& cell)
{
    const CellSkin& skin = level.cell_skin();
    const auto at = skin.cell_position(cell.x, cell.y);
    return {at.x + skin.cell_size().width / 2 + skin.origin().x, at.y + skin.cell_size().height / 2 + skin.origin().y};
}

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
    ASSERT_TRUE(game.switch_level("meadow", 0));
    Level& level = *game.level();
    EXPECT_EQ(level.game(), static_cast<LevelGame*>(&game));

    velto::kit::Control root;
    level.build_screen(root);
    EXPECT_EQ(children_of<DeadLimitControl>(root), 1);
    EXPECT_EQ(children_of<LevelCompleteEffectControl>(root), 1);
    EXPECT_EQ(children_of<BoardControl>(root), 1);
    EXPECT_EQ(children_of<BackBoardControl>(root), 1);
    EXPECT_EQ(children_of<GameStatControl>(root), 1);
    EXPECT_EQ(children_of<LivesControl>(root), 1);
    ASSERT_NE(level.board_manager(), nullptr);
    auto& parts = dynamic_cast<GameScreenParts&>(game.screen_parts());
    ASSERT_NE(parts.cell_views(), nullptr);
    EXPECT_EQ(parts.cell_views()->cells(), &level.board());

    level.detach_screen();
    EXPECT_EQ(children_of<DeadLimitControl>(root), 0);
    EXPECT_EQ(children_of<BoardControl>(root), 0);
}

// Points scored on the board show as "+N" in white in the pop-up font, centred on the cell.
TEST(GameScreenParts, AScorePopUpShowsThePointsInThePopUpFont)
{
    PlayWorld world;
    Game game("root", adventure_mode, nullptr, world.document);
    ASSERT_TRUE(game.switch_level("meadow", 0));
    Level& level = *game.level();
    velto::kit::Control root;
    level.build_screen(root);
    BoardManager& manager = *level.board_manager();
    const auto popups_before = manager.float_points()->popups().size();
    manager.add_float_points(35, {1, 0});
    update_controllers(level.controllers(), 0.0f);
    const auto& popups = manager.float_points()->popups();
    ASSERT_EQ(popups.size(), popups_before + 1);
    const Kit::ImagePtr image = popups.back().image;
    ASSERT_TRUE(image);
    // "+35": three glyphs of the fixture's font, as high as the font.
    EXPECT_EQ(image->GetWidth(), 3 * petalines_fixture::font_advance);
    EXPECT_EQ(image->GetHeight(), 5);
    auto* bits = dynamic_cast<Kit::MemoryImage*>(image.get());
    ASSERT_NE(bits, nullptr);
    // Opaque white (to the blending's rounding), or clear.
    const auto white = [&](int x, int y) {
        const std::uint32_t p = bits->GetBits()[y * image->GetWidth() + x];
        return (p >> 24) == 0xFF && (p >> 16 & 0xFF) >= 0xF0 && (p >> 8 & 0xFF) >= 0xF0 && (p & 0xFF) >= 0xF0;
    };
    const auto clear = [&](int x, int y) { return (bits->GetBits()[y * image->GetWidth() + x] >> 24) == 0; };
    // The plus: its bar on row 2, nothing in the corners; the "3" starts with its top bar.
    EXPECT_TRUE(white(0, 2));
    EXPECT_TRUE(white(1, 1));
    EXPECT_TRUE(clear(0, 0));
    EXPECT_TRUE(white(4, 0));
    // Centred on the cell's centre.
    const auto cell = parts_cell_centre(level, {1, 0});
    EXPECT_EQ(popups.back().start_x, static_cast<float>(cell.x - image->GetWidth() / 2));
    EXPECT_EQ(popups.back().start_y, static_cast<float>(cell.y - image->GetHeight() / 2));
    level.detach_screen();
}

TEST(GameScreenParts, TheLevelRecordGoesWithTheSavedGame)
{
    PlayWorld world;
    Game game("root", adventure_mode, nullptr, world.document);
    ASSERT_TRUE(game.switch_level("meadow", 0));
    petalines_fixture::StreamPair pair;
    write_game(pair.out, game);

    Game loaded("root", adventure_mode, nullptr, world.document);
    pair.start_reading();
    read_game(pair.in, loaded);
    ASSERT_TRUE(pair.in);
    ASSERT_NE(loaded.level(), nullptr);
    const CellGrid& a = game.level()->board();
    const CellGrid& b = loaded.level()->board();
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
