/*
 * Builds the hint veils in a memory image. fill_fader_image lays the even veil. The hole cutters
 * scale the veil's alpha pixel by pixel under a mask. The cell variant takes its mask from the
 * image a board cell's view shows and places it at that cell.
 */
#include "petalines/tutorial/fader_image.h"

#include "kit/graphics/color.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/cell_view.h"
#include "petalines/view/cell_view_grid.h"

#include <algorithm>
#include <cstdint>

namespace velto::petalines {

void fill_fader_image(Kit::MemoryImage& fader)
{
    fader.Clear();
    Kit::Graphics g(&fader);
    g.SetColor(Kit::Color(0, 0, 0, fader_veil_alpha));
    g.FillRect(0, 0, fader.GetWidth(), fader.GetHeight());
    fader.BitsChanged();
}

void cut_fader_hole(Kit::MemoryImage& fader, const math::Point2<int>& position, Kit::Image* mask)
{
    if (!mask || mask->GetWidth() <= 0 || mask->GetHeight() <= 0)
        return;
    const int mask_width = mask->GetWidth(), mask_height = mask->GetHeight();
    // Any mask becomes 32-bit ARGB this way.
    Kit::MemoryImage argb;
    argb.Create(mask_width, mask_height);
    argb.Clear();
    {
        Kit::Graphics g(&argb);
        // Drawing the mask onto a cleared image puts the mask's alpha in the top byte of each
        // 32-bit pixel, where the loop reads it.
        g.DrawImage(mask, 0, 0);
    }
    const std::uint32_t* mask_bits = argb.GetBits();
    std::uint32_t* bits = fader.GetBits();
    const int width = fader.GetWidth(), height = fader.GetHeight();
    // Without pixel access to either image, nothing is cut.
    if (!mask_bits || !bits)
        return;

    // Only the rows and columns that fall inside the fader.
    const int first_row = std::max(0, -position.y), last_row = std::min(mask_height, height - position.y);
    // Example: position x -10, a mask 50 wide and a fader 800 wide give mask columns 10 to 49,
    // which land on fader x 0 to 39.
    const int first_column = std::max(0, -position.x), last_column = std::min(mask_width, width - position.x);
    for (int r = first_row; r < last_row; ++r)
        for (int c = first_column; c < last_column; ++c) {
            const std::uint32_t m = mask_bits[static_cast<std::size_t>(r) * mask_width + c];
            // The divisor equals 0xFF000000, so factor is (255 - mask alpha) / 255. Example: veil
            // alpha 125 under mask alpha 128 gives 125 * 127 / 255 + 0.5, stored as 62.
            const double factor = static_cast<double>(0xFF000000u - (m & 0xFF000000u)) / 4278190080.0;
            std::uint32_t& pixel =
                bits[static_cast<std::size_t>(position.y + r) * width + static_cast<std::size_t>(position.x + c)];
            const auto alpha = static_cast<std::uint32_t>((pixel >> 24) * factor + 0.5);
            pixel = (pixel & 0x00FFFFFFu) | (alpha << 24);
        }
}

void cut_fader_hole_at_cell(Kit::MemoryImage& fader, const CellViewGrid& views, const CellSkin& skin,
                            const CellIndex& cell)
{
    const CellView& view = views.at(cell.x, cell.y);
    cut_fader_hole(fader, skin.origin() + view.position(), view.image().get());
}

}  // namespace velto::petalines
