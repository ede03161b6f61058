// Timing of the swap, fall, arrive and remove controllers at the game's frame times.
#include "petalines/anim/cell_controllers.h"

#include "petalines/anim/fake_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using fake_board::Board;
using fake_board::Views;

using Swap = BasicSwapCellController<Views, Board>;
using Fall = BasicFallCellController<Views, Board>;
using Arrive = BasicArriveCellController<Views, Board>;
using Remove = BasicRemoveCellController<Views, Board>;

using fake_board::frame;

TEST(SwapCellController, ViewsLandInTheFifthUpdateAndCompleteInTheSixth)
{
    Views views(3, 2);
    Board board;
    // Under the fake layout these cells sit at (0, 0), (50, 0) and (25, 40).
    const CellList triangle{{0, 0}, {1, 0}, {0, 1}};
    std::vector<CellList> completed;
    Swap swap(views, triangle, board, [&](const CellList& cells) { completed.push_back(cells); });

    // For four updates the first view has not yet reached (50, 0).
    for (int update = 1; update <= 4; ++update) {
        swap.update(frame);
        EXPECT_NE(views(0, 0).fpos, (velto::math::Point2<float>{50, 0})) << update;
    }
    // The fifth update lands every view on its next cell, but the completion waits one update
    // more.
    swap.update(frame);
    // Each view stands exactly on the next cell of the rotation, the last on the first.
    EXPECT_EQ(views(0, 0).fpos, (velto::math::Point2<float>{50, 0}));
    EXPECT_EQ(views(1, 0).fpos, (velto::math::Point2<float>{25, 40}));
    EXPECT_EQ(views(0, 1).fpos, (velto::math::Point2<float>{0, 0}));
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(swap.is_finished());

    swap.update(frame);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], triangle);
    EXPECT_TRUE(swap.is_finished());
    // Six updates, one dirty mark each.
    EXPECT_EQ(board.dirty, 6);
}

