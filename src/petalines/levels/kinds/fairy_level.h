#pragma once
// The level of mode "fairy": a fairy is tied to the board by bonds, each on a cell of the fixed
// board code under weed. The weed clears and flies to the counter as on a clear-weed level
// (without a highlight, and a dying flower keeps its weed); the goal is a flower removed from
// every bond cell. The fairy control shows the fairy and its bonds, follows the sliding board and
// is saved with the level.
#include "petalines/controls/level_kinds/fairy_control.h"
#include "petalines/levels/kinds/clear_covered_cells_level.h"

namespace velto::petalines {

// The cells of the fixed board code, rows outer, columns inner.
std::int32_t count_bond_cells(const CellGrid& grid);

class FairyLevel : public ClearCoveredCellsLevel {
public:
    FairyLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services = default_kind_services());
    ~FairyLevel() override;

    void on_cell_removed(BoardManager& manager, const CellIndex& cell) override;
    void init_board() override;
    // Every bond counts once, as its own flower leaves; the count never goes up again.
    bool is_goal_reached() override { return bonds_left_ <= 0; }
    void update_kind(float dt) override;

    // The fairy joins the screen and the game's listeners, then the clear kinds' controls follow.
    void make_kind_controls(kit::Control& root) override;
    void destroy_kind_controls() override;
    // Keeps the fairy in its place relative to the board; shows it from the first move on.
    void on_side_panel_moved(const math::Point2<int>& board_position) override;
    // Record: version 0, the level's record, bonds left, weed cells left, bond cells at the start,
    // the generator's record, then the fairy control's record.
    void save(io::OStream& out) override;
    void load(io::IStream& in) override;

    std::int32_t bonds_left() const { return bonds_left_; }
    FairyControl& fairy_control() { return fairy_control_; }

protected:
    // The fairy and its bonds show through the hint's fader.
    void add_hint_holes(HintRequest& hint) override;
    // Bonds, weed cells left and bond cells at the start: the bond cells of a board just dealt.
    void start_counts();

private:
    FairyControl fairy_control_;
    std::int32_t bonds_left_ = -1;
};

}  // namespace velto::petalines
