/*
 * Lands butterflies on random healthy cells and pays for those found in submitted chains,
 * listening to board events for as long as the manager lives. A countdown of chain submissions,
 * reset to 5 to 9, decides when the next butterfly lands, and on_board_ against budget_ caps how
 * many can sit on the board at once. Each collected butterfly starts a coin flight whose
 * completion adds the gold, so start_gold_effects must run before any gold can be paid. save and
 * load move the three counters in the same order.
 */
#include "petalines/butterflies/butterfly_manager.h"

#include "kit/util/random.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/combs/comb_price_table.h"
#include "petalines/controls/board_env.h"
#include "petalines/controls/hud/hud_services.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/io/record_io.h"
#include "petalines/levels/level.h"
#include "petalines/stats/game_stat.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/cell_view.h"
#include "petalines/view/cell_view_grid.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

namespace {

// Rand() % 5 gives 0 to 4, so a countdown lasts 5 to 9 submissions.
std::int32_t next_countdown() { return Kit::Rand() % 5 + 5; }

}  // namespace

ButterflyManager::ButterflyManager(GameEventsListenerList& listeners, GameStat& stat, CurrentLevel current_level,
                                   std::int32_t budget)
    : listeners_(&listeners),
      stat_(&stat),
      current_level_(std::move(current_level)),
      gold_image_(kit::skin()->image("root/butterfly/gold")),
      gold_target_(kit::skin()->position("root/bouquets/gold_target")),
      gold_offset_(kit::skin()->offset("root/butterfly/gold")),
      budget_(budget),
      countdown_(next_countdown())
{
    // Registering here and removing in the destructor ties listening to the manager's lifetime;
    // copying is deleted so no second object removes the same pointer.
    listeners_->add(this);
}

ButterflyManager::~ButterflyManager() { listeners_->remove(this); }

void ButterflyManager::start_gold_effects(ControllerList& controllers, FlyPetalinesEffectLayer& layer,
                                          const ButterflyGoldFlightsMaker& make)
{
    // With no budget, gold_effect_ stays null. on_chain_submit then counts collected butterflies
    // in the level statistics but adds no gold.
    if (budget_ <= 0)
        return;
    gold_effect_ = make(&layer);
    controllers.push_back(gold_effect_);
    layer.add_visualizer(gold_effect_.get());
}

void ButterflyManager::land_butterfly(CellViewGrid& views, BoardManager* manager)
{
    // With a budget of 3 and 3 butterflies already on the board, nothing lands.
    if (on_board_ >= budget_)
        return;
    CellGrid& grid = *views.cells();
    // This guard keeps the modulo below from dividing by zero.
    if (grid.width() <= 0 || grid.height() <= 0)
        return;
    // After 20 rejected cells the call gives up silently. The caller has already reset the
    // countdown, so the next chance comes after another 5 to 9 submissions.
    for (int tries = 0; tries < 20; ++tries) {
        const std::int32_t x = Kit::Rand() % grid.width();
        const std::int32_t y = Kit::Rand() % grid.height();
        Cell& cell = grid.at(x, y);
        if (cell.overlay() != overlay_none || cell.kind() == cell_type_none || cell.kind() == cell_type_grass ||
            cell.health() != cell_healthy || views.at(x, y).is_busy())
            continue;
        hud::play_sound("/board/butterfly_arrive");
        ++on_board_;
        cell.set_overlay(overlay_butterfly);
        // Without a manager from the caller, the current level's board manager is used, if there
        // is a level.
        if (!manager)
            if (Level* level = current_level_ ? current_level_() : nullptr)
                manager = level->board_manager();
        if (manager)
            listeners_->butterfly_arrived(*manager, {x, y});
        return;
    }
}

void ButterflyManager::on_chain_submit(BoardManager& manager, const CellSet& match)
{
    auto* board = dynamic_cast<GameBoardManager*>(&manager);
    // The countdown drops on every submission, but a landing needs a GameBoardManager, because
    // only that type offers the cell views.
    if (--countdown_ == 0) {
        countdown_ = next_countdown();
        if (board)
            land_butterfly(board->cell_views(), board);
    }
    for (const CellIndex& index : match) {
        if (manager.grid().at(index.x, index.y).overlay() != overlay_butterfly)
            continue;
        hud::play_sound("/board/butterfly_submit");
        const std::int32_t amount = comb_price_table().butterfly();
        // The stat pointer and the amount are captured by value, so the completion does not refer
        // to the manager.
        GameStat* stat = stat_;
        if (gold_effect_ && board) {
            const math::Point2<int> origin = board->env().board_origin();
            const math::Point2<int>& at = board->cell_views().at(index.x, index.y).position();
            // The start is the board origin plus the cell view's position plus the skin offset.
            // For example, origin (100,50), cell (40,80) and offset (8,8) give (148,138).
            gold_effect_->add_flight(gold_image_, {origin.x + at.x + gold_offset_.x, origin.y + at.y + gold_offset_.y},
                                     gold_target_, {gold_image_->GetWidth(), gold_image_->GetHeight()},
                                     [stat, amount] { stat->add_gold(amount); });
        }
        if (Level* level = current_level_ ? current_level_() : nullptr)
            level->level_stat().add_butterfly();
    }
}

void ButterflyManager::on_cell_removed(BoardManager& manager, const CellIndex& index)
{
    Cell& cell = manager.grid().at(index.x, index.y);
    if (cell.overlay() != overlay_butterfly)
        return;
    cell.set_overlay(overlay_none);
    // A removal costs budget, whether or not the butterfly was collected; a dying cell (below)
    // only frees a board place.
    --budget_;
    --on_board_;
}

void ButterflyManager::on_cell_died(BoardManager& manager, const CellIndex& index)
{
    Cell& cell = manager.grid().at(index.x, index.y);
    if (cell.overlay() != overlay_butterfly)
        return;
    cell.set_overlay(overlay_none);
    --on_board_;
}

void ButterflyManager::save(io::OStream& out) const
{
    write_record_version(out);
    io::write_pod32(out, on_board_);
    io::write_pod32(out, budget_);
    io::write_pod32(out, countdown_);
}

void ButterflyManager::load(io::IStream& in)
{
    // Fields come back in the order save wrote them, after the record version.
    read_record_version(in);
    io::read_pod32(in, on_board_);
    io::read_pod32(in, budget_);
    io::read_pod32(in, countdown_);
}

}  // namespace velto::petalines
