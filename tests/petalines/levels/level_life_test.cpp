// The level's life on a game screen: the board hidden right of the screen, sliding in by 100
// pixels a frame and handing over the saved buyers once in place, the end call-back once the end
// effect is over, the slide-out by 50 pixels a frame and the salute call-back after it, and the
// level record with and without buyers.
#include "petalines/board/level_stat.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/io/record_io.h"
#include "petalines/levels/level_fixture.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace level_fixture;
using petalines_fixture::StreamPair;
using stream_fixtures::Bytes;

// The board is built 800 pixels to the right, hidden, with the background 90 to its left and 30
// above. start shows both and plays the arrival sound once. Each update then moves the board 100
// pixels left. At 100 it is not yet left of the origin, so the eighth step is the one that lands
// it on the origin. side_panel logs one position per moving frame, and the manager counts every
// update, including the one at rest.
TEST(LevelLife, TheBoardSlidesInFromTheRightAndStopsOnTheSkinOrigin)
{
    Fixture f;
    f.level->build_screen(f.root);
    velto::kit::Control& board = *f.level->board_control();
    velto::kit::Control& back = *f.level->back_board();
    // Right of the screen and hidden; the background keeps its offset from the board.
    EXPECT_EQ(board.get_position(), Point2<int>(800, 50));
    EXPECT_EQ(back.get_position(), Point2<int>(710, 20));
    EXPECT_EQ(board.get_dimensions(), Dimensions2<int>(200, 150));
    EXPECT_FALSE(board.is_visible());
    EXPECT_FALSE(back.is_visible());

    f.level->start();
    EXPECT_TRUE(board.is_visible());
    EXPECT_TRUE(back.is_visible());
    EXPECT_EQ(f.manager().sounds, std::vector<std::string>{"/board/board_arrive"});

    // 800 -> 700 ... -> 100 is not yet left of the origin; 0 is, and puts the board in place.
    std::vector<Point2<int>> expected;
    // These are the seven x values from 700 down to 100. With origin appended, there are eight
    // moving frames in all.
    for (int x = 700; x >= 100; x -= 100)
        expected.push_back({x, 50});
    expected.push_back(origin);
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_TRUE(f.level->board_sliding_in());
        f.level->update(0.02f);
        // The background is checked on every frame but the last, because that frame snaps the
        // board onto the origin instead of stepping it, and the background then sits at (0, 0).
        if (frame + 1 < expected.size()) {
            EXPECT_EQ(back.get_position(), Point2<int>(expected[frame].x - 90, 20));
        }
    }
    EXPECT_EQ(f.level->side_panel, expected);
    EXPECT_FALSE(f.level->board_sliding_in());
    EXPECT_EQ(board.get_position(), origin);
    EXPECT_EQ(back.get_position(), Point2<int>(0, 0));
    f.level->update(0.02f);
    // This is the ninth update. It adds no side_panel entry, but it still counts as the manager's
    // ninth update.
    EXPECT_EQ(f.level->side_panel.size(), expected.size()) << "at rest the board no longer moves";
    EXPECT_EQ(f.manager().updates, static_cast<int>(expected.size()) + 1);
}

// Saves a two-comb level whose buyers are present, then loads that record into a fresh level
// before building its screen. The buyers stay held in saved_buyers while the board slides in, and
// are restored only after the board is in place.
TEST(LevelLife, TheSavedBuyersAreHandedOverOnceTheBoardIsInPlace)
{
    const LevelDesc desc = Fixture::default_desc(2);
    Fixture saved_game(desc);
    saved_game.level->build_screen(saved_game.root);
    saved_game.parts().bouquets->buyer_present = true;
    StreamPair stream;
    saved_game.level->save(stream.out);

    Fixture f(desc);
    stream.start_reading();
    f.level->load(stream.in);
    ASSERT_TRUE(stream.in);
    ASSERT_TRUE(f.level->saved_buyers());
    f.level->build_screen(f.root);
    f.level->start();
    // The first seven frames still move the board (700 down to 100), so nothing may be restored
    // yet.
    for (int frame = 0; frame < 7; ++frame) {
        f.level->update(0.02f);
        EXPECT_TRUE(f.parts().bouquets->restored.empty());
    }
    // The eighth frame puts the board on the origin and hands over the saved buyers in the same
    // frame.
    f.level->update(0.02f);
    EXPECT_EQ(f.parts().bouquets->restored, std::vector<std::string>{"BUYERS"});
    EXPECT_FALSE(f.level->saved_buyers());
}

