#pragma once
// A comb's icon: the comb's flowers laid out as a model placement of its pattern, drawn with the
// level's cell images and scaled by the comb icon scale.
#include "kit/graphics/image.h"
#include "kit/graphics/memory_image.h"
#include "petalines/cells/cell.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace velto::kit {
class Skin;
}

namespace velto::petalines {

// What the icon is drawn from: the current level's cell skin and the icon scale.
struct CombIconSkin {
    // The image of a healthy flower of the kind; none draws nothing.
    boost::function<Kit::ImagePtr(CellType kind)> flower_image;
    // The pixel position of a cell's top-left corner relative to the board origin.
    boost::function<std::pair<std::int32_t, std::int32_t>(std::int32_t x, std::int32_t y)> cell_position;
    std::int32_t half_cell_width = 0;
    float scale = 1.0f;
};

// A model placement of a shape: its cells (x, y, kind slot) in drawing order, the one whose right
// edge and the one whose bottom edge bound the canvas, and whether the cells are moved left by
// half a cell (all but the X, whose left-most cells lie on an even row).
struct CombIconModel {
    struct ModelCell {
        std::int32_t x;
        std::int32_t y;
        std::int32_t kind_slot;
    };
    std::vector<ModelCell> cells;
    std::size_t right_cell;
    std::size_t bottom_cell;
    bool shift_left;
};

using CombIcon = boost::shared_ptr<Kit::MemoryImage>;

// The "scale" attribute of "root/combs" in the skin; a missing or malformed value is reported
// (thrown) by the skin's reader.
float read_comb_icon_scale(kit::Skin& skin);
// The current skin's icon scale, read on first use and kept for the run; 1 while no skin exists.
float comb_icon_scale();

// Draws the model with the kinds into a transparent canvas just large enough, then stretches the
// canvas into a new transparent image of the canvas size times the scale, rounded.
CombIcon render_comb_icon(const CombIconModel& model, const CellType* kinds, const CombIconSkin& skin);

}  // namespace velto::petalines
