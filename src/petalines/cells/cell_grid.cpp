/*
 * Keeps the board in one flat vector and checks every access against its size, throwing
 * std::out_of_range rather than reaching outside it. resize and clear manage the storage, and save
 * and load the record. load leaves an empty 0 x 0 grid unless the whole record checks out.
 */
#include "petalines/cells/cell_grid.h"

#include "petalines/io/record_io.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velto::petalines {

std::size_t CellGrid::flat_index(std::int32_t x, std::int32_t y) const
{
    // Unsigned, so that a negative index is out of range as well.
    const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(x + y * width_));
    if (index >= cells_.size())
        throw std::out_of_range("CellGrid: cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(cells_.size()) + " cells");
    return index;
}

Cell& CellGrid::at(std::int32_t x, std::int32_t y) { return cells_[flat_index(x, y)]; }

const Cell& CellGrid::at(std::int32_t x, std::int32_t y) const { return cells_[flat_index(x, y)]; }

void CellGrid::set(std::int32_t x, std::int32_t y, const Cell& cell) { cells_[flat_index(x, y)] = cell; }

void CellGrid::resize(std::int32_t width, std::int32_t height)
{
    // Rebuilt by emplacing new cells, so each one gets a fresh serial; width 4 and height 3 give
    // 12 cells.
    cells_.clear();
    const std::size_t count = static_cast<std::size_t>(std::max(width, 0)) *
                              static_cast<std::size_t>(std::max(height, 0));
    cells_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        cells_.emplace_back();
    width_ = width;
    height_ = height;
}

void CellGrid::clear()
{
    cells_.clear();
    // shrink_to_fit releases the capacity too, which clear alone keeps.
    cells_.shrink_to_fit();
}

void CellGrid::save(io::OStream& out) const
{
    write_record_version(out);
    write_count(out, static_cast<std::uint32_t>(cells_.size()));
    for (const Cell& cell : cells_) {
        // Stops writing cells once the stream fails; the width and height are still attempted
        // after that.
        if (!out.usable())
            break;
        write_cell(out, cell);
    }
    io::write_pod32(out, width_);
    io::write_pod32(out, height_);
}

void CellGrid::load(io::IStream& in)
{
    cells_.clear();
    // A grid that is refused must never be indexed as if it were whole.
    struct Refuse {
        CellGrid& grid;
        bool done = false;
        ~Refuse()
        {
            if (!done) {
                grid.cells_.clear();
                grid.width_ = 0;
                grid.height_ = 0;
            }
        }
    } refuse{*this};

    read_record_version(in);
    std::uint32_t count = 0;
    // Width and height follow the cells.
    if (!read_count(in, count, cell_record_size, 8))
        return;
    cells_.reserve(count);
    // Stops at the first failed read; the usable check below then refuses the record.
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        cells_.emplace_back();
        read_cell(in, cells_.back());
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    io::read_pod32(in, width);
    io::read_pod32(in, height);
    if (!in.usable())
        return;
    // A count of 12 needs two positive sizes whose product is 12, e.g. 4 x 3; 6 x 3 fails. The
    // product is taken in 64 bits so that it cannot overflow.
    const bool sizes_fit = count == 0 ? width >= 0 && height >= 0
                                      : width > 0 && height > 0 &&
                                            std::int64_t{width} * std::int64_t{height} == std::int64_t{count};
    if (!sizes_fit) {
        in.setstate(io::Stream::state_fail);
        return;
    }
    width_ = width;
    height_ = height;
    refuse.done = true;
}

}  // namespace velto::petalines