TEST(LevelLife, TheEndCallBackRunsOnceTheEndEffectIsOver)
{
    Fixture f;
    f.level->build_screen(f.root);
    int ended = 0;
    // With two effect frames, the first two updates run the effect and the third finds it over and
    // runs the call-back.
    f.level->effect_frames = 2;
    f.level->play_end_effect(
        f.root, [&] { ++ended; }, 0);
    EXPECT_EQ(ended, 0);
    f.level->update(0.02f);
    f.level->update(0.02f);
    EXPECT_EQ(ended, 0) << "the effect still runs";
    f.level->update(0.02f);
    EXPECT_EQ(ended, 1);
    f.level->update(0.02f);
    EXPECT_EQ(ended, 1) << "run once";

    // In the base the effect is over at once: the call-back runs on the next frame. A call-back
    // may store the next one.
    int second = 0;
    // Here the call-back itself starts another end effect. The outer call-back runs on the first
    // update and the inner one on the second, so a call-back stored during a call-back is kept
    // rather than lost.
    f.level->play_end_effect(
        f.root,
        [&] {
            f.level->play_end_effect(
                f.root, [&] { ++second; }, 1);
        },
        1);
    f.level->update(0.02f);
    EXPECT_EQ(second, 0);
    f.level->update(0.02f);
    EXPECT_EQ(second, 1);
}

TEST(LevelLife, TheWonBoardSlidesOutAndTheSaluteCallBackRunsAfterTheSalutes)
{
    // Nine updates are eight sliding frames plus one at rest, which leaves the board on the
    // origin. Clearing side_panel means only the slide-out frames are counted below.
    Fixture f(Fixture::default_desc(1));
    f.level->build_screen(f.root);
    f.level->start();
    for (int frame = 0; frame < 9; ++frame)
        f.level->update(0.02f);
    ASSERT_EQ(f.level->board_control()->get_position(), origin);
    f.level->side_panel.clear();

    int saluted = 0;
    // Starting the salute starts the complete effect once and finishes the buyers before the board
    // moves.
    f.level->start_complete_salute([&] { ++saluted; });
    EXPECT_EQ(f.parts().complete_effect->starts, 1);
    EXPECT_EQ(f.log.back(), "bouquets finish");

    // 100 -> 150 ... -> 800, the window's width: 14 frames.
    for (int frame = 1; frame <= 14; ++frame) {
        EXPECT_FALSE(f.level->board_slid_out());
        f.level->update(0.02f);
        // From an origin of (100, 50), each frame adds 50. The background sits 100 left and 50
        // above the board, so frame 14 reaches x = 100 + 50 * 14 = 800.
        EXPECT_EQ(f.level->board_control()->get_position(), Point2<int>(100 + 50 * frame, 50));
        EXPECT_EQ(f.level->back_board()->get_position(), Point2<int>(50 * frame, 0));
    }
    EXPECT_TRUE(f.level->board_slid_out());
    EXPECT_EQ(f.level->side_panel.size(), 14u);
    // The frame that finishes the slide does not yet ask the effect whether the salutes are done.
    EXPECT_EQ(f.parts().complete_effect->salute_questions, 0) << "asked from the next frame on";

    f.level->update(0.02f);
    f.level->update(0.02f);
    EXPECT_EQ(f.parts().complete_effect->salute_questions, 2);
    EXPECT_EQ(saluted, 0);
    EXPECT_EQ(f.level->board_control()->get_position().x, 800) << "out of the window it stays";
    f.parts().complete_effect->salutes_done = true;
    // Once salutes_done is set, the next frame runs the call-back and clears board_slid_out. The
    // frame after that runs nothing more.
    f.level->update(0.02f);
    EXPECT_EQ(saluted, 1);
    EXPECT_FALSE(f.level->board_slid_out());
    f.level->update(0.02f);
    EXPECT_EQ(saluted, 1);
}

TEST(LevelLife, ControlsAreSteppedAndDroppedWhenTheyHaveGone)
{
    Fixture f(Fixture::default_desc(1));
    f.level->build_screen(f.root);
    Parts& parts = f.parts();
    // A single update recalculates the lives and bonus controls and updates the buyers. The
    // complete effect is updated only while it runs.
    f.level->update(0.02f);
    EXPECT_EQ(parts.lives->calculations, 1);
    EXPECT_EQ(parts.select_bonus->calculations, 1);
    EXPECT_EQ(parts.bouquets->updates, 1);
    EXPECT_EQ(parts.complete_effect->updates, 0) << "only while it runs";
    parts.complete_effect->running = true;
    parts.bouquets->done = true;
    parts.select_bonus->removed = true;
    // This update finds the buyers done and the bonus bar removed, so it deletes both controls
    // (buyers first) and the level's buyers pointer becomes null.
    f.level->update(0.02f);
    EXPECT_EQ(parts.complete_effect->updates, 1);
    EXPECT_EQ(f.level->bouquets_control(), nullptr);
    const Log tail(f.log.end() - 2, f.log.end());
    EXPECT_EQ(tail, (Log{"delete bouquets_control", "delete select_bonus_control"}));
}

