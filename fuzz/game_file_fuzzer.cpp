// A saved game: the input is "adventure.game", loaded through the game's slot with a small level
// kind of its own (its record: the board, the level statistics and one int32). A game read back is
// stepped and written again.
#include "fuzz_support.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/game/game.h"
#include "petalines/game/game_holder.h"
#include "petalines/game/game_slots.h"
#include "petalines/game/level_operations.h"
#include "petalines/levels/level.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

using namespace velto::petalines;

// Written once to the scratch folder: one 3x2 board and three adventure levels, two under
// "prehistory" and one under "forest", which are the counts make_level checks indexes against.
const char* const levels_document = R"(<root>
  <boards><small width="3" height="2" position="0,0" dimensions="60,40" cells="1,1,1, 1,1,1"/></boards>
  <adventure board="small" petalines_count="5" turns_to_ill="9" dead_limit="3">
    <prehistory><level/><level/></prehistory>
    <forest><level/></forest>
  </adventure>
</root>
)";

// Its skin, generator and rules throw std::logic_error if reached; made_for records the game that
// made it, and own is the one int32 its record adds.
class FuzzLevel : public Level {
public:
    FuzzLevel(Game* game, const LevelDesc& desc) : Level(nullptr, desc), made_for(game) {}
    // Sizes the board from the description, 3 by 2 for the "small" board here.
    void init_board() override { board_.resize(desc().board.width, desc().board.height); }
    bool is_goal_reached() override { return false; }
    void make_kind_controls(velto::kit::Control&) override {}
    void destroy_kind_controls() override {}
    CellSkin& cell_skin() override { throw std::logic_error("no skin"); }
    CellGenerator& generator() override { throw std::logic_error("no generator"); }
    CellOperationRules& rules() override { throw std::logic_error("no rules"); }
    Game* made_for;
    std::int32_t own = 0;
};

std::unique_ptr<Level> make_level(Game& game, const std::string& location, std::int32_t index)
{
    // An index at or past the location's count gives no level, for example index 1 of "forest",
    // whose count is 1.
    if (index >= game.levels_desc().level_count(location))
        return nullptr;
    return std::make_unique<FuzzLevel>(&game, game.levels_desc().level(location, index));
}

void save_level(velto::io::OStream& out, const Level& level)
{
    // save_level and load_level must keep the same order (board, level statistics, then own), or
    // each field is read from another's bytes.
    level.board().save(out);
    write_level_stat(out, level.level_stat());
    // The cast holds because make_level is the installed maker and makes only FuzzLevel.
    velto::io::write_pod32(out, static_cast<const FuzzLevel&>(level).own);
}

void load_level(velto::io::IStream& in, Level& level)
{
    level.board().load(in);
    read_level_stat(in, level.level_stat());
    velto::io::read_pod32(in, static_cast<FuzzLevel&>(level).own);
}

const std::string& levels_file()
{
    // Runs once per process, so the document exists and the level operations are installed before
    // any slot loads a game.
    static const std::string file = [] {
        const std::string path = (fuzz::scratch_folder() / "levels.xml").string();
        std::ofstream(path, std::ios::binary) << levels_document;
        LevelOperations operations;
        operations.make = &make_level;
        operations.save = &save_level;
        operations.load = &load_level;
        install_level_operations(operations);
        return path;
    }();
    return file;
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& document = levels_file();
    fuzz::write_input(data, size, "adventure.game");
    // The slots read from the scratch folder, where the input was just written as
    // "adventure.game".
    GameSlots slots(fuzz::scratch_folder().string(), nullptr, document);
    if (!slots.load("adventure"))
        return 0;
    Game& game = *slots.game();
    // The holder must point back at this game, and its level must have been made for this game.
    if (game.holder()->game() != &game || (game.level() && static_cast<FuzzLevel*>(game.level())->made_for != &game))
        std::abort();
    game.update(0.5f);
    if (const Level* level = game.level()) {
        // A board with cells has exactly width x height of them; an empty one may keep any sizes.
        const CellGrid& board = level->board();
        // For the 3x2 board that is 6; the product is taken in size_t so large sizes cannot
        // overflow int.
        const std::size_t cells = static_cast<std::size_t>(board.width()) * static_cast<std::size_t>(board.height());
        if (!board.cells().empty() && board.cells().size() != cells)
            std::abort();
    }
    // Writing the game back runs save_level over whatever was read.
    slots.save();
    return 0;
}
