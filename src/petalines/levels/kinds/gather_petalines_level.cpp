/*
 * Collects flowers of the kinds the gathered control still has boxes for. At chain submit each
 * such matched cell is noted in `gathering_` with its kind. When the cell is removed, the note is
 * taken out, and if the kind is still wanted a flight carries the flower's picture to the kind's
 * box. The flight's landing, or an immediate call when there are no flights, runs `on_gathered`,
 * which bumps both the control and `gathered_`. `gathered_` outlives the control and goes into the
 * saved record, so a rebuilt or reloaded control starts from the counts so far.
 */
#include "petalines/levels/kinds/gather_petalines_level.h"

#include "petalines/board/board_manager.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/level_kinds/gathered_petalines_control.h"
#include "petalines/desc/level_desc.h"
#include "petalines/io/record_io.h"

#include <boost/bind/bind.hpp>

#include <vector>

namespace velto::petalines {

// Duplicate kinds from the generator collapse into one map entry.
void reset_gathered_counts(GatheredCounts& counts, const CellGenerator& generator)
{
    counts.clear();
    std::vector<CellType> kinds;
    generator.kinds(kinds);
    for (const CellType kind : kinds)
        counts[kind] = 0;
}

// The control must not be null: it is configured and handed back. Every kind is added before its
// count.
std::unique_ptr<GatheredPetalinesControl> make_gathered_control(std::int32_t target, const GatheredCounts& counts,
                                                                std::unique_ptr<GatheredPetalinesControl> control)
{
    control->set_target(target);
    for (const auto& [kind, count] : counts) {
        control->add_kind(kind);
        control->add_gathered(kind, count);
    }
    return control;
}

void write_gathered_counts(io::OStream& out, const GatheredCounts& counts)
{
    // The size is narrowed to 32 bits for the record.
    write_count(out, static_cast<std::uint32_t>(counts.size()));
    for (const auto& [kind, count] : counts) {
        io::write_pod32(out, static_cast<std::int32_t>(kind));
        io::write_pod32(out, count);
    }
}

// If the entry count cannot be read, the counts stay empty.
void read_gathered_counts(io::IStream& in, GatheredCounts& counts)
{
    counts.clear();
    std::uint32_t entries = 0;
    if (!read_count(in, entries, 8))
        return;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::int32_t kind = 0;
        std::int32_t count = 0;
        io::read_pod32(in, kind);
        io::read_pod32(in, count);
        // A short read keeps the pairs read before it and drops the broken one.
        if (!in)
            return;
        // A kind repeated in the record keeps its last count.
        counts[static_cast<CellType>(kind)] = count;
    }
}

// `effects_` is declared after `services_` and is given the level's own copy, so the services it
// points at live as long as the level. `initer_` follows `generator_` and is built over it.
GatherPetalinesLevel::GatherPetalinesLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services)
    : Level(game, desc),
      services_(services),
      generator_(desc),
      initer_(desc, generator_),
      target_count_(desc.count),
      effects_(services_)
{
    cell_skin_.load(desc.petalines_set, desc.skin_size_set, desc.board.position,
                    {desc.board.dimensions.x, desc.board.dimensions.y});
}

GatherPetalinesLevel::~GatherPetalinesLevel() { destroy_kind_controls(); }

// A cell of a kind that still has a box scores no point; it is gathered instead.
bool GatherPetalinesLevel::scores_one_point(const CellIndex& cell) const
{
    return !gathered_control_ || gathered_control_->lacks_kind(board_.at(cell).kind());
}

bool GatherPetalinesLevel::is_cell_gathering(BoardManager& /*manager*/, const CellIndex& cell) const
{
    return gathering_.count(cell) != 0;
}

// The kind is read now, while the cell still holds its flower; `on_cell_removed` takes it from the
// map later.
void GatherPetalinesLevel::on_chain_submit(BoardManager& manager, const CellSet& match)
{
    if (!gathered_control_)
        return;
    for (const CellIndex& cell : match) {
        const CellType kind = manager.cells().at(cell).kind();
        if (!gathered_control_->lacks_kind(kind))
            gathering_[cell] = kind;
    }
}

