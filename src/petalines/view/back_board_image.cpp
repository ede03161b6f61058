/*
 * Composes the board background from skin pieces. For each board cell, in row order, the border
 * piece is merged into the target by keeping the more opaque pixel. Once every border is placed,
 * the centre piece is drawn through Graphics. The border goes through a MemoryImage scratch copy
 * because the merge reads and writes raw 32-bit pixels, alpha in the top byte.
 */
#include "petalines/view/back_board_image.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/gui/skin/skin.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace velto::petalines {

namespace {

constexpr int piece_margin = 5;  // the pieces reach this far left of and above their cell

template <class Visit>
void for_each_board_cell(const CellGrid& cells, const CellSkin& cell_skin, Visit visit)
{
    for (std::int32_t y = 0; y < cells.height(); ++y) {
        for (std::int32_t x = 0; x < cells.width(); ++x) {
            // Positions flagged as holding no cell get neither piece, so the background follows
            // the board's shape.
            if (cells.at(x, y).flags() == board_code_no_cell)
                continue;
            const math::Point2<int> at = cell_skin.origin() + cell_skin.cell_position(x, y);
            visit(at.x - piece_margin, at.y - piece_margin);
        }
    }
}

}  // namespace

void blit_max_alpha(Kit::MemoryImage& destination, Kit::MemoryImage& source, int x, int y)
{
    // Only the rows and columns of the source that land inside the destination.
    const std::int64_t first_column = std::max<std::int64_t>(0, -std::int64_t{x});
    const std::int64_t first_row = std::max<std::int64_t>(0, -std::int64_t{y});
    // Wide integers keep destination width minus x from overflowing. E.g. x = -3 with a 10 px
    // source in a 100 px destination copies source columns 3 to 9 onto destination columns 0 to 6.
    const std::int64_t end_column = std::min<std::int64_t>(source.GetWidth(), std::int64_t{destination.GetWidth()} - x);
    const std::int64_t end_row = std::min<std::int64_t>(source.GetHeight(), std::int64_t{destination.GetHeight()} - y);
    if (first_column >= end_column || first_row >= end_row)
        return;

    const Kit::BitsPin pin(source);
    const std::uint32_t* from = pin.mBits;
    std::uint32_t* to = destination.GetBits();
    // Without pixel memory on either side the destination is left as it was.
    if (!from || !to)
        return;
    const std::int64_t source_width = source.GetWidth();
    const std::int64_t destination_width = destination.GetWidth();
    for (std::int64_t row = first_row; row < end_row; ++row) {
        for (std::int64_t column = first_column; column < end_column; ++column) {
            const std::uint32_t s = from[row * source_width + column];
            std::uint32_t& d = to[(y + row) * destination_width + x + column];
            if ((d >> 24) < (s >> 24))
                d = s;
        }
    }
    destination.BitsChanged();
}

void build_back_board_image(Kit::MemoryImage& target, const CellGrid& cells, const CellSkin& cell_skin)
{
    velto::kit::Skin* skin = velto::kit::skin();
    if (!skin)
        throw std::logic_error("build_back_board_image: no skin is loaded");
    // One draw for both pieces, so they always come from the same variant.
    const std::string variant = std::to_string(Kit::Rand15() % 4);
    const Kit::ImagePtr border = skin->image("root/border_and_shadow_" + variant);
    const Kit::ImagePtr center = skin->image("root/center_" + variant);

    // The border's own pixels, whatever kind of image the skin holds.
    Kit::MemoryImage scratch;
    scratch.Create(border->GetWidth(), border->GetHeight());
    // Cleared before drawing, so only the border's own pixels reach the merge.
    scratch.Clear();
    {
        Kit::Graphics g(&scratch);
        g.DrawImage(border, 0, 0);
    }

    // The target is cleared first, so the merge compares only against borders placed in this
    // build.
    target.Clear();
    for_each_board_cell(cells, cell_skin, [&](int x, int y) { blit_max_alpha(target, scratch, x, y); });
    Kit::Graphics g(&target);
    // Centres are drawn in a second pass, after all borders, so no neighbour's border covers a
    // centre.
    for_each_board_cell(cells, cell_skin, [&](int x, int y) { g.DrawImage(center, x, y); });
}

}  // namespace velto::petalines