TEST(FallCellController, MovesOnlyTheFallingViewForAQuarterSecond)
{
    Views views(2, 2);
    Board board;
    int completions = 0;
    Fall fall(views, {0, 0}, {0, 1}, board, [&](const CellIndex& from, const CellIndex& to) {
        EXPECT_EQ(from, CellIndex(0, 0));
        EXPECT_EQ(to, CellIndex(0, 1));
        ++completions;
    });
    // 0.125 s is half of the 0.25 s fall; halfway from (0, 0) to (25, 40) is (12.5, 20).
    fall.update(0.125f);
    EXPECT_EQ(views(0, 0).fpos, (velto::math::Point2<float>{12.5f, 20}));
    // 0.225 s in total is still short of 0.25 s; the next 0.1 s passes it and runs the completion.
    fall.update(0.1f);
    EXPECT_EQ(completions, 0);
    fall.update(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(fall.is_finished());
    EXPECT_EQ(views(0, 0).fpos, (velto::math::Point2<float>{25, 40}));
    // The destination cell's own view is left at its position, (25, 40).
    EXPECT_EQ(views(0, 1).fpos, (velto::math::Point2<float>{25, 40}));
    EXPECT_EQ(board.dirty, 3);
}

TEST(ArriveCellController, GrowsFromNothingPastTheLimitThenCompletes)
{
    Views views(1, 1);
    Board board;
    int completions = 0;
    Arrive arrive(views, {0, 0}, board, [&](const CellIndex&) { ++completions; });
    // The constructor starts the view at scale 0.
    EXPECT_EQ(views(0, 0).scale(), 0.0f);

    // Starting just under 1.2 isolates one growth step: 1.19 + 0.16 = 1.35, that is 5 per second
    // at dt 0.032.
    views(0, 0).set_scale(1.19f);
    arrive.update(frame);
    EXPECT_FLOAT_EQ(views(0, 0).scale(), 1.35f) << "not clamped at 1.2";
    EXPECT_EQ(completions, 0);
    // The completion runs in the update after the scale went past the limit.
    arrive.update(frame);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(arrive.is_finished());
    EXPECT_EQ(board.dirty, 2);

    // From nothing: eight updates of growth at dt 0.032, the completion in the ninth.
    Arrive from_nothing(views, {0, 0}, board, [&](const CellIndex&) { ++completions; });
    // At 0.16 per update, seven updates reach 1.12 and eight reach 1.28, past 1.2; the ninth runs
    // the completion.
    int updates = 0;
    while (!from_nothing.is_finished())
        from_nothing.update(frame), ++updates;
    EXPECT_EQ(updates, 9);
}

TEST(RemoveCellController, CompletesAfterItsTypesTime)
{
    struct Case {
        std::string name;
        std::int32_t type;
        float dt;
        int updates;  // the update in which the completion runs
    };
    // At dt 0.032 the fade completes in update 13 (0.416 s elapsed) and not in 12 (0.384 s); the
    // hold completes in update 7 (0.224 s) and not in 6 (0.192 s).
    const Case cases[] = {
        {"fade out at dt 0.5", remove_fade_out, 0.5f, 1}, {"fade out at 0.032", remove_fade_out, frame, 13},
        {"hold at dt 0.2", remove_hold, 0.2f, 1},         {"hold at 0.032", remove_hold, frame, 7},
        {"immediate", remove_immediate, frame, 1},
    };
    for (const Case& c : cases) {
        Views views(2, 1);
        Board board;
        int completions = 0;
        Remove remove(views, {1, 0}, c.type, board, [&](const CellIndex& cell) {
            EXPECT_EQ(cell, CellIndex(1, 0));
            ++completions;
        });
        int updates = 0;
        // The loop stops at the first completion; 100 is a guard.
        while (completions == 0 && updates < 100)
            remove.update(c.dt), ++updates;
        EXPECT_EQ(updates, c.updates) << c.name;
        EXPECT_TRUE(remove.is_finished()) << c.name;
        // Each update marks the board dirty once, the completing one included.
        EXPECT_EQ(board.dirty, c.updates) << c.name;
        // Only the fade changes alpha, down to 0; hold and immediate leave it at 1.
        EXPECT_EQ(views(1, 0).alpha(), c.type == remove_fade_out ? 0.0f : 1.0f) << c.name;
    }
}

TEST(RemoveCellController, UnknownTypeThrowsAtTheFirstUpdate)
{
    Views views(1, 1);
    Board board;
    bool completed = false;
    // Type 3 is none of the known remove types; the constructor accepts it without complaint.
    Remove remove(views, {0, 0}, 3, board, [&](const CellIndex&) { completed = true; });
    try {
        remove.update(frame);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unknown remove type");
        // The error is an `UnknownRemoveType`, which derives from `std::exception`.
        EXPECT_NE(dynamic_cast<const UnknownRemoveType*>(&e), nullptr);
    }
    // The throw comes before the completion could run.
    EXPECT_FALSE(completed);
}

TEST(CellControllers, CompletionMayStartTheNextControllerInTheSamePass)
{
    Views views(1, 2);
    Board board;
    ControllerList list;
    std::vector<std::string> log;
    // The remove's completion pushes a fall onto the same list while `update_controllers` is
    // walking it.
    list.push_back(boost::make_shared<Remove>(views, CellIndex(0, 1), remove_immediate, board, [&](const CellIndex&) {
        log.push_back("removed");
        list.push_back(boost::make_shared<Fall>(views, CellIndex(0, 0), CellIndex(0, 1), board,
                                                [&](const CellIndex&, const CellIndex&) { log.push_back("fell"); }));
    }));
    // The added fall is stepped in this same pass with the full 0.25 s and completes there, so
    // both entries are logged.
    update_controllers(list, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"removed", "fell"}));
}

}  // namespace
