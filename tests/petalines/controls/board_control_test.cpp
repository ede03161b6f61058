// The board control over the real board: the pointer selects, the buttons turn the triangle each
// way, the rotation check guards ill flowers, an armed bonus takes the next left press or is
// cancelled by a right press, and the real board plays a whole turn.
#include "petalines/controls/board_control.h"

#include "kit/widgets/widget_container.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/fixture/real_board.h"
#include "velto/kit/gui/input/cursor_events.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace real_board;
using velto::math::Point2;

// The top-left down triangle of a board, in rotation order (0,0) -> (1,0) -> (0,1).
const CellList top_left{{0, 0}, {1, 0}, {0, 1}};

// A triangle is found only when its three cells match in the given order, so the same cells listed
// from another starting cell miss.
Point2<int> centre_of_triangle(const BoardControl& control, const CellList& cells)
{
    for (const SelectionTriangle& t : control.selection().triangles())
        if (t.first == cells[0] && t.second == cells[1] && t.third == cells[2])
            return t.centre;
    // A miss is a non-fatal failure; the default point returned lets the test go on to its own
    // checks.
    ADD_FAILURE() << "no such triangle";
    return {};
}

// Moves the pointer onto the triangle and sends the press as the input processor would.
void press(RealBoard& board, const CellList& triangle, bool left)
{
    velto::kit::Input input;
    const Point2<int> at = centre_of_triangle(*board.control, triangle);
    input.set_position(at);
    velto::kit::ProcessResult result;
    // The position event moves the selection onto the triangle first; a press with no selection
    // turns nothing, as the test of a reset selection shows.
    board.control->process_event(result, velto::kit::PositionEvent(input, {1, 0}));
    if (left)
        board.control->process_event(result, velto::kit::SelectPressEvent(input));
    else
        board.control->process_event(result, velto::kit::ContextPressEvent(input));
    // Every event is handled without being claimed, so the result stays false after both events.
    EXPECT_FALSE(result) << "the board never claims an event";
    // Runs the board until its animations finish, so rows, views and sounds are checked in their
    // final state.
    board.run();
}

TEST(BoardControl, LeftPressTurnsClockwiseAndRightPressCounterClockwise)
{
    struct Case {
        bool left;
        std::string row0, row1;
    };
    // From "012"/"345" a left press moves each flower one step along (0,0)->(1,0)->(0,1): 0 goes
    // to (1,0), 1 to (0,1), 3 to (0,0), giving "302"/"145"; a right press moves each one step
    // back, giving "132"/"045".
    for (const Case& c : {Case{true, "302", "145"}, Case{false, "132", "045"}}) {
        RealBoard board({"012", "345"}, {6});
        press(board, top_left, c.left);
        EXPECT_EQ(board.row(0), c.row0) << (c.left ? "left" : "right");
        EXPECT_EQ(board.row(1), c.row1) << (c.left ? "left" : "right");
        EXPECT_EQ(board.sounds, std::vector<std::string>{"/board/rotate"});
        // After the run each of the three views is idle, back at its skin position and showing the
        // flower now in its cell.
        for (const CellIndex& cell : top_left) {
            const CellView& view = board.views->at(cell.x, cell.y);
            EXPECT_EQ(view.position(), board.skin.cell_position(cell.x, cell.y)) << "the view is back on its cell";
            EXPECT_EQ(view.image(), board.skin.cell_image(board.cell(cell.x, cell.y))) << "it shows its new flower";
            EXPECT_FALSE(view.is_busy());
        }
    }
}

TEST(BoardControl, TakesEveryCursorEventButIgnoresConsumedOnes)
{
    RealBoard board({"012", "345"}, {6});
    velto::kit::Input input;
    input.set_position(centre_of_triangle(*board.control, top_left));
    velto::kit::TestResult wanted;
    // The board wants a select press at the triangle's centre when asked through test_event.
    board.control->test_event(wanted, velto::kit::SelectPressEvent(input));
    EXPECT_TRUE(wanted);

    const velto::kit::PositionEvent moved(input, {1, 1});
    // A consumed position event is ignored, so no triangle is selected.
    moved.set_consumed(&input);
    velto::kit::ProcessResult result;
    board.control->process_event(result, moved);
    EXPECT_FALSE(board.control->selection().has_selection());

    // The selection is set directly here, so the consumed press is the only thing that could turn
    // the triangle; the unchanged row shows it was ignored.
    board.control->track_pointer(input.position());
    const velto::kit::SelectPressEvent taken(input);
    taken.set_consumed(&input);
    board.control->process_event(result, taken);
    board.run();
    EXPECT_EQ(board.row(0), "012");
    EXPECT_TRUE(board.sounds.empty());
}

