/*
 * Builds the fairy kind of the clear-overlay level, which sets its goal by bond cells (those
 * flagged board_code_fixed) rather than by overlay cells. Removing a bond cell lowers bonds_left_
 * as well as clearing any overlay. The fairy control joins the root and the listener list together
 * with the base controls, and leaves in reverse order. Its record puts bonds_left_ before the
 * base's counts and the fairy control's own record last.
 */
#include "petalines/levels/kinds/fairy_level.h"

#include "petalines/board/board_manager.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/desc/level_desc.h"

namespace velto::petalines {

// A cell counts when any bit of board_code_fixed is set in its flags.
std::int32_t count_bond_cells(const CellGrid& grid)
{
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x)
            if ((grid.at(x, y).flags() & board_code_fixed) != 0)
                ++count;
    return count;
}

// Weed overlay, fairy filler, sound per cell, dying cells left alone, and no highlights.
FairyLevel::FairyLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services)
    : ClearCoveredCellsLevel(game, desc,
                             ClearStyle{overlay_weed, BoardFill::fairy, false, false, false,
                                        "root/tooltips/@clear_weed_fairy_hint", "clear_weed_fairy"},
                             services),
      fairy_control_("root/fairy", services.make_fairy_looks(desc.fairy_type))
{
    // The fairy stays hidden until the side panel places it.
    fairy_control_.hide();
}

// Calls the fairy's own destroy_kind_controls, which also runs the base's.
FairyLevel::~FairyLevel() { destroy_kind_controls(); }

void FairyLevel::on_cell_removed(BoardManager& manager, const CellIndex& cell)
{
    Level::on_cell_removed(manager, cell);
    // Flags travel with their flower and an arriving flower has none of these, so each bond
    // cell's own flower is counted once.
    if ((manager.cells().at(cell).flags() & board_code_fixed) != 0)
        --bonds_left_;
    // This is the same clearing step as the base's on_cell_removed.
    if (cleared_in_chain_.erase(cell) == 0)
        clear_spec_cell(manager, cell);
}

// start_counts is not virtual, so the base's steps are repeated here to reach the fairy's own
// count.
void FairyLevel::init_board()
{
    initer_->init(board_);
    start_counts();
}

// All three counts start at the number of bond cells.
void FairyLevel::start_counts() { bonds_left_ = spec_cells_left_ = spec_cells_total_ = count_bond_cells(board_); }

void FairyLevel::update_kind(float dt)
{
    fairy_control_.calculate(dt);
    effects_.update_sparkle(dt);
}

void FairyLevel::make_kind_controls(kit::Control& root)
{
    // The fairy is added before the base controls. It starts listening to game events only after
    // them.
    root.add_child(&fairy_control_);
    ClearCoveredCellsLevel::make_kind_controls(root);
    listeners_->add(&fairy_control_);
}

void FairyLevel::destroy_kind_controls()
{
    // The fairy is taken down in the reverse order of make_kind_controls: detached, then the base
    // controls, then its listener removed.
    fairy_control_.detach();
    ClearCoveredCellsLevel::destroy_kind_controls();
    listeners_->remove(&fairy_control_);
}

void FairyLevel::on_side_panel_moved(const math::Point2<int>& board_position)
{
    fairy_control_.set_visible(true);
    const math::Point2<int>& initial = fairy_control_.initial_position();
    const math::Point2<int>& origin = cell_skin_.origin();
    // The fairy keeps its offset from the board origin. For example, a board at (300,100), an
    // initial position of (650,80) and an origin of (200,60) give (750,120).
    fairy_control_.set_position({board_position.x + initial.x - origin.x, board_position.y + initial.y - origin.y});
}

void FairyLevel::add_hint_holes(HintRequest& hint)
{
    // The fairy is cut out of the hint's fader at the position it has now.
    hint.holes.push_back({std::string(), &fairy_control_, fairy_control_.get_position()});
}

void FairyLevel::save(io::OStream& out)
{
    save_base(out);
    // bonds_left_ comes before the base's counts, so this record is not the base kind's record.
    io::write_pod32(out, bonds_left_);
    io::write_pod32(out, spec_cells_left_);
    io::write_pod32(out, spec_cells_total_);
    generator_.save(out);
    fairy_control_.save(out);
}

void FairyLevel::load(io::IStream& in)
{
    load_base(in);
    io::read_pod32(in, bonds_left_);
    io::read_pod32(in, spec_cells_left_);
    io::read_pod32(in, spec_cells_total_);
    generator_.load(in);
    fairy_control_.load(in);
}

}  // namespace velto::petalines
