#pragma once
// The level of mode "gather_petalines": gather the level's count of cells of every flower kind in
// play. A matched cell of a kind still wanted is removed holding its picture, which then flies to
// the kind's box in the gathered-flower control; the landing counts. Won when no box is left.
#include "petalines/board/board_initer.h"
#include "petalines/levels/kinds/goal_effects.h"
#include "petalines/levels/kinds/kind_services.h"
#include "petalines/levels/level.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/rules/cell_operation_rules.h"
#include "petalines/view/cell_skin.h"
#include "velto/io/stream.h"
#include "velto/math/point2.h"

#include <cstdint>
#include <map>
#include <memory>

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class GatheredPetalinesControl;

using GatheredCounts = std::map<CellType, std::int32_t>;

// Every kind of the generator at 0.
void reset_gathered_counts(GatheredCounts& counts, const CellGenerator& generator);
// The goal control over the counts so far: a kind that has its target already has no box.
std::unique_ptr<GatheredPetalinesControl> make_gathered_control(std::int32_t target, const GatheredCounts& counts,
                                                                std::unique_ptr<GatheredPetalinesControl> control);
// The number of entries, then kind and count of each, in ascending kind order; the reader
// empties the counts first.
void write_gathered_counts(io::OStream& out, const GatheredCounts& counts);
void read_gathered_counts(io::IStream& in, GatheredCounts& counts);

class GatherPetalinesLevel : public Level {
public:
    GatherPetalinesLevel(LevelGame* game, const LevelDesc& desc,
                         const KindServices& services = default_kind_services());
    ~GatherPetalinesLevel() override;

    void on_chain_submit(BoardManager& manager, const CellSet& match) override;
    void on_cell_removed(BoardManager& manager, const CellIndex& cell) override;
    bool scores_one_point(const CellIndex& cell) const override;
    bool is_cell_gathering(BoardManager& manager, const CellIndex& cell) const override;
    void init_board() override;
    bool is_goal_reached() override;
    CellSkin& cell_skin() override { return cell_skin_; }
    CellGenerator& generator() override { return generator_; }
    CellOperationRules& rules() override { return rules_; }
    void update_kind(float dt) override;

    // The flights of gathered flowers join the layer, after the base's.
    void set_effect_layer(FlyPetalinesEffectLayer& layer) override;
    void make_kind_controls(kit::Control& root) override;
    void destroy_kind_controls() override;
    // Kind 1: the level was lost, nothing is shown.
    void start_complete_effect(kit::Control& root, int kind) override;
    bool update_complete_effect(float dt) override;
    // Record: version 0, the level's record, the gathered counts, then the generator's record.
    void save(io::OStream& out) override;
    void load(io::IStream& in) override;

    // A flight of the kind has landed.
    void on_gathered(CellType kind);

    std::int32_t target_count() const { return target_count_; }
    const GatheredCounts& gathered() const { return gathered_; }
    GatheredPetalinesControl* gathered_control() const { return gathered_control_.get(); }
    const std::map<CellIndex, CellType>& gathering() const { return gathering_; }

private:
    KindServices services_;
    CellSkin cell_skin_;
    SimpleCellOperationRules rules_;
    SimpleCellGenerator generator_;
    SimpleBoardIniter initer_;
    std::int32_t target_count_;
    std::unique_ptr<GatheredPetalinesControl> gathered_control_;
    math::Point2<int> last_slot_point_{0, 0};
    GatheredCounts gathered_;
    GoalEffects effects_;
    std::map<CellIndex, CellType> gathering_;
};

}  // namespace velto::petalines
