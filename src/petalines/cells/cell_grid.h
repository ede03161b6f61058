#pragma once
// The board of a level: width x height cells in row-major order, the cell at (x, y) being element
// x + y * width, with its record in object streams.
#include "petalines/cells/cell.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <vector>

namespace velto::petalines {

class CellGrid {
public:
    // Empty, width 0, height 0.
    CellGrid() = default;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // The cells, row by row.
    const std::vector<Cell>& cells() const { return cells_; }

    // Element x + y * width; std::out_of_range when that lies outside the cells. Callers keep
    // 0 <= x < width and 0 <= y < height themselves.
    Cell& at(std::int32_t x, std::int32_t y);
    const Cell& at(std::int32_t x, std::int32_t y) const;
    Cell& at(const CellIndex& index) { return at(index.x, index.y); }
    const Cell& at(const CellIndex& index) const { return at(index.x, index.y); }
    // Copies the whole record into element x + y * width, with the same check.
    void set(std::int32_t x, std::int32_t y, const Cell& cell);

    // width * height default cells, each with a fresh serial; negative sizes count as 0.
    void resize(std::int32_t width, std::int32_t height);
    // Frees the cells; width and height keep their values.
    void clear();

    // Record: version 0, cell count (u32, or the long-count marker and the count), the cells in
    // row-major order, width, height.
    void save(io::OStream& out) const;
    // Loaded cells take fresh serials and no mark. A record the remaining bytes cannot hold, with
    // a negative size, or with cells that are not exactly width x height (an empty grid may keep
    // any sizes) fails the stream and leaves the grid empty with width and height 0.
    void load(io::IStream& in);

private:
    std::size_t flat_index(std::int32_t x, std::int32_t y) const;

    std::vector<Cell> cells_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace velto::petalines