// The base runs first, whether or not the cell was gathering.
void GatherPetalinesLevel::on_cell_removed(BoardManager& manager, const CellIndex& cell)
{
    Level::on_cell_removed(manager, cell);
    const auto found = gathering_.find(cell);
    if (found == gathering_.end())
        return;
    const CellType kind = found->second;
    gathering_.erase(found);
    // The kind's box may have filled since the submit, for example when earlier cells of the same
    // chain were counted at once. The note is then dropped without a flight.
    if (!gathered_control_ || gathered_control_->lacks_kind(kind))
        return;
    services_.play("/board/gather_petalines");
    // Without flights the flower counts at once.
    if (!effects_.flights()) {
        on_gathered(kind);
        return;
    }
    // The flight starts at the cell's screen position, which is the skin origin plus the cell
    // offset. It ends with the picture centred on the slot. Example: slot centre (40,30), control
    // at (100,200) and a 64x64 picture give a target of (108,198).
    const math::Point2<int> origin = cell_skin_.origin();
    const math::Point2<int> at = cell_skin_.cell_position(cell.x, cell.y);
    math::Point2<int> centre{0, 0};
    gathered_control_->slot_center(kind, centre);
    const math::Point2<int> control_at = gathered_control_->get_absolute_position();
    const math::Dimensions2<int>& size = gathered_control_->flower_image_dimensions();
    effects_.flights()->add_flight(
        cell_skin_.flower_image(kind, cell_healthy), {origin.x + at.x, origin.y + at.y},
        {centre.x + control_at.x - size.width / 2, centre.y + control_at.y - size.height / 2}, size,
        boost::bind(&GatherPetalinesLevel::on_gathered, this, kind));
}

// The slot centre is kept in `last_slot_point_` for the completion burst.
void GatherPetalinesLevel::on_gathered(CellType kind)
{
    services_.play("/board/gather_petalines_detonate");
    if (gathered_control_) {
        gathered_control_->slot_center(kind, last_slot_point_);
        const math::Point2<int> at = gathered_control_->get_position();
        effects_.sparkle_at({at.x + last_slot_point_.x, at.y + last_slot_point_.y});
        gathered_control_->add_gathered(kind, 1);
    }
    // The count is kept even without a control, so a later control is built with it.
    ++gathered_[kind];
}

void GatherPetalinesLevel::init_board() { initer_.init(board_); }

// Without a control the goal is never reached.
bool GatherPetalinesLevel::is_goal_reached() { return gathered_control_ && gathered_control_->is_complete(); }

void GatherPetalinesLevel::update_kind(float dt) { effects_.update_sparkle(dt); }

void GatherPetalinesLevel::set_effect_layer(FlyPetalinesEffectLayer& layer)
{
    Level::set_effect_layer(layer);
    effects_.set_effect_layer(layer, controllers_);
}

// An empty map means a fresh level. After a load or a rebuild the counts so far are kept.
void GatherPetalinesLevel::make_kind_controls(kit::Control& root)
{
    if (gathered_.empty())
        reset_gathered_counts(gathered_, generator());
    gathered_control_ = make_gathered_control(target_count_, gathered_, services_.make_gathered_control(&cell_skin_));
    root.add_child(gathered_control_.get());
    effects_.make_icon_sparkle(root);
}

void GatherPetalinesLevel::destroy_kind_controls()
{
    gathered_control_.reset();
    effects_.destroy_controls();
}

// Only kind 0 bursts.
void GatherPetalinesLevel::start_complete_effect(kit::Control& root, int kind)
{
    if (kind != 0)
        return;
    // The control stays; the burst comes from the last box a flower landed in.
    const math::Point2<int> at = gathered_control_ ? gathered_control_->get_position() : math::Point2<int>{0, 0};
    effects_.start_complete(root, {at.x + last_slot_point_.x, at.y + last_slot_point_.y});
}

bool GatherPetalinesLevel::update_complete_effect(float dt) { return effects_.update_complete(dt); }

// The order must match `load`.
void GatherPetalinesLevel::save(io::OStream& out)
{
    write_record_version(out);
    Level::save(out);
    write_gathered_counts(out, gathered_);
    generator_.save(out);
}

void GatherPetalinesLevel::load(io::IStream& in)
{
    read_record_version(in);
    Level::load(in);
    read_gathered_counts(in, gathered_);
    generator_.load(in);
}

}  // namespace velto::petalines
