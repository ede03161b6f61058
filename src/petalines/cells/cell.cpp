/*
 * Numbers each cell as it is made, and writes and reads cells and cell addresses as int32 fields.
 */
#include "petalines/cells/cell.h"

#include "petalines/io/record_io.h"

namespace velto::petalines {

namespace {

// Cells are made and used on the main thread only.
std::int32_t serial_counter = 0;

}  // namespace

// Each constructor takes the counter's value and then advances it, so the first cell gets serial 0
// and the next 1. Copies keep the serial of their source, because Cell has the implicit copy.
Cell::Cell() : serial_(serial_counter++) {}

Cell::Cell(CellType kind) : kind_(kind), serial_(serial_counter++) {}

Cell::Cell(CellType kind, std::int32_t health) : kind_(kind), health_(health), serial_(serial_counter++) {}

void write_cell_index(io::OStream& out, const CellIndex& index)
{
    io::write_pod32(out, index.x);
    io::write_pod32(out, index.y);
}

void read_cell_index(io::IStream& in, CellIndex& index)
{
    io::read_pod32(in, index.x);
    io::read_pod32(in, index.y);
}

void write_cell(io::OStream& out, const Cell& cell)
{
    write_record_version(out);
    io::write_pod32(out, cell.kind());
    io::write_pod32(out, cell.health());
    io::write_pod32(out, cell.age());
    io::write_pod32(out, cell.overlay());
    io::write_pod32(out, cell.flags());
}

void read_cell(io::IStream& in, Cell& cell)
{
    read_record_version(in);
    // The fields are read into int32 slots in the written order and then set through the setters,
    // because they are private and kind needs casting back to CellType.
    std::int32_t fields[5] = {cell.kind(), cell.health(), cell.age(), cell.overlay(), cell.flags()};
    for (std::int32_t& field : fields)
        io::read_pod32(in, field);
    cell.set_kind(static_cast<CellType>(fields[0]));
    cell.set_health(fields[1]);
    cell.set_age(fields[2]);
    cell.set_overlay(fields[3]);
    cell.set_flags(fields[4]);
}

}  // namespace velto::petalines
