// The survival level: the clock, the coin drain once it has run out, the loss, the shop button
// and the record.
#include "petalines/levels/kinds/survival_level.h"

#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/kinds/kind_board.h"
#include "petalines/levels/kinds/survival_clock.h"
#include "velto/kit/gui/buttons/image_push_button.h"

#include <gtest/gtest.h>

namespace {

using namespace kind_board;

TEST(SurvivalClock, RunsOutThenTakesACoinEveryFullSecond)
{
    // A 60 s clock is advanced by 120 frames of 0.5 s to reach 0. The frame that reaches 0 takes
    // no coin; after that a coin is taken every second frame, one second apart.
    SurvivalClock clock(60.0f);
    int frame = 0;
    std::vector<int> coin_frames;
    int expired_at = -1;
    while (frame < 140) {
        ++frame;
        // advance reports whether it took a coin. Here it is told on every frame that 10 coins are
        // available.
        if (clock.advance(0.5f, 10))
            coin_frames.push_back(frame);
        if (expired_at < 0 && clock.is_expired())
            expired_at = frame;
    }
    EXPECT_EQ(expired_at, 120) << "60 s of 0.5 s frames";
    EXPECT_EQ(coin_frames, (std::vector<int>{122, 124, 126, 128, 130, 132, 134, 136, 138, 140}));
    EXPECT_FLOAT_EQ(clock.time_left(), 0.0f) << "the clock stops at 0";
}

TEST(SurvivalClock, WithoutGoldNoCoinIsTakenButTheCountdownGoesOn)
{
    // The countdown starts at 0.25 s. After 0.5 s it passes 0 and restarts a second later, at 0.25
    // - 0.5 + 1 = 0.75, even though no coin was there to take.
    SurvivalClock clock(0.0f, 0.25f);
    EXPECT_FALSE(clock.advance(0.5f, 0));
    EXPECT_FLOAT_EQ(clock.gold_countdown(), 0.75f);
    EXPECT_TRUE(clock.advance(1.0f, 1));
}

struct SurvivalBoard : KindBoard<SurvivalLevel> {
    SurvivalBoard(int gold, float seconds)
        : KindBoard<SurvivalLevel>({"0102", "0345", "6734"}, {}, {}, "survival", {5, 6, 7}, gold, seconds)
    {
        // The board is shown so the level has its screen and counters before any frame is played.
        show();
    }
    // Frames of 0.25 s.
    void play(int frames)
    {
        for (int i = 0; i < frames; ++i)
            level->update_kind(0.25f);
    }
};

TEST(SurvivalLevel, GoldDrainsACoinASecondOnceTheClockHasRunOutAndThenTheLevelIsLost)
{
    // Three coins with a 1 s clock. Four frames of 0.25 s run the clock out with no coin taken.
    // The next 4 frames make one second and take one coin. Eight more frames take the last two,
    // for 3 tick sounds in all.
    SurvivalBoard board(3, 1.0f);
    board.play(4);
    EXPECT_TRUE(board.level->clock().is_expired());
    EXPECT_EQ(board.stat.gold(), 3) << "the frame the clock reaches 0 takes nothing";
    board.play(4);
    EXPECT_EQ(board.stat.gold(), 2);
    board.play(8);
    EXPECT_EQ(board.stat.gold(), 0);
    EXPECT_EQ(board.count("/board/survival_gold_tick"), 3);
    EXPECT_TRUE(board.level->is_lost());
    // At 0 gold, further frames take nothing and play no sound.
    board.play(8);
    EXPECT_EQ(board.stat.gold(), 0) << "never below 0";
    EXPECT_EQ(board.count("/board/survival_gold_tick"), 3);
    EXPECT_FALSE(board.level->is_goal_reached());
}

TEST(SurvivalLevel, GoldEarnedDuringTheDrainPostponesTheLoss)
{
    // The 0.5 s clock runs out after 2 frames. Three more frames make only 0.75 s of drain, so the
    // single coin is still there. The coin added brings the gold to 2, and the next frame
    // completes the second, taking one coin back to 1.
    SurvivalBoard board(1, 0.5f);
    board.play(2);
    EXPECT_FALSE(board.level->is_lost());
    board.play(3);
    EXPECT_EQ(board.stat.gold(), 1);
    board.stat.add_gold(1);
    board.play(1);
    EXPECT_EQ(board.stat.gold(), 1);
    EXPECT_FALSE(board.level->is_lost());
}

TEST(SurvivalLevel, WithoutGoldTheLevelIsLostAsSoonAsTheClockRunsOut)
{
    // After 0.25 s the clock is still running; the second frame runs it out with no gold left, and
    // the level is lost.
    SurvivalBoard board(0, 0.5f);
    board.play(1);
    EXPECT_FALSE(board.level->is_lost());
    board.play(1);
    EXPECT_TRUE(board.level->is_lost());
}

TEST(SurvivalLevel, TheDeadLimitLosesTheLevelWhileTheClockStillRuns)
{
    SurvivalBoard board(10, 60.0f);
    DeadCounter& dead = *board.game.parts.dead_counter;
    // The count sits one below the limit; the fixture's counter never goes above the limit, so one
    // more death reaches it exactly.
    dead.count = dead.limit - 1;
    EXPECT_FALSE(board.level->is_lost());
    dead.add_dead();
    EXPECT_TRUE(board.level->is_lost());
}

TEST(SurvivalLevel, EveryMatchedCellScoresTheChainFormulaAndTheLevelPauses)
{
    SurvivalBoard board(0, 60.0f);
    // Each of the three matched cells scores match_cell_points(3, 1, false).
    board.manager->rotate_cells({{0, 0}, {1, 0}, {0, 1}});
    board.run();
    EXPECT_EQ(board.stat.points(), 3 * match_cell_points(3, 1, false));
    EXPECT_TRUE(board.level->can_pause());
}

TEST(SurvivalLevel, TheShopButtonShowsOnceTheBoardIsInPlaceAndAsksForTheShopOncePerClick)
{
    SurvivalBoard board(0, 60.0f);
    velto::kit::ImagePushButton* button = board.level->shop_button();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->is_visible()) << "made hidden";
    // The button stays hidden until the side panel reports exactly origin as its position.
    board.level->on_side_panel_moved({origin.x - 50, origin.y});
    EXPECT_FALSE(button->is_visible()) << "the board is still sliding";
    board.level->on_side_panel_moved(origin);
    EXPECT_TRUE(button->is_visible());

