/*
 * Draws the board and turns pointer input into rotations or bonus uses. BackBoardControl renders
 * the static back image once, at construction. BoardControl follows the hovered selection from
 * position events. On select it rotates the selected cells, and on the context press it rotates
 * them in reverse order. While a bonus is armed, select applies the bonus and then runs its
 * completion. A rotation check, when set, is consulted only when an ill cell is among those to
 * rotate.
 */
#include "petalines/controls/board_control.h"

#include "kit/graphics/graphics.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/view/back_board_image.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/screen_image_utils.h"

#include <algorithm>

namespace velto::petalines {

BackBoardControl::BackBoardControl(const CellGrid& cells, const CellSkin& cell_skin, const std::string& skin_path,
                                   kit::Control* parent)
    : Control(parent, skin_path, kit::lang_property_manager_id)
{
    // The image is sized once, to the control's dimensions at construction.
    const auto size = get_dimensions();
    image_.Create(size.width, size.height);
    velto::kit::paint_for_texture(image_, [&] { build_back_board_image(image_, cells, cell_skin); });
}

BackBoardControl::~BackBoardControl() = default;

void BackBoardControl::on_draw(Kit::Graphics* g) { g->DrawImage(&image_, 0, 0); }

struct BoardControl::_Impl_ {
    GameBoardManager* manager;
    BoardControlSelection selection;
    BonusPtr bonus;
    Completion completion;
    RotationCheck rotation_check;
    // Identifies who armed the bonus; only disarm_bonus_of compares it, by address.
    const void* bonus_owner = nullptr;

    // The selection needs the board's env skin, so that skin pointer must be non-null here.
    explicit _Impl_(GameBoardManager& board) : manager(&board), selection(board, *board.env().skin) {}
};

BoardControl::BoardControl(GameBoardManager& manager) : impl_(std::make_unique<_Impl_>(manager)) {}

BoardControl::~BoardControl() = default;

GameBoardManager& BoardControl::board_manager() const { return *impl_->manager; }

BoardControlSelection& BoardControl::selection() const { return impl_->selection; }

void BoardControl::reset_selection() { impl_->selection.reset(); }

void BoardControl::set_rotation_check(RotationCheck check) { impl_->rotation_check = std::move(check); }

void BoardControl::arm_bonus(const BonusPtr& bonus, Completion completion, const void* owner)
{
    impl_->bonus = bonus;
    impl_->completion = std::move(completion);
    // The owner is kept only alongside a bonus.
    impl_->bonus_owner = bonus ? owner : nullptr;
    // An empty style id is set when disarming.
    impl_->selection.set_style(bonus ? bonus->id() : std::string());
}

void BoardControl::disarm_bonus_of(const void* owner)
{
    if (impl_->bonus && impl_->bonus_owner == owner) {
        // Clears the bonus, the completion and the owner together.
        arm_bonus({}, {});
        mark_dirty();
    }
}

const BonusPtr& BoardControl::armed_bonus() const { return impl_->bonus; }

void BoardControl::request_rotation(const CellList& cells)
{
    GameBoardManager& manager = *impl_->manager;
    if (impl_->rotation_check) {
        const CellGrid& grid = manager.grid();
        const bool ill = std::any_of(cells.begin(), cells.end(),
                                     [&grid](const CellIndex& cell) { return grid.at(cell).health() == cell_ill; });
        if (ill && !impl_->rotation_check(manager, cells))
            return;
    }
    manager.rotate_cells(cells);
}

void BoardControl::track_pointer(const math::Point2<int>& point)
{
    // Inside the control, a redraw happens only when the selection changes. Outside, every move
    // clears the selection and redraws.
    if (hit_test(point)) {
        if (impl_->selection.select_at(point))
            mark_dirty();
        return;
    }
    impl_->selection.clear();
    mark_dirty();
}

void BoardControl::on_select()
{
    CellList cells;
    if (!impl_->selection.selected_cells(cells))
        return;
    if (!impl_->bonus) {
        request_rotation(cells);
        return;
    }
    // Held while it runs: the completion may arm another bonus.
    const BonusPtr bonus = impl_->bonus;
    // If the bonus reports failure, it stays armed and its completion is kept.
    if (!bonus->use(*impl_->manager, cells))
        return;
    // The completion is moved out and cleared before it runs, so a completion it arms for a new
    // bonus is not wiped afterwards.
    Completion completion = std::move(impl_->completion);
    impl_->completion = {};
    if (completion)
        completion();
    // Disarms only if the completion did not arm a different bonus.
    if (impl_->bonus == bonus)
        arm_bonus({}, {});
}

void BoardControl::on_context_press()
{
    CellList cells;
    if (!impl_->selection.selected_cells(cells))
        return;
    // While a bonus is armed, the context press cancels it instead of rotating.
    if (impl_->bonus) {
        arm_bonus({}, {});
        mark_dirty();
        return;
    }
    // rotate_cells gets the selected cells in the reverse of the order on_select passes.
    std::reverse(cells.begin(), cells.end());
    request_rotation(cells);
}

void BoardControl::test_event(kit::TestResult& result, const kit::events::Event& event)
{
    // Claims every cursor event.
    if (dynamic_cast<const kit::events::CursorEvent*>(&event))
        result.set(1);
}

void BoardControl::process_event(kit::ProcessResult& /*result*/, const kit::events::Event& event)
{
    // Events already consumed elsewhere are ignored.
    if (event.is_consumed())
        return;
    if (const auto* moved = dynamic_cast<const kit::PositionEvent*>(&event))
        track_pointer(moved->get_position());
    else if (dynamic_cast<const kit::SelectPressEvent*>(&event))
        on_select();
    else if (dynamic_cast<const kit::ContextPressEvent*>(&event))
        on_context_press();
}

void BoardControl::on_draw(Kit::Graphics* g)
{
    // The selection is drawn after the cell views, so it appears on top.
    impl_->manager->cell_views().draw(*g);
    impl_->selection.draw(*g);
}

}  // namespace velto::petalines
