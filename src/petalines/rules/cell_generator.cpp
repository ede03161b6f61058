/*
 * Picks a level's flower kinds once from its description, draws each new cell's kind at random
 * from them, and saves or restores those kinds as a versioned counted record, so a loaded level
 * draws from the same set.
 */
#include "petalines/rules/cell_generator.h"

#include "kit/util/random.h"
#include "petalines/desc/level_desc.h"
#include "petalines/io/record_io.h"

namespace velto::petalines {

SimpleCellGenerator::SimpleCellGenerator(const LevelDesc& desc)
{
    // Every flower kind from first to last goes in before any are dropped; the loop below then
    // erases a random one until no more than petalines_count remain, so eight kinds and a count of
    // 5 take three erasures.
    for (std::int32_t kind = cell_type_first_flower; kind <= cell_type_last_flower; ++kind)
        kinds_.push_back(static_cast<CellType>(kind));
    // A negative count removes them all and stops there.
    while (!kinds_.empty() && static_cast<std::int64_t>(kinds_.size()) > desc.petalines_count)
        kinds_.erase(kinds_.begin() + Kit::Rand() % static_cast<int>(kinds_.size()));
}

void SimpleCellGenerator::kinds(std::vector<CellType>& out) const { out = kinds_; }

Cell SimpleCellGenerator::next_cell()
{
    if (kinds_.empty())
        return Cell();
    return Cell(kinds_[static_cast<std::size_t>(Kit::Rand() % static_cast<int>(kinds_.size()))]);
}

void SimpleCellGenerator::save(io::OStream& out) const
{
    write_record_version(out);
    write_count(out, static_cast<std::uint32_t>(kinds_.size()));
    for (CellType kind : kinds_) {
        // Stops at the first failed write instead of writing on into a failed stream.
        if (!out.usable())
            break;
        io::write_pod32(out, static_cast<std::int32_t>(kind));
    }
}

void SimpleCellGenerator::load(io::IStream& in)
{
    read_record_version(in);
    kinds_.clear();
    std::uint32_t count = 0;
    // Four bytes per kind, the size each is written with, lets read_count refuse a count the rest
    // of the stream cannot hold before reserve allocates; a zero count leaves no kinds, and
    // next_cell then gives empty cells.
    if (!read_count(in, count, 4) || count == 0)
        return;
    kinds_.reserve(count);
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        std::int32_t kind = cell_type_none;
        io::read_pod32(in, kind);
        // A kind is kept only when its read succeeded, so a stream that ends early keeps just the
        // kinds read before it.
        if (in.usable())
            kinds_.push_back(static_cast<CellType>(kind));
    }
}

}  // namespace velto::petalines
