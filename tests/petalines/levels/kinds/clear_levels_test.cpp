// The clear-web and clear-weed levels played headless: what a match, a removal and a dying flower
// clear, the sounds, the flights to the goal counter and the count that falls only on landing,
// the highlight, scoring, the complete effect and the record.
#include "petalines/controls/level_kinds/highlight_control.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/kinds/clear_web_level.h"
#include "petalines/levels/kinds/clear_weed_level.h"
#include "petalines/levels/kinds/kind_board.h"
#include "velto/kit/gui/input/cursor_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using namespace kind_board;

// Web lies at (0, 0), (2, 0) and (3, 1). The turn lines up 0s at columns 0 to 2 and carries the
// web of (0, 0) to (1, 0), so the chain holds two webbed cells: each gets its own flight, but the
// submit sound plays once for the whole chain.
TEST(ClearWebLevel, AMatchOfTwoWebCellsClearsBothStartsTwoFlightsAndSoundsOnce)
{
    KindBoard<ClearWebLevel> board(line_after_turn, {"w.w.", "...w", "...."});
    board.level->start_counts();
    board.show();
    board.manager->rotate_cells(top_left);
    board.run();

    EXPECT_EQ(board.count("/board/web_submit"), 1);
    ASSERT_EQ(board.flights->flights.size(), 2u);
    for (const Flight& flight : board.flights->flights) {
        EXPECT_EQ(flight.image, board.level->cell_skin().web_image());
        // A flight aims at the icon's top-left corner so that the picture covers the counter icon:
        // (500 - 16 / 2, 40 - 12 / 2) = (492, 34).
        EXPECT_EQ(flight.to, (Point2<int>{icon_centre.x - icon_size.width / 2, icon_centre.y - icon_size.height / 2}));
        EXPECT_EQ(flight.size, icon_size);
    }
    // The web of (0, 0) turned with its flower to (1, 0); the match is walked in row order.
    const int step = petalines_fixture::cell_width + petalines_fixture::cell_gap_x;
    EXPECT_EQ(board.flights->flights[0].from, (Point2<int>{origin.x + step, origin.y}));
    EXPECT_EQ(board.flights->flights[1].from, (Point2<int>{origin.x + 2 * step, origin.y}));
    EXPECT_EQ(count_overlay_cells(board.level->board(), overlay_web), 1) << "only the unmatched web stays";
}

// start_counts and show set the goal counter from the laid-out webs. After that, landings move it,
// and removals do not.
TEST(ClearWebLevel, TheGoalCounterFallsOnlyWhenAFlightLands)
{
    KindBoard<ClearWebLevel> board(line_after_turn, {"w.w.", "...w", "...."});
    board.level->start_counts();
    board.show();
    EXPECT_EQ(board.progress.total, 3);
    EXPECT_EQ(board.progress.current, 0);
    EXPECT_EQ(board.progress.icon, board.level->cell_skin().web_image());
    board.manager->rotate_cells(top_left);
    board.run();
    EXPECT_EQ(board.level->spec_cells_left(), 3) << "nothing has landed yet";
    EXPECT_EQ(board.count("/board/gather_petalines_detonate"), 0);

    // Landing the oldest flight lowers the count by one, updates both the counter and its tooltip,
    // and plays the star burst at the icon centre.
    board.flights->land_one();
    EXPECT_EQ(board.level->spec_cells_left(), 2);
    EXPECT_EQ(board.progress.current, 1);
    EXPECT_EQ(board.progress.left, 2) << "the tooltip's count";
    EXPECT_EQ(board.count("/board/gather_petalines_detonate"), 1);
    ASSERT_EQ(board.bursts.bursts.size(), 1u);
    const Burst& burst = board.bursts.bursts[0];
    EXPECT_EQ(burst.prefix, "root/main_menu/cursor_menu_star/t");
    EXPECT_EQ(burst.at, icon_centre);
    EXPECT_EQ(std::tie(burst.count, burst.speed, burst.distance), std::make_tuple(10, 100, 400));
    EXPECT_FLOAT_EQ(burst.spread, 0.1f);
    EXPECT_FALSE(board.level->is_goal_reached());
}

