// A mode's high-score table file: the input is "<mode>.hs". A table read back never holds more
// rows than it can, and an entry can always be sorted into it.
#include "fuzz_support.h"
#include "petalines/scores/high_score_table.h"

#include <cstdlib>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using namespace velto::petalines;
    const std::string& file = fuzz::write_input(data, size, "adventure.hs");
    HighScoreTable table;
    table.load("adventure", file, std::string());
    if (table.size() > table.capacity())
        std::abort();
    const std::int32_t place = table.insert({"fuzz", 100, true});
    if (place < -1 || place >= table.capacity() || table.size() > table.capacity())
        std::abort();
    return 0;
}
