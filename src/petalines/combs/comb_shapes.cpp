#include "petalines/combs/comb_shapes.h"

#include "petalines/combs/comb_price_table.h"
#include "velto/io/factory.h"

#include <algorithm>

namespace velto::petalines {

namespace {

const Factory<SmallComb> small_comb_factory("class velto::petalines::SmallComb");
const Factory<QuadroComb> quadro_comb_factory("class velto::petalines::QuadroComb");
const Factory<PentaComb> penta_comb_factory("class velto::petalines::PentaComb");
const Factory<LargeComb> large_comb_factory("class velto::petalines::LargeComb");

constexpr std::int32_t a = 0;
constexpr std::int32_t b = 1;
constexpr std::int32_t c = 2;

bool pattern_fits(const std::vector<CombPatternCell>& pattern, std::int32_t x, std::int32_t y, const CellType* kinds,
                  const CombBoard& board)
{
    for (const CombPatternCell& cell : pattern)
        if (!board.fits(CellIndex(x + cell.dx, y + cell.dy), kinds[cell.kind_slot]))
            return false;
    return true;
}

}  // namespace

void search_comb_shape(const CombShape& shape, const CellType* kinds, const CombBoard& board, CombPlacements& out)
{
    out.clear();
    const std::int32_t width = board.cells.width();
    const std::int32_t height = board.cells.height();
    // A cleared grid keeps its sizes but has no cells to look at.
    if (board.cells.cells().size() != static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0))
        return;
    for (std::int32_t y = 0; y + shape.rows <= height; ++y) {
        const CombShape::Parity& parity = y % 2 == 0 ? shape.even : shape.odd;
        for (std::int32_t x = parity.x_first; x <= width - parity.x_margin; ++x) {
            for (const std::vector<CombPatternCell>& pattern : parity.patterns) {
                if (!pattern_fits(pattern, x, y, kinds, board))
                    continue;
                CombCells& cells = out.emplace_back();
                for (const CombPatternCell& cell : pattern)
                    cells.emplace_back(x + cell.dx, y + cell.dy);
            }
        }
    }
}

// Even rows: the upper neighbours of (x, y) are (x-1, y-1) and (x, y-1), the lower ones (x-1, y+1)
// and (x, y+1); odd rows: (x, y±1) and (x+1, y±1).

// The upward triangle (a cell and its two lower neighbours) first, then the downward one (two
// side-by-side cells and their common lower neighbour).
const CombShape& SmallComb::shape()
{
    static const CombShape small{2,
                                 {1, 1, {{{0, 0, a}, {-1, 1, a}, {0, 1, a}}, {{-1, 0, a}, {0, 0, a}, {-1, 1, a}}}},
                                 {0, 2, {{{0, 0, a}, {0, 1, a}, {1, 1, a}}, {{0, 0, a}, {1, 0, a}, {1, 1, a}}}}};
    return small;
}

// Top, middle-left, middle-right, bottom.
const CombShape& QuadroComb::shape()
{
    static const CombShape quadro{3,
                                  {1, 1, {{{0, 0, a}, {-1, 1, b}, {0, 1, b}, {0, 2, a}}}},
                                  {0, 2, {{{0, 0, a}, {0, 1, b}, {1, 1, b}, {0, 2, a}}}}};
    return quadro;
}

// Upper-left, upper-right, centre, lower-left, lower-right.
const CombShape& PentaComb::shape()
{
    static const CombShape penta{3,
                                 {0, 2, {{{0, 0, a}, {1, 0, a}, {0, 1, b}, {0, 2, a}, {1, 2, a}}}},
                                 {0, 2, {{{0, 0, a}, {1, 0, a}, {1, 1, b}, {0, 2, a}, {1, 2, a}}}}};
    return penta;
}

// Upper-left, upper-right, right, lower-right, lower-left, left, centre.
const CombShape& LargeComb::shape()
{
    static const CombShape large{
        3,
        {1, 2, {{{0, 0, a}, {1, 0, b}, {1, 1, a}, {1, 2, b}, {0, 2, a}, {-1, 1, b}, {0, 1, c}}}},
        {0, 3, {{{0, 0, a}, {1, 0, b}, {2, 1, a}, {1, 2, b}, {0, 2, a}, {0, 1, b}, {1, 1, c}}}}};
    return large;
}

// The model placements of the icons, each cell with its kind slot, in drawing order.
const CombIconModel& SmallComb::icon_model()
{
    static const CombIconModel small{{{1, 0, a}, {0, 1, a}, {1, 1, a}}, 2, 2, true};
    return small;
}

const CombIconModel& QuadroComb::icon_model()
{
    static const CombIconModel quadro{{{1, 0, a}, {0, 1, b}, {1, 1, b}, {1, 2, a}}, 2, 3, true};
    return quadro;
}

const CombIconModel& PentaComb::icon_model()
{
    static const CombIconModel penta{{{0, 0, a}, {1, 0, a}, {0, 1, b}, {0, 2, a}, {1, 2, a}}, 1, 4, false};
    return penta;
}

const CombIconModel& LargeComb::icon_model()
{
    static const CombIconModel large{
        {{1, 0, a}, {2, 0, b}, {2, 1, a}, {2, 2, b}, {1, 2, a}, {0, 1, b}, {1, 1, c}}, 2, 3, true};
    return large;
}

int SmallComb::price() const { return comb_price_table().small(); }
int QuadroComb::price() const { return comb_price_table().quadro(); }
int PentaComb::price() const { return comb_price_table().penta(); }
int LargeComb::price() const { return comb_price_table().large(); }

}  // namespace velto::petalines