// Web cleared by a removal or by a dying flower takes the same path as a chain's web (a flight,
// and a count on landing), only without the chain's submit sound. Each case builds a fresh board,
// so the two cases share no counts.
TEST(ClearWebLevel, WebLeavingOtherwiseThanByAChainStillFliesAndCounts)
{
    struct Case {
        const char* how;
        bool by_removal;
    };
    for (const Case& c : {Case{"removed by a bonus or comb", true}, Case{"its flower died", false}}) {
        KindBoard<ClearWebLevel> board(line_after_turn, {"....", "...w", "...."});
        board.level->start_counts();
        board.show();
        if (c.by_removal) {
            board.manager->remove_cell(3, 1, 0);
            board.run();
        } else {
            // A dying flower arrives as a game event through the listener list, so this case is
            // driven straight through the listeners and never runs the board.
            board.listeners.cell_died(*board.manager, {3, 1});
        }
        EXPECT_EQ(board.flights->flights.size(), 1u) << c.how;
        EXPECT_EQ(board.level->board().at(3, 1).overlay(), overlay_none) << c.how;
        EXPECT_EQ(board.count("/board/web_submit"), 0) << c.how << ": the submit sound is for chains";
        // With the single web landed, 1 of 1 is cleared and the goal is met.
        board.flights->land_all();
        EXPECT_TRUE(board.level->is_goal_reached()) << c.how;
    }
}

TEST(ClearWeedLevel, EveryClearedWeedSoundsAndADyingFlowerLosesItsWeed)
{
    // The turn brings a 3 to (1, 0) beside the two weeded 3s.
    KindBoard<ClearWeedLevel> board({"3133", "0045", "6734"}, {"..ee", "....", "e..."});
    board.level->start_counts();
    board.show();
    board.manager->rotate_cells(top_left);
    board.run();
    // Unlike web, weed sounds once per cleared cell. The two weeded cells in the chain give two
    // weed sounds and no web sound.
    EXPECT_EQ(board.count("/board/weed_submit"), 2);
    EXPECT_EQ(board.count("/board/web_submit"), 0);
    ASSERT_EQ(board.flights->flights.size(), 2u);
    EXPECT_EQ(board.flights->flights[0].image, board.level->cell_skin().weed_image());

    // On this kind the weed at (0, 2) leaves with its dying flower and gets its own sound and
    // flight, so both totals become 3.
    board.listeners.cell_died(*board.manager, {0, 2});
    EXPECT_EQ(board.count("/board/weed_submit"), 3);
    EXPECT_EQ(board.flights->flights.size(), 3u);
}

// After the turn only (1, 0) carries web. That cell scores match_cell_points(3, 1, false), and
// each of the two plain cells in the chain scores one point, which gives the expected sum.
TEST(ClearWebLevel, WebCellsScoreTheChainFormulaAndOtherCellsOnePoint)
{
    KindBoard<ClearWebLevel> board(line_after_turn, {"w...", "....", "...."});
    board.level->start_counts();
    board.show();
    board.manager->rotate_cells(top_left);
    board.run();
    EXPECT_EQ(board.stat.points(), 2 + match_cell_points(3, 1, false));
}

// Fifteen of the sixteen cells carry web. The highlight needs fewer than fifteen left, and the
// count drops only when a flight lands.
TEST(ClearWebLevel, TheHighlightSwitchesOnWhenFewerThanFifteenAreLeft)
{
    const std::vector<std::string> rows{"0102", "0345", "6734", "1254"};
    KindBoard<ClearWebLevel> board(rows, {"wwww", "wwww", "wwww", "www."});
    board.level->start_counts();
    board.show();
    ASSERT_NE(board.level->highlight_control(), nullptr);
    EXPECT_FALSE(board.level->highlight_control()->is_shown()) << "15 left";

    board.level->clear_spec_cell(*board.manager, {0, 0});
    EXPECT_FALSE(board.level->highlight_control()->is_shown()) << "still 15 until the landing";
    board.flights->land_one();
    EXPECT_TRUE(board.level->highlight_control()->is_shown()) << "14 left";
    // Once shown, the highlight waits 3 s between waves.
    EXPECT_FLOAT_EQ(board.level->highlight_control()->timer().period(), 3.0f);
}

