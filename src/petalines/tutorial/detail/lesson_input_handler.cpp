/*
 * Filters pointer input for the lesson. It claims every cursor event and forwards pointer moves to
 * the board only while tracking. A left or right press reaches the board only when the board's
 * selection matches the cells allowed for that button. A left press inside the half-open click
 * area also fires the click action.
 */
#include "petalines/tutorial/detail/lesson_input_handler.h"

#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "velto/kit/gui/input/cursor_events.h"

namespace velto::petalines::detail {

LessonInputHandler::LessonInputHandler(BoardControl& board_control) : board_control_(board_control) {}

LessonInputHandler::~LessonInputHandler() { click_action_.clear(); }

void LessonInputHandler::set_click_area(const Area& area, const boost::function<void()>& action)
{
    click_area_ = area;
    click_action_ = action;
}

bool LessonInputHandler::selection_matches(const CellSet& cells) const
{
    CellList selected;
    // An empty allowed set never matches, and a failed selection query counts as no match.
    if (cells.empty() || !board_control_.selection().selected_cells(selected) || selected.size() != cells.size())
        return false;
    for (const CellIndex& cell : selected)
        if (cells.count(cell) == 0)
            return false;
    return true;
}

void LessonInputHandler::test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event)
{
    if (dynamic_cast<const velto::kit::CursorEvent*>(&event))
        result.set();
}

void LessonInputHandler::process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event)
{
    // The result is set before any type check, so every event that arrives is swallowed, even when
    // nothing here acts on it.
    result.set();
    if (const auto* move = dynamic_cast<const velto::kit::PositionEvent*>(&event)) {
        if (tracking_)
            board_control_.track_pointer(move->get_position());
    } else if (const auto* press = dynamic_cast<const velto::kit::SelectPressEvent*>(&event)) {
        if (selection_matches_select_cells())
            board_control_.on_select();
        const math::Point2<int> at = press->get_position();
        // The area is half-open: left 10 and right 20 accept x from 10 to 19.
        if (click_action_ && at.x >= click_area_.left && at.x < click_area_.right && at.y >= click_area_.top &&
            at.y < click_area_.bottom) {
            // The action may replace itself.
            const boost::function<void()> action = click_action_;
            // The action runs through the local copy, which keeps the function alive even if the
            // action calls set_click_area or clear_click_action on this handler.
            action();
        }
    } else if (dynamic_cast<const velto::kit::ContextPressEvent*>(&event)) {
        if (selection_matches_context_cells())
            board_control_.on_context_press();
    }
}

}  // namespace velto::petalines::detail
