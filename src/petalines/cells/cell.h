#pragma once
// The board's value types: the content kind of a position, the cell record, a cell's address on
// the board and the two orders of addresses, with their records in object streams.
#include "velto/io/stream.h"

#include <cstdint>
#include <set>
#include <vector>

namespace velto::petalines {

// Content kind of a board position. 0 .. 7 are the eight flower kinds.
enum CellType : std::int32_t {
    cell_type_first_flower = 0,
    cell_type_last_flower = 7,
    cell_type_unused = 8,  // never produced
    cell_type_none = 9,    // no flower: an empty position, one outside the board, or a flower just removed
    cell_type_grass = 10,  // occupies the position, never matches, never ages
};
inline constexpr int flower_kind_count = 8;

enum CellHealth : std::int32_t { cell_healthy = 0, cell_ill = 1, cell_dead = 2 };

enum CellOverlay : std::int32_t {
    overlay_none = 0,
    overlay_weed = 1,
    overlay_web = 2,
    overlay_ice = 3,
    overlay_butterfly = 4,
};

// Bits of the board code a level's layout gives each position; a cell keeps those of the position
// it was made for in its flags, and they travel with it. Code 0 is no cell at all.
enum BoardCode : std::int32_t {
    board_code_no_cell = 0,
    board_code_random = 0x01,  // the fillers may put an ill state, grass, weed or web here
    board_code_fixed = 0x02,   // the flower never falls (the fairy level: the fairy's cells)
    board_code_refill = 0x04,  // a new flower arrives when this one is removed or falls out
    board_code_ice = 0x08,     // starts under ice; the flower never falls
    board_code_empty = 0x10,   // the filler leaves the position empty
};

class Cell {
public:
    // Every constructor takes the next number of the process-wide serial counter.
    Cell();
    explicit Cell(CellType kind);
    Cell(CellType kind, std::int32_t health);

    CellType kind() const { return kind_; }
    void set_kind(CellType kind) { kind_ = kind; }
    std::int32_t health() const { return health_; }
    void set_health(std::int32_t health) { health_ = health; }
    std::int32_t overlay() const { return overlay_; }
    void set_overlay(std::int32_t overlay) { overlay_ = overlay; }
    std::int32_t flags() const { return flags_; }
    void set_flags(std::int32_t flags) { flags_ = flags; }
    std::int32_t age() const { return age_; }
    void set_age(std::int32_t age) { age_ = age; }
    void add_age() { ++age_; }
    // Creation number: the view grid draws cells in ascending serial order. Not saved.
    std::int32_t serial() const { return serial_; }
    // Set on the cells of the current selection. Not saved.
    bool mark() const { return mark_; }
    void set_mark(bool mark) { mark_ = mark; }

private:
    CellType kind_ = cell_type_none;
    std::int32_t health_ = cell_healthy;
    std::int32_t overlay_ = overlay_none;
    std::int32_t flags_ = board_code_random;
    std::int32_t age_ = 0;
    std::int32_t serial_;
    bool mark_ = false;
};

// A cell's address: column x, row y; the default (-1, -1) is no cell.
struct CellIndex {
    std::int32_t x = -1;
    std::int32_t y = -1;

    CellIndex() = default;
    CellIndex(std::int32_t column, std::int32_t row) : x(column), y(row) {}

    bool operator==(const CellIndex&) const = default;
    // Row-major: the order of every ordered set of addresses unless said otherwise.
    bool operator<(const CellIndex& other) const { return y != other.y ? y < other.y : x < other.x; }
};

// Column-major order: removals proceed column by column.
struct ColumnMajorLess {
    bool operator()(const CellIndex& a, const CellIndex& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

// A group of cells (a match, the pending cells) and a list in a meaningful order (a selection in
// rotation order, a comb's cells).
using CellSet = std::set<CellIndex>;
using ColumnMajorCellSet = std::set<CellIndex, ColumnMajorLess>;
using CellList = std::vector<CellIndex>;

// CellIndex: int32 x, int32 y.
void write_cell_index(io::OStream& out, const CellIndex& index);
void read_cell_index(io::IStream& in, CellIndex& index);

// Cell, 24 bytes: version 0, kind, health, age, overlay, flags. Serial and mark are not stored; the
// fields are read over the cell as it is.
inline constexpr std::uint32_t cell_record_size = 24;
void write_cell(io::OStream& out, const Cell& cell);
void read_cell(io::IStream& in, Cell& cell);

}  // namespace velto::petalines
