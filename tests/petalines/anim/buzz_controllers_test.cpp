// Shakes of cell views: the whole board row after row with its handler, and the selection's
// nudges towards the triangle's centre.
#include "petalines/anim/buzz_controllers.h"

#include "petalines/anim/fake_board.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velto::petalines;
using fake_board::Manager;
using velto::math::Point2;

using BuzzAll = BasicBuzzAllController<Manager>;
using BuzzToSel = BasicBuzzToSelController<Manager>;

using fake_board::frame;

// One shake that reached the handler: the cell, and the test's update counter at the moment
// `on_cell` ran.
struct Ended {
    CellIndex cell;
    int update;
};

// Logs every completion in call order, so tests can check both which cells finished and in which
// update each did.
class RecordingHandler : public BasicBuzzCompleteHandler<Manager> {
public:
    // Keeps the address of the test's counter and reads it on each call, so the counter must
    // outlive the handler.
    explicit RecordingHandler(const int& update) : update_(&update) {}
    void on_cell(Manager& manager, const CellIndex& cell) override
    {
        ended.push_back({cell, *update_});
        // Records whether the view was still marked busy at callback time; the tests expect the
        // busy mark to be released before the handler runs.
        busy_when_told.push_back(manager.views(cell.x, cell.y).is_busy());
    }
    std::vector<Ended> ended;
    std::vector<bool> busy_when_told;

private:
    const int* update_;
};

TEST(ShakeMotion, SwingsOutAndBackTwiceAndEndsExactly)
{
    // At dt 0.032: out at 15 (3 updates), back at 12 (3), out at 9 (4), back at 6 (6), then ended.
    ShakeMotion motion{0.1f, 30.0f, 30.0f, 0.0f, 15.0f, 3.0f, 0.05f};
    int updates = 0;
    float widest = 0;
    while (motion.step(frame)) {
        ++updates;
        // The product is the signed x offset of the swing; amplitude only shrinks (0.1, then 0.05,
        // then 0), so the maximum comes from the first outward swing.
        widest = std::max(widest, motion.amplitude * motion.direction_x * motion.phase);
        // Stops the loop from running forever if `step` never reports the end.
        ASSERT_LT(updates, 100);
    }
    // 3 + 3 + 4 + 6 = 16 updates in which `step` still returned true.
    EXPECT_EQ(updates, 16);
    EXPECT_FLOAT_EQ(widest, 3.0f);
    EXPECT_EQ(motion.amplitude, 0.0f) << "0.1 - 0.05 - 0.05 is exactly 0";
    // The speed stepped down 15, 12, 9, 6 with alternating sign; the last swing went back, so it
    // ends at -6.
    EXPECT_EQ(motion.phase_speed, -6.0f);
}

TEST(BuzzAllController, ShakesEveryBoardCellRowAfterRowAndTellsTheHandler)
{
    Manager manager(2, 2);
    // Clearing the flags takes (1, 0) off the board, so the controller must neither mark its view
    // busy nor shake it.
    manager.grid.at(1, 0).set_flags(0);  // not part of the board
    int update = 0;
    auto handler = boost::make_shared<RecordingHandler>(update);
    BuzzAll buzz(manager, handler);
    // The constructor marks every board cell's view busy at once, before any update.
    EXPECT_EQ(manager.views(0, 0).busy, 1);
    EXPECT_EQ(manager.views(1, 0).busy, 0);

    // The counter is bumped before `update`, so the handler sees 1-based update numbers.
    for (int i = 0; i < 3; ++i)
        ++update, buzz.update(frame);
    EXPECT_EQ(manager.views(0, 0).fpos, (Point2<float>{3, 3})) << "3 px down-right at the first swing's end";
    // A row lower waits 0.05 s, so it has swung out for two updates, at phase 0.96.
    EXPECT_FLOAT_EQ(manager.views(0, 1).fpos.x, 25 + 2.88f);
    // Row 1 starts at (25, 40) in the fake layout; 0.96 × 3 = 2.88 is added on each axis.
    EXPECT_FLOAT_EQ(manager.views(0, 1).fpos.y, 40 + 2.88f);

    // Runs until the controller reports finished, with 100 updates as a guard.
    while (!buzz.is_finished() && update < 100)
        ++update, buzz.update(frame);
    // Row 0 ends in the 17th update; row 1 waited 0.05 s, so one update more.
    ASSERT_EQ(handler->ended.size(), 3u);
    // Completions arrive row by row, so row 0's cell is reported first.
    EXPECT_EQ(handler->ended[0].cell, CellIndex(0, 0));
    EXPECT_EQ(handler->ended[0].update, 17);
    EXPECT_EQ(handler->ended[1].cell, CellIndex(0, 1));
    EXPECT_EQ(handler->ended[2].cell, CellIndex(1, 1));
    EXPECT_EQ(handler->ended[2].update, 18);
    EXPECT_EQ(update, 18) << "finished in the update its last shake ended";
    // All three views were released before their handler call.
    EXPECT_EQ(handler->busy_when_told, (std::vector<bool>{false, false, false}));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        // For y in {0, 1}, y × 25 equals the fake layout's odd-row shift, so each view returns
        // exactly to its grid spot.
        EXPECT_EQ(manager.views(x, y).pos, (Point2<int>{x * 50 + y * 25, y * 40}));
        EXPECT_EQ(manager.views(x, y).fpos, (Point2<float>{float(x * 50 + y * 25), float(y * 40)}));
    }
    // The board is marked dirty once per update, 18 in all.
    EXPECT_EQ(manager.board.dirty, 18);
}

