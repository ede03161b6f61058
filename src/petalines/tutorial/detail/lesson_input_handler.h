#pragma once
// The filter the first-level lesson lays over the board: it takes every pointer event before the
// board control sees it, passes pointer moves on while tracking, and lets the board rotate only
// the triangle the lesson allows with the button it allows; a left press inside the click area
// runs the click action.
#include "petalines/cells/cell.h"
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>

namespace velto::petalines {
class BoardControl;
}

namespace velto::petalines::detail {

class LessonInputHandler : public velto::kit::Control {
public:
    struct Area {
        int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    };

    explicit LessonInputHandler(BoardControl& board_control);
    ~LessonInputHandler() override;

    // Every pointer event.
    void test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event) override;
    // Marks every event it gets as handled, so the board control below ignores it.
    void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override;

    void set_tracking(bool tracking) { tracking_ = tracking; }
    bool is_tracking() const { return tracking_; }
    void allow_select_cells(const CellIndex& cell) { select_cells_.insert(cell); }
    void allow_context_cells(const CellIndex& cell) { context_cells_.insert(cell); }
    void clear_select_cells() { select_cells_.clear(); }
    void clear_context_cells() { context_cells_.clear(); }
    void set_click_area(const Area& area, const boost::function<void()>& action);
    void clear_click_action() { click_action_.clear(); }
    bool has_click_action() const { return !click_action_.empty(); }
    const Area& click_area() const { return click_area_; }

    // The board's selected triangle has exactly the allowed cells (never for an empty set).
    bool selection_matches_select_cells() const { return selection_matches(select_cells_); }
    bool selection_matches_context_cells() const { return selection_matches(context_cells_); }

private:
    bool selection_matches(const CellSet& cells) const;

    BoardControl& board_control_;
    bool tracking_ = false;
    CellSet select_cells_;
    CellSet context_cells_;
    Area click_area_;
    boost::function<void()> click_action_;
};

}  // namespace velto::petalines::detail