    EXPECT_FALSE(board.level->shop_requested());
    button->on_click();
    EXPECT_TRUE(board.level->shop_requested());
    // Destroying the kind controls clears the shop button pointer.
    board.level->destroy_kind_controls();
    EXPECT_EQ(board.level->shop_button(), nullptr);
}

TEST(SurvivalLevel, RecordContinuesTheClockWhereItStood)
{
    // The 1 s clock runs out after 4 frames. The fifth frame is 0.25 s into the drain, which
    // leaves 0.75 s on the coin countdown. The restore goes into a board set up with 60 s, so the
    // clock state must come from the record.
    SurvivalBoard board(5, 1.0f);
    board.play(5);
    petalines_fixture::StreamPair pair;
    board.level->save(pair.out);
    velto::io::write_pod32(pair.out, std::int32_t{3});
    SurvivalBoard restored(5, 60.0f);
    pair.start_reading();
    restored.level->load(pair.in);
    std::int32_t next = 0;
    velto::io::read_pod32(pair.in, next);
    EXPECT_EQ(next, 3);
    EXPECT_TRUE(restored.level->clock().is_expired());
    EXPECT_FLOAT_EQ(restored.level->clock().gold_countdown(), 0.75f);
    // Three frames of 0.25 s use up the 0.75 s left, so one coin is taken and 5 becomes 4.
    restored.play(3);
    EXPECT_EQ(restored.stat.gold(), 4) << "the next coin a second after the last";
}

}  // namespace