TEST(BuzzAllController, BoardWithoutCellsFinishesAtOnce)
{
    Manager manager(2, 1);
    // With both cells off the board, nothing is left to shake.
    for (int x = 0; x < 2; ++x)
        manager.grid.at(x, 0).set_flags(0);
    int update = 0;
    auto handler = boost::make_shared<RecordingHandler>(update);
    BuzzAll buzz(manager, handler);
    buzz.update(frame);
    EXPECT_TRUE(buzz.is_finished());
    EXPECT_TRUE(handler->ended.empty());
    // No update marks the board dirty when no cell shakes.
    EXPECT_EQ(manager.board.dirty, 0);

    // A null handler is accepted; with no cells to shake, nothing would call it anyway.
    BuzzAll without_handler(manager, nullptr);
    without_handler.update(frame);
    EXPECT_TRUE(without_handler.is_finished());
}

// One view at `start` nudged towards `target`.
struct Nudge {
    Manager manager{1, 1};
    // Members are built in declaration order, so `view` and `buzz` refer to a `manager` that
    // already exists.
    fake_board::View& view = manager.views(0, 0);
    BuzzToSel buzz{manager};
    Nudge(Point2<int> start, Point2<int> target)
    {
        // The position is set before `add`, so the nudge starts from `start`.
        view.set_position(start.x, start.y);
        buzz.add(view, target);
    }
};

TEST(BuzzToSelController, NudgesTowardsTheTargetAndBack)
{
    Nudge nudge({100, 200}, {200, 100});
    auto& [manager, view, buzz] = nudge;
    buzz.update(0.1f);  // phase 1: 1 % of the way
    // The way to the target is (+100, −100); 1 % of it moves the view by (+1, −1).
    EXPECT_EQ(view.fpos, (Point2<float>{101, 199}));
    int updates = 1;
    // Steps at the normal frame time until the controller stops shaking this view, with a guard of
    // 100.
    while (buzz.shaking(view) && updates < 100)
        buzz.update(frame), ++updates;
    EXPECT_LT(updates, 100);
    EXPECT_EQ(view.pos, (Point2<int>{100, 200}));
    EXPECT_EQ(view.fpos, (Point2<float>{100, 200}));
    EXPECT_FALSE(buzz.is_finished()) << "it lives as long as the selection";
    // The view's busy mark is released once its nudge ends.
    EXPECT_EQ(view.busy, 0);
}

TEST(BuzzToSelController, NewNudgeAndBusyViewsReturnToTheStart)
{
    Nudge nudge({10, 10}, {110, 10});
    auto& [manager, view, buzz] = nudge;
    buzz.update(frame);
    EXPECT_NE(view.fpos, (Point2<float>{10, 10}));

    // A second `add` for the same view first puts it back at its start, then aims at the new
    // target.
    buzz.add(view, {10, 110});
    EXPECT_EQ(view.pos, (Point2<int>{10, 10})) << "put back before the new nudge";
    buzz.update(0.1f);
    // The new way is (0, +100); 1 % of it at phase 1 gives (10, 11).
    EXPECT_EQ(view.fpos, (Point2<float>{10, 11}));

    // A view that someone else marks busy is dropped on the next update and returned to its start.
    view.add_busy();
    buzz.update(frame);
    EXPECT_FALSE(buzz.shaking(view));
    EXPECT_EQ(view.pos, (Point2<int>{10, 10}));
    EXPECT_EQ(view.fpos, (Point2<float>{10, 10}));
}

}  // namespace
