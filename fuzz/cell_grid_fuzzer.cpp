// The game board's grid record, as a saved game or the tutorial board file holds it: the input
// is the record's bytes. A grid that is accepted must be whole (width x height cells).
#include "petalines/cells/cell_grid.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <sstream>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf buffer(std::string(fuzz::as_text(data, size)), std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    velto::petalines::CellGrid grid;
    grid.load(in);
    if (!grid.cells().empty()) {
        if (static_cast<std::int64_t>(grid.cells().size()) != std::int64_t{grid.width()} * grid.height())
            std::abort();
        // The last cell is reachable through its address.
        grid.at(grid.width() - 1, grid.height() - 1).add_age();
    }
    return 0;
}
