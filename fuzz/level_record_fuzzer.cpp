// The level record of the level base, as a saved game holds it: the input is an object stream
// (header, then the record). A level without a game has no butterflies and reads no buyers; a
// record read whole is written again and must read back to the same bytes.
#include "fuzz_support.h"
#include "petalines/desc/level_desc.h"
#include "petalines/levels/level.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

using namespace velto::petalines;

class FuzzLevel : public Level {
public:
    using Level::Level;
    void init_board() override {}
    bool is_goal_reached() override { return false; }
    CellSkin& cell_skin() override { throw std::logic_error("no skin"); }
    CellGenerator& generator() override { throw std::logic_error("no generator"); }
    CellOperationRules& rules() override { throw std::logic_error("no rules"); }
    void make_kind_controls(velto::kit::Control& /*root*/) override {}
    void destroy_kind_controls() override {}
};

std::string saved(FuzzLevel& level)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    out.write_header();
    level.save(out);
    return buffer.str();
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    LevelDesc desc;
    std::stringbuf buffer(std::string(fuzz::as_text(data, size)), std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    FuzzLevel level(nullptr, desc);
    level.load(in);
    if (!in)
        return 0;
    const std::string first = saved(level);
    std::stringbuf again(first, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream reread(&again);
    reread.read_header();
    FuzzLevel copy(nullptr, desc);
    copy.load(reread);
    if (!reread || saved(copy) != first)
        std::abort();
    return 0;
}
