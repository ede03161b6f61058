/*
 * Builds one CellView per CellGrid cell, finds a view by (x, y) from the grid's width, and draws
 * all views ordered by cell serial, highlighting marked cells. Views are made once, so lookups
 * rely on the grid keeping the width it had then.
 */
#include "petalines/view/cell_view_grid.h"

#include "kit/graphics/graphics.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/view/cell_skin.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velto::petalines {

CellViewGrid::CellViewGrid(CellGrid* cells, CellSkin* cell_skin) : cells_(cells), cell_skin_(cell_skin)
{
    // Rows outer and columns inner, so view (x, y) lands at x + y * width, the index at()
    // computes.
    views_.reserve(cells_->cells().size());
    for (std::int32_t y = 0; y < cells_->height(); ++y) {
        for (std::int32_t x = 0; x < cells_->width(); ++x) {
            Cell& cell = cells_->at(x, y);
            auto view = boost::shared_ptr<CellView>(new CellView(&cell, cell_skin_));
            view->set_position(cell_skin_->cell_position(x, y));
            // Not part of the board: never matched, moved, filled or selected.
            if (cell.flags() == board_code_no_cell)
                view->add_busy();
            views_.push_back(view);
        }
    }
}

CellView& CellViewGrid::at(std::int32_t x, std::int32_t y) const
{
    // 64-bit so y * width cannot overflow before the check; width 9 and (2, 3) give 29.
    const std::int64_t index = std::int64_t{x} + std::int64_t{y} * cells_->width();
    if (index < 0 || index >= static_cast<std::int64_t>(views_.size()))
        throw std::out_of_range("CellViewGrid: view (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(views_.size()) + " views");
    return *views_[static_cast<std::size_t>(index)];
}

void CellViewGrid::draw(Kit::Graphics& g) const
{
    std::vector<const CellView*> order;
    order.reserve(views_.size());
    for (const auto& view : views_)
        order.push_back(view.get());
    // Stable, so cells with equal serials keep their row-major order.
    std::stable_sort(order.begin(), order.end(),
                     [](const CellView* a, const CellView* b) { return a->cell()->serial() < b->cell()->serial(); });
    for (const CellView* view : order) {
        view->draw(g);
        if (!view->cell()->mark())
            continue;
        // Drawn unscaled at the view's integer position; no image means no highlight.
        if (const Kit::ImagePtr highlight = cell_skin_->highlight_image(*view->cell()))
            g.DrawImage(highlight, view->x(), view->y());
    }
}

}  // namespace velto::petalines
