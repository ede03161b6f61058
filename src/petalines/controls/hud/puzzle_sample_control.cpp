/*
 * Draws a scaled miniature of a puzzle board from a map of cell codes and a cell skin. on_draw
 * works out horizontal and vertical ratios of the control's size to the skin's reference size. It
 * then walks every place of the map and draws the flower image for codes 1 to 8 at the skin's cell
 * position, scaling and rounding both the position and the size.
 */
#include "petalines/controls/hud/puzzle_sample_control.h"

#include "kit/graphics/graphics.h"
#include "petalines/desc/level_desc.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/dev/property_manager_selecter.h"

namespace velto::petalines {

PuzzleSampleControl::PuzzleSampleControl(const std::string& skin_path, const BoardDesc* puzzle_map,
                                         const CellSkin* skin)
    : kit::Control(skin_path, kit::lang_property_manager_id), puzzle_map_(puzzle_map), skin_(skin)
{}

void PuzzleSampleControl::on_draw(Kit::Graphics* g)
{
    const math::Dimensions2<int> size = get_dimensions();
    const math::Dimensions2<int>& reference = skin_->reference_size();
    // Example: a control 150 wide over a reference 600 wide gives an sx of 0.25, so a cell at x
    // 200 lands at x 50.
    const float sx = static_cast<float>(static_cast<double>(size.width) / reference.width);
    const float sy = static_cast<float>(static_cast<double>(size.height) / reference.height);
    for (std::int32_t y = 0; y < puzzle_map_->height; ++y) {
        for (std::int32_t x = 0; x < puzzle_map_->width; ++x) {
            // A map shorter than its size has no value (0) for the places it does not reach.
            const std::int32_t value = puzzle_map_->code(x, y);
            if (value < 1 || value > 8)
                continue;
            const math::Point2<int> at = skin_->cell_position(x, y);
            // The code less one picks the CellType, so code 1 is type 0. A kind the skin has no
            // image for is skipped.
            const Kit::ImagePtr image = skin_->flower_image(static_cast<CellType>(value - 1), 0);
            if (!image)
                continue;
            // Adding 0.5 before the int cast rounds non-negative values to the nearest pixel, so
            // 37.6 draws at 38.
            g->DrawImage(image, static_cast<int>(static_cast<float>(at.x) * sx + 0.5f),
                         static_cast<int>(static_cast<float>(at.y) * sy + 0.5f),
                         static_cast<int>(static_cast<float>(image->GetWidth()) * sx + 0.5f),
                         static_cast<int>(static_cast<float>(image->GetHeight()) * sy + 0.5f));
        }
    }
}

}  // namespace velto::petalines