TEST(BoardControl, PointerOffTheControlOrAResetSelectionPressesNothing)
{
    RealBoard board({"012", "345"}, {6});
    board.control->track_pointer(centre_of_triangle(*board.control, top_left));
    ASSERT_TRUE(board.control->selection().has_selection());
    // A point 20 pixels above and left of the board origin has no triangle, so tracking it clears
    // the selection and on_select has nothing to turn.
    board.control->track_pointer({origin.x - 20, origin.y - 20});
    EXPECT_FALSE(board.control->selection().has_selection());
    board.control->on_select();

    board.control->track_pointer(centre_of_triangle(*board.control, top_left));
    // After reset_selection neither press turns anything, even though the pointer is tracked to
    // the same centre again.
    board.control->reset_selection();
    board.control->track_pointer(centre_of_triangle(*board.control, top_left));
    board.control->on_select();
    board.control->on_context_press();
    board.run();
    EXPECT_EQ(board.row(0), "012");
    EXPECT_TRUE(board.sounds.empty());
}

TEST(BoardControl, MovingWithinTheTriangleDoesNotRedrawAndLeavingClearsAndRedraws)
{
    RealBoard board({"012", "345"}, {6});
    bool& dirty = board.control->get_widget()->mDirty;
    const Point2<int> centre = centre_of_triangle(*board.control, top_left);
    // Entering a new triangle marks the widget dirty and marks its cells.
    board.control->track_pointer(centre);
    EXPECT_TRUE(dirty) << "a new triangle";
    EXPECT_TRUE(board.cell(0, 0).mark());
    dirty = false;
    // One pixel to the right stays in the same triangle, so the widget is not redrawn.
    board.control->track_pointer({centre.x + 1, centre.y});
    EXPECT_FALSE(dirty) << "the same triangle";
    // This point has no triangle: the selection and the cell mark are cleared and the widget is
    // redrawn.
    board.control->track_pointer({origin.x + 250, origin.y});
    EXPECT_TRUE(dirty);
    EXPECT_FALSE(board.control->selection().has_selection());
    EXPECT_FALSE(board.cell(0, 0).mark());
}

TEST(BoardControl, RotationCheckIsAskedOnlyForIllFlowers)
{
    struct Case {
        std::int32_t health;
        bool answer;
        bool asked;
        bool rotated;
    };
    // Only an ill flower in the triangle asks the check, and a false answer stops the turn; dead
    // and healthy flowers turn without asking.
    for (const Case& c : {Case{cell_ill, false, true, false}, Case{cell_ill, true, true, true},
                          Case{cell_dead, false, false, true}, Case{cell_healthy, false, false, true}}) {
        RealBoard board({"012", "345"}, {6});
        board.cell(1, 0).set_health(c.health);
        int asked = 0;
        // The check must receive the board's own manager and the selected cells in rotation order.
        board.control->set_rotation_check([&](BoardManager& manager, const CellList& cells) {
            ++asked;
            EXPECT_EQ(&manager, board.manager.get());
            EXPECT_EQ(cells, top_left);
            return c.answer;
        });
        press(board, top_left, true);
        EXPECT_EQ(asked, c.asked ? 1 : 0) << c.health << " " << c.answer;
        EXPECT_EQ(board.row(0), c.rotated ? "302" : "012") << c.health << " " << c.answer;
    }
}

TEST(BoardControl, RightPressCancelsTheArmedBonusAndTheNextLeftPressRotates)
{
    RealBoard board({"012", "345"}, {6});
    int completed = 0;
    board.control->arm_bonus(boost::make_shared<CutBonus>(), [&] { ++completed; });
    // Arming shows the bonus in the selection's style; a right press cancels it, restores the
    // empty style and does not rotate.
    EXPECT_EQ(board.control->selection().style(), "cut");

    press(board, top_left, false);
    EXPECT_FALSE(board.control->armed_bonus());
    EXPECT_EQ(board.control->selection().style(), "");
    EXPECT_EQ(board.row(0), "012") << "the cancelling press does not rotate";

    // With the bonus gone this left press rotates as usual, and the cancelled bonus's completion
    // never runs.
    press(board, top_left, true);
    EXPECT_EQ(board.row(0), "302");
    EXPECT_EQ(completed, 0);
}

