#pragma once
// Board fillers: when a level starts (not when a saved level is loaded), its filler turns every
// board code of the level's layout into a cell, draws the flower kinds from the level's generator
// so that no line of three exists from the start (as far as twenty re-rolls a cell allow), and
// scatters the level's random features: ill flowers, grass and, by level kind, weed or web.
#include "petalines/cells/cell.h"

#include <cstdint>

namespace velto::petalines {

class CellGenerator;
class CellGrid;
struct LevelDesc;

class BoardIniter {
public:
    // Neither is owned; both outlive the filler.
    BoardIniter(const LevelDesc& desc, CellGenerator& generator) : desc_(&desc), generator_(&generator) {}
    virtual ~BoardIniter() = default;

    virtual void init(CellGrid& grid) = 0;

protected:
    const LevelDesc& desc() const { return *desc_; }
    CellGenerator& generator() const { return *generator_; }

    // A new cell for a board code: its flags are the code; code 0 and the empty bit give no
    // flower, the ice bit puts it under ice.
    Cell make_cell(std::int32_t code) const;
    // Stores the cell at (x, y), then draws new kinds for it while it completes a line of three
    // with the cells already placed, at most twenty times; cells without a board code or left
    // empty are stored as they are.
    void place_cell(CellGrid& grid, std::int32_t x, std::int32_t y, const Cell& cell) const;
    // The simple filler's work: the grid sized and filled from the layout, then ill flowers and
    // grass scattered.
    void fill_simple(CellGrid& grid) const;
    // Weed or web over a share of the random positions, then the ill flowers drawn again among
    // cells without an overlay.
    void cover(CellGrid& grid, std::int32_t overlay) const;

private:
    const LevelDesc* desc_;
    CellGenerator* generator_;
};

// The five fillers differ in their filling only.
enum class BoardFill { simple, weed, web, fairy, puzzle };

template <BoardFill fill>
class KindBoardIniter final : public BoardIniter {
public:
    using BoardIniter::BoardIniter;
    void init(CellGrid& grid) override;
};

// Each filling is defined beside the others.
template <>
void KindBoardIniter<BoardFill::simple>::init(CellGrid& grid);
template <>
void KindBoardIniter<BoardFill::weed>::init(CellGrid& grid);
template <>
void KindBoardIniter<BoardFill::web>::init(CellGrid& grid);
template <>
void KindBoardIniter<BoardFill::fairy>::init(CellGrid& grid);
template <>
void KindBoardIniter<BoardFill::puzzle>::init(CellGrid& grid);

// Gather and survival levels.
using SimpleBoardIniter = KindBoardIniter<BoardFill::simple>;
// Clear-weed levels.
using WeedBoardIniter = KindBoardIniter<BoardFill::weed>;
// Clear-web levels.
using WebBoardIniter = KindBoardIniter<BoardFill::web>;
// Fairy levels: the fairy's own cells (fixed bit) hold one kind, bound under weed; the other
// flowers are drawn again, at most twenty times, while they have the fairy's kind.
using FairyBoardIniter = KindBoardIniter<BoardFill::fairy>;
// Puzzle levels: after the simple filling, the kinds of the puzzle map (its values less one) are
// dealt in random order over the positions where the map is not 0; positions where it is 0 leave
// the board. A map whose values do not cover the board is not dealt.
using PuzzleBoardIniter = KindBoardIniter<BoardFill::puzzle>;

// Ill flowers: every ill cell healed, then a share of the random positions without an overlay or
// grass made ill, at the age at which they fall ill, so that they die at their first rotation.
void place_ill_cells(CellGrid& grid, const LevelDesc& desc);
// Grass over a share of the healthy random positions without an overlay.
void place_grass_cells(CellGrid& grid, const LevelDesc& desc);
// How many of `eligible` cells a share picks: rounded half up, never more than there are.
std::int32_t scatter_count(std::size_t eligible, float share);

}  // namespace velto::petalines
