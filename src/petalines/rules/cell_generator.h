#pragma once
// Makers of the new flower cells that fill a level's board and arrive after removals. Each level
// owns one and saves it with the level, so a level keeps its kinds in play when it is loaded.
#include "petalines/cells/cell.h"
#include "velto/io/stream.h"

#include <vector>

namespace velto::petalines {

struct LevelDesc;

class CellGenerator {
public:
    virtual ~CellGenerator() = default;
    // The kinds in play, copied into `out` (emptied first).
    virtual void kinds(std::vector<CellType>& out) const = 0;
    // A new cell, with a fresh serial.
    virtual Cell next_cell() = 0;
    virtual void save(io::OStream& out) const = 0;
    virtual void load(io::IStream& in) = 0;
};

class SimpleCellGenerator : public CellGenerator {
public:
    // Chooses the level's kinds once: all eight flower kinds, then random ones dropped until no
    // more than the description's petalines_count remain.
    explicit SimpleCellGenerator(const LevelDesc& desc);

    void kinds(std::vector<CellType>& out) const override;
    // A cell of a random kind in play; with no kinds, an empty cell (kind 9).
    Cell next_cell() override;
    // Record: version 0, the kinds as a counted sequence of int32.
    void save(io::OStream& out) const override;
    // A count the remaining bytes cannot hold fails the stream and leaves no kinds.
    void load(io::IStream& in) override;

private:
    std::vector<CellType> kinds_;
};

}  // namespace velto::petalines