TEST(BoardControl, AcceptedBonusRunsItsCompletionOnceAndDisarms)
{
    RealBoard board({"012", "345", "012"}, {6});
    int completed = 0;
    board.control->arm_bonus(boost::make_shared<CutBonus>(), [&] { ++completed; });
    press(board, top_left, true);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(board.control->armed_bonus());
    ASSERT_FALSE(board.sounds.empty());
    EXPECT_EQ(board.sounds.front(), "/bonuses/cut");
    // The cut plays its own sound first and does not count as a turn.
    EXPECT_EQ(board.level->level_stat().turns(), 0) << "a cut is no move";
}

TEST(BoardControl, RefusedBonusStaysArmedWithoutItsCompletion)
{
    // The middle cell of the triangle is fixed.
    RealBoard board({"012", "345"}, {6}, {1, 1 | board_code_fixed, 1, 1, 1, 1});
    int completed = 0;
    const BonusPtr cut = boost::make_shared<CutBonus>();
    board.control->arm_bonus(cut, [&] { ++completed; });
    // The fixed middle cell refuses the cut: the same bonus stays armed, no completion runs,
    // nothing turns and nothing sounds.
    press(board, top_left, true);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(board.control->armed_bonus(), cut);
    EXPECT_EQ(board.row(0), "012");
    EXPECT_TRUE(board.sounds.empty());
}

// The bar that armed a bonus disarms it when it is rebuilt or destroyed, so the completion never
// calls into a bar that is gone; another bar's bonus stays.
TEST(BoardControl, OnlyTheOwnerOfTheArmedBonusDisarmsIt)
{
    RealBoard board({"012", "345"}, {6});
    // The two ints serve only as two distinct owner addresses; their values play no part.
    const int bar = 0, other_bar = 0;
    board.control->arm_bonus(
        boost::make_shared<CutBonus>(), [] { FAIL() << "completion of a destroyed bar"; }, &bar);
    board.control->disarm_bonus_of(&other_bar);
    EXPECT_TRUE(board.control->armed_bonus());
    // Only the owner's address disarms; the other bar's call left the bonus armed.
    board.control->disarm_bonus_of(&bar);
    EXPECT_FALSE(board.control->armed_bonus());
    EXPECT_EQ(board.control->selection().style(), "");
    press(board, top_left, true);
    EXPECT_EQ(board.row(0), "302");
}

// The turn engine on the game's own views and control: a line of three after the move is
// removed, refilled in place and scored as chain step 1.
TEST(BoardControl, RealBoardPlaysATurnToTheEnd)
{
    // A left press makes row 0 "0002" and row 1 "1345"; the three 0s in a row are removed and
    // refilled in place from the queue 5, 6, 7, giving "5672".
    RealBoard board({"0102", "0345", "6734"}, {5, 6, 7});
    press(board, top_left, true);
    EXPECT_EQ(board.row(0), "5672");
    EXPECT_EQ(board.row(1), "1345");
    EXPECT_EQ(board.manager->chain_count(), 1u);
    EXPECT_EQ(board.level->level_stat().turns(), 1);
    // One rotation sound, one chain sound, then one arrival sound for each of the three refilled
    // cells.
    const std::vector<std::string> expected{"/board/rotate", "/board/chain_submit", "/board/arrive_cell",
                                            "/board/arrive_cell", "/board/arrive_cell"};
    EXPECT_EQ(board.sounds, expected);
    // Each view in row 0 ends idle at full alpha and scale, showing its cell's flower.
    for (int x = 0; x < 4; ++x) {
        const CellView& view = board.views->at(x, 0);
        EXPECT_FALSE(view.is_busy());
        EXPECT_EQ(view.image(), board.skin.cell_image(board.cell(x, 0)));
        EXPECT_FLOAT_EQ(view.alpha(), 1.0f);
        EXPECT_FLOAT_EQ(view.scale(), 1.0f);
    }
}

}  // namespace
