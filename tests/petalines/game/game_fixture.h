#pragma once
// Games over a small levels document, with a level kind of the tests' own installed as the level
// operations: it fills its board from the description and saves the board, its statistics and one
// number of its own.
#include "petalines/board/level_stat.h"
#include "petalines/cells/cell.h"
#include "petalines/game/game.h"
#include "petalines/game/level_operations.h"
#include "petalines/levels/level.h"
#include "support/temp_dir.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace game_fixture {

using namespace velto::petalines;

// Two levels in "prehistory" (whose prizes and map changes the tests check), one in "forest", a
// location without levels, and the survival level.
inline constexpr const char* levels_document = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <boards>
    <small width="3" height="2" position="0,0" dimensions="60,40" cells="1,1,1, 1,1,1"/>
  </boards>
  <adventure board="small" petalines_count="5" turns_to_ill="9" dead_limit="3">
    <prehistory enable="forest; lake; ice" disable="ice; cave" enable_bonuses="heal_all; cut"
                bonus_prize="cut; heal_all; unknown; cut" money_prize="150" enable_mode="survival">
      <level/>
      <level/>
    </prehistory>
    <forest>
      <level/>
    </forest>
    <plain/>
  </adventure>
  <survival board="small" mode="survival">
    <survival>
      <level/>
    </survival>
  </survival>
  <lives>
    <at_start adventure="3" survival="1"/>
  </lives>
</root>
)";

class RecordLevel : public Level {
public:
    // The level base knows the game through its level interface, which the game does not give
    // yet; the record level keeps the game it was made for.
    RecordLevel(Game* game, const LevelDesc& desc) : Level(nullptr, desc), made_for(game) {}
    void init_board() override
    {
        board_.resize(desc().board.width, desc().board.height);
        for (std::int32_t x = 0; x < board_.width(); ++x)
            board_.at(x, 0).set_kind(static_cast<CellType>(x + 1));
        filled = true;
    }
    bool is_goal_reached() override { return false; }
    void make_kind_controls(velto::kit::Control&) override {}
    void destroy_kind_controls() override {}
    CellSkin& cell_skin() override { throw std::logic_error("no skin"); }
    CellGenerator& generator() override { throw std::logic_error("no generator"); }
    CellOperationRules& rules() override { throw std::logic_error("no rules"); }

    Game* made_for;
    bool filled = false;
    float updated = 0;
    std::int32_t own = 0;
};

inline std::unique_ptr<Level> make_record_level(Game& game, const std::string& location, std::int32_t index)
{
    if (index >= game.levels_desc().level_count(location))
        return nullptr;
    return std::make_unique<RecordLevel>(&game, game.levels_desc().level(location, index));
}

inline void save_record_level(velto::io::OStream& out, const Level& level)
{
    const auto& record = dynamic_cast<const RecordLevel&>(level);
    record.board().save(out);
    write_level_stat(out, record.level_stat());
    velto::io::write_pod32(out, record.own);
}

inline void load_record_level(velto::io::IStream& in, Level& level)
{
    auto& record = dynamic_cast<RecordLevel&>(level);
    record.board().load(in);
    read_level_stat(in, record.level_stat());
    velto::io::read_pod32(in, record.own);
}

inline void update_record_level(Level& level, float dt) { dynamic_cast<RecordLevel&>(level).updated += dt; }

inline LevelOperations record_level_operations()
{
    LevelOperations operations;
    operations.make = &make_record_level;
    operations.save = &save_record_level;
    operations.load = &load_record_level;
    operations.update = &update_record_level;
    return operations;
}

// Installs the tests' level kind for its lifetime, then the operations installed before.
class RecordLevels {
public:
    RecordLevels() : before_(level_operations()) { install_level_operations(record_level_operations()); }
    ~RecordLevels() { install_level_operations(before_); }
    RecordLevels(const RecordLevels&) = delete;
    RecordLevels& operator=(const RecordLevels&) = delete;

private:
    LevelOperations before_;
};

// A folder holding the levels document.
struct LevelsFolder {
    test_support::TempDir temp;
    std::string document = temp.file("levels.xml");
    RecordLevels levels;
    LevelsFolder() { test_support::write_file(document, levels_document); }
};

inline RecordLevel& record_level(const Game& game) { return dynamic_cast<RecordLevel&>(*game.level()); }

}  // namespace game_fixture
