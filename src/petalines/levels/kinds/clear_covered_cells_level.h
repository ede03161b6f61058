#pragma once
// What the clear-web, clear-weed and fairy levels share: a special overlay (web or weed) that the
// level clears from matched, removed or dying cells; each cleared overlay flies to the goal counter
// and only its landing counts. The kinds differ in the overlay, the filler, when the submit sound
// plays, whether dying cells are cleared and whether the last cells get highlighted.
#include "petalines/board/board_initer.h"
#include "petalines/levels/kinds/goal_effects.h"
#include "petalines/levels/kinds/kind_services.h"
#include "petalines/levels/level.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/rules/cell_operation_rules.h"
#include "petalines/view/cell_skin.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <memory>
#include <set>

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class HighlightControl;

// The overlay's cells in the grid, rows outer, columns inner.
std::int32_t count_overlay_cells(const CellGrid& grid, std::int32_t overlay);

// The web's picture over a dark backdrop (black at alpha 150) that keeps it visible on a tooltip.
Kit::ImagePtr web_tooltip_icon(const Kit::ImagePtr& web);

struct ClearStyle {
    std::int32_t overlay;
    BoardFill fill;
    // Web: one "/board/web_submit" for a chain step that cleared any cell. Weed: one
    // "/board/weed_submit" for every cell cleared, however it left.
    bool sound_per_chain;
    bool clears_dying_cells;
    bool highlights;
    const char* hint_key;  // the counter's tooltip text
    // The user flag of the kind's one-time hint; its text is "root/tutorial/@" and the flag.
    const char* tutorial_flag;
};

// Below this many special cells left the level highlights them.
inline constexpr std::int32_t highlight_threshold = 15;
inline constexpr float highlight_period = 3.0f;

class ClearCoveredCellsLevel : public Level {
public:
    ~ClearCoveredCellsLevel() override;

    void on_chain_submit(BoardManager& manager, const CellSet& match) override;
    void on_cell_removed(BoardManager& manager, const CellIndex& cell) override;
    void on_cell_died(BoardManager& manager, const CellIndex& cell) override;
    bool scores_one_point(const CellIndex& cell) const override;
    void init_board() override;
    bool is_goal_reached() override { return spec_cells_left_ == 0; }
    // Once the board has slid in: the goal's hint over the counter and the special cells (the
    // whole board for web), to a user who has not seen it.
    ScreenPtr make_tutorial_screen(HintSession& session) override;
    CellSkin& cell_skin() override { return cell_skin_; }
    CellGenerator& generator() override { return generator_; }
    CellOperationRules& rules() override { return rules_; }
    void update_kind(float dt) override;

    // The flights of cleared overlays join the layer, after the base's.
    void set_effect_layer(FlyPetalinesEffectLayer& layer) override;
    void make_kind_controls(kit::Control& root) override;
    void destroy_kind_controls() override;
    // Kind 1: the level was lost, nothing is shown.
    void start_complete_effect(kit::Control& root, int kind) override;
    bool update_complete_effect(float dt) override;
    // Record: version 0, the level's record, cells left, total, then the generator's record.
    void save(io::OStream& out) override;
    void load(io::IStream& in) override;

    std::int32_t spec_cells_left() const { return spec_cells_left_; }
    std::int32_t spec_cells_total() const { return spec_cells_total_; }
    HighlightControl* highlight_control() const { return highlight_.get(); }
    SpecCellsProgress* progress_control() const { return progress_.get(); }

    // Takes the overlay off the cell and sends it flying to the counter; false without it.
    bool clear_spec_cell(BoardManager& manager, const CellIndex& cell);
    // A flight has landed.
    void on_spec_cell_arrived();

protected:
    ClearCoveredCellsLevel(LevelGame* game, const LevelDesc& desc, const ClearStyle& style,
                           const KindServices& services);

    Kit::ImagePtr overlay_image() const;
    // The version and the level's record, which the fairy level's record also begins with.
    void save_base(io::OStream& out);
    void load_base(io::IStream& in);
    // The goal counts of a board just dealt.
    void start_counts();
    // Steps 2 to 4 of the controls: the counter made, its total and what is cleared already.
    void make_progress();
    // The kind's own holes in its hint's fader after the counter's and the special cells'.
    virtual void add_hint_holes(HintRequest& /*hint*/) {}

    ClearStyle style_;
    KindServices services_;
    CellSkin cell_skin_;
    SimpleCellGenerator generator_;
    std::unique_ptr<BoardIniter> initer_;
    SimpleCellOperationRules rules_;
    GoalEffects effects_;
    std::unique_ptr<SpecCellsProgress> progress_;
    std::unique_ptr<HighlightControl> highlight_;
    std::int32_t spec_cells_left_ = -1;
    std::int32_t spec_cells_total_ = -1;
    std::set<CellIndex> cleared_in_chain_;
    bool hint_considered_ = false;

private:
    void show_highlight_when_due();
};

std::unique_ptr<BoardIniter> make_board_initer(BoardFill fill, const LevelDesc& desc, CellGenerator& generator);

}  // namespace velto::petalines