// The level record up to the buyers' byte: the board, the combs, the statistics and the
// butterflies by their own records, then the level's numbers.
std::string record_head(TestLevel& level, std::int32_t butterflies, std::int32_t dead, std::int32_t turns,
                        std::int32_t moves)
{
    // The board, combs and statistics are written by their own writers into a separate stream.
    // Their bytes are then followed by the level's four 32-bit numbers in the order butterflies,
    // dead, turns, moves.
    StreamPair parts;
    velto::petalines::write_record_version(parts.out);
    level.board().save(parts.out);
    level.combs_manager().write(parts.out);
    write_level_stat(parts.out, level.level_stat());
    return Bytes().raw(parts.bytes()).i32(butterflies).i32(dead).i32(turns).i32(moves);
}

TEST(LevelLife, ARecordWithoutBouquetsEndsWithAZeroByteAndLoadsWithoutBuyers)
{
    LevelDesc desc = Fixture::default_desc();
    // With one turn-to-ill step removed every two moves, three moves take turns_to_ill from 4 to 3
    // and leave one move counted since the last decrement.
    desc.dec_turns = 2;
    desc.turns_to_ill = 4;
    Fixture f(desc);
    f.level->build_screen(f.root);
    ASSERT_EQ(f.level->bouquets_control(), nullptr) << "no combs to order";
    f.cell(0, 0).set_health(cell_ill);
    f.cell(0, 0).set_age(4);
    for (const CellIndex cell : {CellIndex(0, 0), CellIndex(1, 1), CellIndex(2, 1)})
        f.move(cell);
    f.level->level_stat().add_turn();
    ASSERT_EQ(f.level->dead_count(), 1);
    ASSERT_EQ(f.level->turns_to_ill(), 3);

    StreamPair stream;
    f.level->save(stream.out);
    // The expected head carries butterflies 2, dead 1, turns 3 and moves 1. With no buyers
    // control, the buyers byte is 0 and nothing follows it.
    EXPECT_EQ(stream.bytes(), record_head(*f.level, 2, 1, 3, 1) + '\0');

    Fixture loaded(desc);
    stream.start_reading();
    loaded.level->load(stream.in);
    ASSERT_TRUE(stream.in);
    EXPECT_EQ(loaded.level->dead_count(), 1);
    EXPECT_EQ(loaded.level->turns_to_ill(), 3);
    EXPECT_EQ(loaded.level->moves_since_decrement(), 1);
    EXPECT_EQ(loaded.cell(0, 0).health(), cell_dead);
    EXPECT_EQ(loaded.level->level_stat().turns(), 1);
    EXPECT_EQ(loaded.game.butterflies->budget, 2);
    EXPECT_EQ(loaded.level->saved_buyers(), nullptr);
    // Loading consumes the whole record: the health, counters, statistics and butterfly budget all
    // come back, and no buyers are held.
    EXPECT_EQ(stream.in.bytes_remaining(), 0);
}

TEST(LevelLife, ARecordWithBuyersLandsTheCombsInTheAirFirst)
{
    const LevelDesc desc = Fixture::default_desc(1);
    struct Case {
        bool buyer_present;
        std::int32_t combs_taken;  // budget used before saving
        bool buyers_written;
    };
    // Buyers are written when a buyer is present or no comb budget has been used. The only case
    // that writes a zero byte is no buyer with one comb taken.
    for (const Case& c : {Case{true, 1, true}, Case{false, 0, true}, Case{false, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.buyer_present << " " << c.combs_taken);
        Fixture f(desc);
        f.level->build_screen(f.root);
        velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
        f.level->set_effect_layer(layer);
        f.parts().bouquets->buyer_present = c.buyer_present;
        for (int i = 0; i < c.combs_taken; ++i)
            f.level->combs_manager().on_comb_submit(f.manager(), nullptr, {});
        const std::size_t logged = f.log.size();
        StreamPair stream;
        f.level->save(stream.out);
        const std::string head = record_head(*f.level, 2, 0, 3, 0);
        if (c.buyers_written) {
            EXPECT_EQ(stream.bytes(), head + '\1' + "BUYERS");
            // Before the buyers are saved, saving lands the comb flights still in the air, and
            // these are its only two log entries.
            EXPECT_EQ(Log(f.log.begin() + logged, f.log.end()), (Log{"comb flights land", "bouquets save_buyers"}));
        } else {
            EXPECT_EQ(stream.bytes(), head + '\0');
            // With no buyers written, saving logs nothing.
            EXPECT_EQ(f.log.size(), logged);
        }
    }
}

}  // namespace
