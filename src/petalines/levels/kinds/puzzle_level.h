#pragma once
// The level of mode "puzzle": the board starts with the kinds of a target picture shuffled,
// nothing matches, and the player rotates triangles until every board cell shows the kind the
// puzzle map asks for. The fewer rotations, the more points. No buyers, statistics panel, bonus
// bar, ageing or complete effect.
#include "petalines/board/board_initer.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/levels/kinds/kind_services.h"
#include "petalines/levels/level.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/rules/cell_operation_rules.h"
#include "petalines/view/cell_skin.h"
#include "velto/io/stream.h"

#include <memory>
#include <string>

namespace velto::petalines {

class PuzzleSampleControl;
struct BoardDesc;

// Whether every board cell (flags not 0) shows the kind its map value asks for (value - 1). A
// map with fewer values than the grid has positions, or a grid with fewer cells, is never solved.
bool is_puzzle_solved(const CellGrid& grid, const BoardDesc& map);

class PuzzleLevel : public Level {
public:
    // The points table is read from `levels_document` when first needed.
    PuzzleLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services = default_kind_services(),
                std::string levels_document = default_levels_document);
    ~PuzzleLevel() override;

    // Rotations move flowers but never age them here.
    void on_cell_moved(BoardManager& manager, const CellIndex& cell) override;
    void init_board() override;
    // Checks the board once after each rotation; a solution scores its points.
    bool is_goal_reached() override;
    // Once the board has slid in: the target picture's hint, to a user who has not seen it.
    ScreenPtr make_tutorial_screen(HintSession& session) override;
    CellSkin& cell_skin() override { return cell_skin_; }
    CellGenerator& generator() override { return generator_; }
    CellOperationRules& rules() override { return rules_; }

    // No buyers, statistics panel or bonus bar on the screen.
    void make_bouquets_control(kit::Control& /*root*/) override {}
    void make_game_stat_control(kit::Control& /*root*/) override {}
    void make_select_bonus_control(kit::Control& /*root*/) override {}
    void destroy_bouquets_control() override {}
    void destroy_game_stat_control() override {}
    void destroy_select_bonus_control() override {}
    // The target picture.
    void make_kind_controls(kit::Control& root) override;
    void destroy_kind_controls() override;
    // Record: version 0, the level's record, then the generator's record.
    void save(io::OStream& out) override;
    void load(io::IStream& in) override;

    bool moved() const { return moved_; }
    PuzzleSampleControl* sample_control() const { return sample_control_.get(); }

private:
    KindServices services_;
    const BoardDesc* puzzle_map_;
    CellSkin cell_skin_;
    PuzzleCellOperationRules rules_;
    SimpleCellGenerator generator_;
    PuzzleBoardIniter initer_;
    std::string levels_document_;
    bool moved_ = true;
    bool hint_considered_ = false;
    std::unique_ptr<PuzzleSampleControl> sample_control_;
};

}  // namespace velto::petalines