// One weed left is already under fifteen, so the highlight is on as soon as the screen is shown,
// with no landing needed.
TEST(ClearWeedLevel, ARestoredLevelWithFewCellsLeftHighlightsAtOnce)
{
    KindBoard<ClearWeedLevel> board(line_after_turn, {"e...", "....", "...."});
    board.level->start_counts();
    board.show();
    EXPECT_TRUE(board.level->highlight_control()->is_shown());
}

// Without any web the total is 0, and the goal test passes straight after start_counts, before any
// screen is built.
TEST(ClearWebLevel, ABoardWithoutWebIsWonAtTheFirstTest)
{
    KindBoard<ClearWebLevel> board(line_after_turn, {});
    board.level->start_counts();
    EXPECT_EQ(board.level->spec_cells_total(), 0);
    EXPECT_TRUE(board.level->is_goal_reached());
}

// Flag 0 is played as a win and flag 1 as a loss, each on its own board. Clearing (0, 0) leaves
// one flight in the air, which shows what each outcome does with it.
TEST(ClearWebLevel, WinningBurstsTheCounterAwayAndLosingShowsNothing)
{
    for (const std::int32_t flag : {0, 1}) {
        KindBoard<ClearWebLevel> board(line_after_turn, {"w.w.", "....", "...."});
        board.level->start_counts();
        board.show();
        board.level->clear_spec_cell(*board.manager, {0, 0});
        board.level->start_complete_effect(board.screen, flag);
        if (flag == 1) {
            // A loss plays no sound, keeps the counter and has no effect to run, so the first
            // update already reports the effect finished.
            EXPECT_TRUE(board.sounds.empty());
            EXPECT_NE(board.level->progress_control(), nullptr);
            EXPECT_FALSE(board.level->update_complete_effect(0.1f));
            continue;
        }
        EXPECT_EQ(board.count("/board/gather_petalines_level_complete"), 1);
        EXPECT_EQ(board.flights->cleared, 1);
        EXPECT_TRUE(board.flights->flights.empty()) << "flights in the air never land";
        EXPECT_EQ(board.level->progress_control(), nullptr) << "the counter vanishes in the burst";
        ASSERT_FALSE(board.bursts.bursts.empty());
        const Burst& burst = board.bursts.bursts.back();
        EXPECT_EQ(burst.prefix, "root/explosion/t");
        EXPECT_EQ(burst.at, icon_centre);
        EXPECT_EQ(std::tie(burst.count, burst.speed, burst.distance), std::make_tuple(100, 300, 800));
        // RecordingSparkles counts down three updates from the explosion. Its update returns true
        // with 2 and 1 left and false at 0, so the loop counts two frames and the next call stays
        // false.
        int frames = 0;
        while (board.level->update_complete_effect(0.1f))
            ++frames;
        EXPECT_EQ(frames, 2) << "true while the burst runs";
        EXPECT_FALSE(board.level->update_complete_effect(0.1f));
    }
}

// One flight is in the air when the level is saved, so the record holds 3 left of 3. The 99
// written after the level checks that load reads exactly the bytes save wrote.
TEST(ClearWebLevel, RecordKeepsTheCountsAndARestoredScreenShowsWhatWasCleared)
{
    KindBoard<ClearWebLevel> board(line_after_turn, {"w.w.", "...w", "...."});
    board.level->start_counts();
    board.show();
    board.level->clear_spec_cell(*board.manager, {2, 0});
    petalines_fixture::StreamPair pair;
    board.level->save(pair.out);
    velto::io::write_pod32(pair.out, std::int32_t{99});

    // The board as saved: whether it comes back from the record or as laid out here.
    KindBoard<ClearWebLevel> restored(line_after_turn, {"w...", "...w", "...."});
    pair.start_reading();
    restored.level->load(pair.in);
    std::int32_t next = 0;
    velto::io::read_pod32(pair.in, next);
    EXPECT_EQ(next, 99);
    EXPECT_EQ(restored.level->spec_cells_left(), 3) << "the flight had not landed";
    EXPECT_EQ(restored.level->spec_cells_total(), 3);
    // Showing the screen recounts the web still on the board, and that count wins over the loaded
    // one: 2 webs are left, so the counter reads 3 - 2 = 1.
    restored.show();
    EXPECT_EQ(restored.level->spec_cells_left(), 2) << "recounted from the board";
    EXPECT_EQ(restored.progress.current, 1);
    EXPECT_EQ(restored.progress.total, 3);
}

