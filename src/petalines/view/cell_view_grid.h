#pragma once
// Every cell of a level's board paired with its view, in the grid's row-major order. A cell counts
// as available to the rules only while its view is idle; positions that are not part of the board
// hold a view that stays busy for good. The grid also draws the board's flowers.
#include "petalines/view/cell_view.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Kit {
class Graphics;
}

namespace velto::petalines {

class CellGrid;
class CellSkin;

class CellViewGrid {
public:
    // One view per cell, placed at its cell position. The views point into the grid's cells, so
    // the grid must keep its size (and its cell storage) while the view grid lives.
    CellViewGrid(CellGrid* cells, CellSkin* cell_skin);

    // The view of element x + y * width; std::out_of_range when that lies outside the views.
    CellView& at(std::int32_t x, std::int32_t y) const;
    CellGrid* cells() const { return cells_; }

    // The views in ascending serial order of their cells (a cell made later lies on top), each
    // followed, when its cell is marked as selected, by its skin highlight.
    void draw(Kit::Graphics& g) const;

private:
    CellGrid* cells_;
    CellSkin* cell_skin_;
    std::vector<boost::shared_ptr<CellView>> views_;
};

}  // namespace velto::petalines
