// The level's combs record, as a saved game holds it: the input is an object stream (header, then
// the record). Every comb read back is searched for on a small board, so damaged kinds are used
// the way turn resolution uses them.
#include "fuzz_support.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/combs/combs_manager.h"

#include <cstdlib>
#include <sstream>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using namespace velto::petalines;
    std::stringbuf buffer(std::string(fuzz::as_text(data, size)), std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 0);
    manager.read(in);

    CellGrid board;
    board.resize(5, 4);
    for (std::int32_t i = 0; i < 20; ++i)
        board.at(i % 5, i / 5).set_kind(CellType(i % 11));
    CombPlacementList placements;
    manager.collect_placements(CombBoard{board, {}}, placements);
    for (const CombPlacement& placement : placements) {
        if (!placement.comb)
            std::abort();
        for (const CellIndex& cell : placement.cells)
            if (cell.x < 0 || cell.y < 0 || cell.x >= board.width() || cell.y >= board.height())
                std::abort();
    }
    return 0;
}