// With all web gone the highlight stays shown, since 0 is under fifteen. It keeps waving on its 3
// s period, though it has no spots to animate.
TEST(HighlightWebControl, AWaveWithoutWebLeftStillSoundsAndAClickStartsTheWaitOver)
{
    KindBoard<ClearWebLevel> board(line_after_turn, {"w...", "....", "...."});
    board.level->start_counts();
    board.show();
    HighlightControl& highlight = *board.level->highlight_control();
    EXPECT_EQ(highlight.get_position(), origin) << "laid over the board";
    EXPECT_EQ(highlight.get_parent(), &board.screen);
    board.level->clear_spec_cell(*board.manager, {0, 0});
    board.flights->land_all();
    ASSERT_TRUE(highlight.is_shown());

    const auto waves = [&] {
        return std::count(board.board_sounds.begin(), board.board_sounds.end(), "/board/highlight_cells");
    };
    // Eleven steps of 0.25 s reach 2.75 s, short of the period. The twelfth step reaches 3 s and
    // plays the wave.
    for (int frame = 0; frame < 11; ++frame)
        board.level->update_kind(0.25f);
    EXPECT_EQ(waves(), 0) << "2.75 s of 3";
    board.level->update_kind(0.25f);
    EXPECT_EQ(waves(), 1);
    EXPECT_EQ(highlight.running_spots(), 0u) << "no web left to animate";

    // In its test the highlight claims a select press but not a cursor move.
    velto::kit::Input input;
    velto::kit::TestResult answer;
    highlight.test_event(answer, velto::kit::SelectPressEvent(input));
    EXPECT_TRUE(answer);
    velto::kit::TestResult no_answer;
    highlight.test_event(no_answer, velto::kit::PositionEvent(input, {1, 0}));
    EXPECT_FALSE(no_answer);
    for (int frame = 0; frame < 6; ++frame)
        board.level->update_kind(0.25f);
    // The context press comes 1.5 s after the wave. It is not consumed, yet it restarts the wait:
    // 2.75 s more (4.25 s since the wave) brings no wave, and the next step, 3 s after the press,
    // does.
    velto::kit::ProcessResult processed;
    highlight.process_event(processed, velto::kit::ContextPressEvent(input));
    EXPECT_FALSE(processed) << "the press goes on to the board";
    for (int frame = 0; frame < 11; ++frame)
        board.level->update_kind(0.25f);
    EXPECT_EQ(waves(), 1) << "the click started the 3 s over";
    board.level->update_kind(0.25f);
    EXPECT_EQ(waves(), 2);
}

// Holds what counter_of copies out of a board before the board goes: the progress log, and whether
// its icon was the skin's web picture or weed picture.
struct Counter {
    ProgressLog log;
    bool web_icon, weed_icon;
};

template <class Kind>
Counter counter_of(const std::vector<std::string>& overlays)
{
    KindBoard<Kind> board(line_after_turn, overlays);
    board.level->start_counts();
    board.show();
    const CellSkin& skin = board.level->cell_skin();
    Counter counter{board.progress, board.progress.icon == skin.web_image(), board.progress.icon == skin.weed_image()};
    // The icons belong to the skin, which goes with the board.
    counter.log.icon.reset();
    counter.log.tooltip_icon.reset();
    return counter;
}

// Each kind asks for its progress with its own tooltip key. The weed counter is made once and
// attached to the screen.
TEST(ClearLevels, EachKindsCounterShowsItsOverlayAndItsOwnHint)
{
    const Counter web = counter_of<ClearWebLevel>({"w...", "....", "...."});
    EXPECT_EQ(web.log.hint_key, "root/tooltips/@clear_web_hint");
    EXPECT_TRUE(web.web_icon);
    EXPECT_EQ(web.log.left, 1);
    const Counter weed = counter_of<ClearWeedLevel>({"e...", "....", "...."});
    EXPECT_EQ(weed.log.hint_key, "root/tooltips/@clear_weed_hint");
    EXPECT_TRUE(weed.weed_icon);
    EXPECT_TRUE(weed.log.attached);
    EXPECT_EQ(weed.log.made, 1);
}

}  // namespace
