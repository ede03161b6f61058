#pragma once
// The cell selection of the board control: the selection over the game's board manager, reading
// its geometry and markers from the level's cell skin.
#include "petalines/board/cell_selection.h"
#include "petalines/controls/board_env.h"
#include "petalines/view/cell_skin.h"

#include <string>
#include <type_traits>

namespace velto::petalines {

// The cell skin as the selection asks for it.
class SelectionSkin {
public:
    explicit SelectionSkin(const CellSkin& skin) : skin_(&skin) {}

    math::Point2<int> cell_position(const CellIndex& cell) const { return skin_->cell_position(cell.x, cell.y); }
    math::Point2<int> cell_size() const { return {skin_->cell_size().width, skin_->cell_size().height}; }
    math::Point2<int> cell_gap() const { return skin_->cell_gap(); }
    math::Point2<int> board_origin() const { return skin_->origin(); }
    Kit::ImagePtr selection_image(std::int32_t type) const { return skin_->selection_image(type); }
    math::Point2<int> selection_offset(std::int32_t type) const { return skin_->selection_offset(type); }
    Kit::ImagePtr bonus_selection_image(const std::string& style, std::int32_t type) const
    {
        return skin_->bonus_selection_image(type, style);
    }

private:
    const CellSkin* skin_;
};

static_assert(std::is_same_v<CellSelection::BuzzToSelController, BuzzToSelController>,
              "the game's selection nudges its cells with the game's controller");

class BoardControlSelection : public SelectionSkin, public CellSelection {
public:
    BoardControlSelection(GameBoardManager& manager, const CellSkin& skin)
        : SelectionSkin(skin), CellSelection(manager, static_cast<const SelectionSkin&>(*this))
    {}
};

}  // namespace velto::petalines
