/*
 * Builds a level whose goal is clearing one overlay from the board. The constructor loads the cell
 * skin and picks a board filler from the style. init_board deals the board and counts its overlay
 * cells. The match, removal and death hooks all go through clear_spec_cell, which strips the
 * overlay at once. It then either counts the cell immediately or starts a flight whose landing
 * calls on_spec_cell_arrived; only there does spec_cells_left_ fall. Controls are made in
 * make_kind_controls and freed in destroy_kind_controls, and save and load keep one field order.
 */
#include "petalines/levels/kinds/clear_covered_cells_level.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/board/board_manager.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/level_kinds/highlight_control.h"
#include "petalines/desc/level_desc.h"
#include "petalines/io/record_io.h"
#include "petalines/users/user.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace velto::petalines {

// An empty grid gives 0.
std::int32_t count_overlay_cells(const CellGrid& grid, std::int32_t overlay)
{
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x)
            if (grid.at(x, y).overlay() == overlay)
                ++count;
    return count;
}

Kit::ImagePtr web_tooltip_icon(const Kit::ImagePtr& web)
{
    // A null picture is passed back as it is.
    if (!web)
        return web;
    // The icon matches the web's size. It is cleared, darkened, and then the web is drawn over the
    // dark fill.
    auto icon = boost::make_shared<Kit::MemoryImage>();
    icon->Create(web->GetWidth(), web->GetHeight());
    icon->Clear();
    Kit::Graphics graphics(icon.get());
    graphics.SetColor(Kit::Color(0, 0, 0, 150));
    graphics.FillRect(0, 0, web->GetWidth(), web->GetHeight());
    graphics.DrawImage(web.get(), 0, 0);
    return icon;
}

std::unique_ptr<BoardIniter> make_board_initer(BoardFill fill, const LevelDesc& desc, CellGenerator& generator)
{
    // BoardFill::simple, and any value the switch does not name, both get the simple filler.
    switch (fill) {
    case BoardFill::weed:
        return std::make_unique<WeedBoardIniter>(desc, generator);
    case BoardFill::web:
        return std::make_unique<WebBoardIniter>(desc, generator);
    case BoardFill::fairy:
        return std::make_unique<FairyBoardIniter>(desc, generator);
    case BoardFill::puzzle:
        return std::make_unique<PuzzleBoardIniter>(desc, generator);
    case BoardFill::simple:
        break;
    }
    return std::make_unique<SimpleBoardIniter>(desc, generator);
}

// effects_ is built from services_, which is declared and initialized before it. The filler is
// built in the body, after generator_, which it is handed.
ClearCoveredCellsLevel::ClearCoveredCellsLevel(LevelGame* game, const LevelDesc& desc, const ClearStyle& style,
                                               const KindServices& services)
    : Level(game, desc), style_(style), services_(services), generator_(desc), effects_(services_)
{
    cell_skin_.load(desc.petalines_set, desc.skin_size_set, desc.board.position,
                    {desc.board.dimensions.x, desc.board.dimensions.y});
    initer_ = make_board_initer(style.fill, desc, generator_);
}

// Inside a destructor this call reaches this class's version, so FairyLevel runs its own
// destroy_kind_controls in its own destructor.
ClearCoveredCellsLevel::~ClearCoveredCellsLevel() { destroy_kind_controls(); }

Kit::ImagePtr ClearCoveredCellsLevel::overlay_image() const
{
    // Any overlay other than web gets the weed picture.
    return style_.overlay == overlay_web ? cell_skin_.web_image() : cell_skin_.weed_image();
}

void ClearCoveredCellsLevel::on_chain_submit(BoardManager& manager, const CellSet& match)
{
    bool cleared = false;
    // Each cell cleared here is marked, so that its later removal does not try to clear it again.
    for (const CellIndex& cell : match)
        if (clear_spec_cell(manager, cell)) {
            cleared_in_chain_.insert(cell);
            cleared = true;
        }
    // The web sound plays once per chain step, however many cells it cleared. The weed sound plays
    // per cell inside clear_spec_cell.
    if (cleared && style_.sound_per_chain)
        services_.play("/board/web_submit");
}

void ClearCoveredCellsLevel::on_cell_removed(BoardManager& manager, const CellIndex& cell)
{
    Level::on_cell_removed(manager, cell);
    // Removing the mark consumes it. A cell that left without being matched is cleared here
    // instead.
    if (cleared_in_chain_.erase(cell) == 0)
        clear_spec_cell(manager, cell);
}

void ClearCoveredCellsLevel::on_cell_died(BoardManager& manager, const CellIndex& cell)
{
    // Web and weed levels clear dying cells; the fairy style does not.
    if (style_.clears_dying_cells)
        clear_spec_cell(manager, cell);
}

bool ClearCoveredCellsLevel::scores_one_point(const CellIndex& cell) const
{
    // A cell that still carries the overlay does not score the single point.
    return board_.at(cell).overlay() != style_.overlay;
}

void ClearCoveredCellsLevel::init_board()
{
    // Dealing comes first so that the counts describe the board just dealt.
    initer_->init(board_);
    start_counts();
}

ScreenPtr ClearCoveredCellsLevel::make_tutorial_screen(HintSession& session)
{
    // The base's own tutorial screen takes priority.
    if (ScreenPtr screen = Level::make_tutorial_screen(session))
        return screen;
    // The board counts as in place once its x equals the skin origin's x. The hint is considered
    // only once per level.
    if (hint_considered_ || !board_control_ || board_control_->get_position().x != cell_skin_.origin().x)
        return {};
    // This is set before the flag test, so a user who has already seen the hint is not asked again
    // this level.
    hint_considered_ = true;
    if (session.current_user().has_flag(style_.tutorial_flag))
        return {};
    HintRequest hint;
    hint.flag = style_.tutorial_flag;
    hint.text_path = std::string("root/tutorial/@") + style_.tutorial_flag;
    hint.point = {30, 170};
    hint.flip_horizontal = true;
    hint.flip_vertical = true;
    hint.hole_image = "root/tutorial/remove_spec_cell_ctrl_fader";
    hint.hole_position = {0, 132};
    // For web the whole board control is cut out of the fader. For weed each overlay cell is
    // listed, in row order.
    if (style_.overlay == overlay_web) {
        hint.holes.push_back({std::string(), board_control_.get(), board_control_->get_absolute_position()});
    } else {
        for (std::int32_t y = 0; y < board_.height(); ++y)
            for (std::int32_t x = 0; x < board_.width(); ++x)
                if (board_.at(x, y).overlay() == style_.overlay)
                    hint.cells.push_back({x, y});
    }
    add_hint_holes(hint);
    return session.make_hint_screen(hint);
}

void ClearCoveredCellsLevel::start_counts()
{
    // Left and total both start at the dealt count.
    spec_cells_total_ = spec_cells_left_ = count_overlay_cells(board_, style_.overlay);
}

void ClearCoveredCellsLevel::update_kind(float dt)
{
    if (highlight_)
        highlight_->calculate(dt);
    effects_.update_sparkle(dt);
}

bool ClearCoveredCellsLevel::clear_spec_cell(BoardManager& manager, const CellIndex& cell)
{
    Cell& target = manager.cells().at(cell);
    // The overlay is removed below, so a second call for the same cell returns false and counts
    // nothing.
    if (target.overlay() != style_.overlay)
        return false;
    if (!style_.sound_per_chain)
        services_.play("/board/weed_submit");
    target.set_overlay(overlay_none);
    const math::Point2<int> origin = cell_skin_.origin();
    const math::Point2<int> at = cell_skin_.cell_position(cell.x, cell.y);
    const math::Point2<int> from{origin.x + at.x, origin.y + at.y};
    // With no flight layer, the landing is counted at once.
    if (!effects_.flights()) {
        on_spec_cell_arrived();
        return true;
    }
    // With no counter, the flight stays on its cell at cell size.
    math::Point2<int> to = from;
    math::Dimensions2<int> size = cell_skin_.cell_size();
    if (progress_) {
        const math::Point2<int> centre = progress_->icon_center();
        size = progress_->icon_size();
        // The icon's top-left lets a picture of icon size land centred on it. For example, centre
        // (100,50) and size 40x30 give a target of (80,35).
        to = {centre.x - size.width / 2, centre.y - size.height / 2};
    }
    effects_.flights()->add_flight(overlay_image(), from, to, size,
                                   boost::bind(&ClearCoveredCellsLevel::on_spec_cell_arrived, this));
    return true;
}

void ClearCoveredCellsLevel::on_spec_cell_arrived()
{
    // Reaching 0 here meets is_goal_reached.
    --spec_cells_left_;
    if (progress_) {
        progress_->increment();
        progress_->set_cells_left(spec_cells_left_);
    }
    show_highlight_when_due();
    if (progress_)
        effects_.sparkle_at(progress_->icon_center());
    services_.play("/board/gather_petalines_detonate");
}

void ClearCoveredCellsLevel::show_highlight_when_due()
{
    // The highlight starts once fewer than 15 cells are left; with 14 left it shows for 3.0. The
    // is_shown test keeps it from restarting on later landings.
    if (style_.highlights && highlight_ && !highlight_->is_shown() && spec_cells_left_ < highlight_threshold)
        highlight_->show(highlight_period);
}

void ClearCoveredCellsLevel::set_effect_layer(FlyPetalinesEffectLayer& layer)
{
    // The base's layer is set first; the overlay flights join after it.
    Level::set_effect_layer(layer);
    effects_.set_effect_layer(layer, controllers_);
}

void ClearCoveredCellsLevel::make_progress()
{
    // The counter is optional. It exists only when the services supply a maker.
    progress_ = services_.progress ? services_.progress(style_.hint_key) : nullptr;
    // The count left is taken from the board's overlay cells as they stand now, even when no
    // counter is made.
    const std::int32_t left = count_overlay_cells(board_, style_.overlay);
    spec_cells_left_ = left;
    if (!progress_)
        return;
    progress_->set_total(spec_cells_total_);
    // Already cleared equals total minus left. For example, a total of 20 with 7 left shows 13.
    progress_->set_current(spec_cells_total_ - left);
    progress_->set_icon(overlay_image());
    progress_->set_tooltip_icon(style_.overlay == overlay_web ? web_tooltip_icon(overlay_image()) : overlay_image());
}

void ClearCoveredCellsLevel::make_kind_controls(kit::Control& root)
{
    make_progress();
    highlight_.reset();
    // The highlight reads the board manager through the lambda each time it asks, not once.
    if (style_.highlights)
        highlight_ = std::make_unique<HighlightControl>(
            &root, cell_skin(), [this] { return board_manager(); }, style_.overlay,
            style_.overlay == overlay_web ? "root/web_highlight/t" : "root/weed_highlight/t");
    // A board with fewer than 15 left, such as a loaded one, shows the highlight at once.
    show_highlight_when_due();
    if (progress_)
        progress_->attach_to(&root);
    effects_.make_icon_sparkle(root);
    if (progress_)
        progress_->set_cells_left(spec_cells_left_);
}

void ClearCoveredCellsLevel::destroy_kind_controls()
{
    progress_.reset();
    highlight_.reset();
    effects_.destroy_controls();
}

void ClearCoveredCellsLevel::start_complete_effect(kit::Control& root, int kind)
{
    // Kind 0 is the only one that plays an effect.
    if (kind != 0)
        return;
    // The effect starts at the counter's icon, or at the skin origin when there is no counter. The
    // counter is released once the effect has started.
    effects_.start_complete(root, progress_ ? progress_->icon_center() : cell_skin_.origin());
    progress_.reset();
}

bool ClearCoveredCellsLevel::update_complete_effect(float dt) { return effects_.update_complete(dt); }

void ClearCoveredCellsLevel::save_base(io::OStream& out)
{
    // The version word is 0, and load reads it without testing it.
    write_record_version(out);
    Level::save(out);
}

void ClearCoveredCellsLevel::load_base(io::IStream& in)
{
    read_record_version(in);
    Level::load(in);
}

void ClearCoveredCellsLevel::save(io::OStream& out)
{
    // The load must read these fields in this same order: base record, left, total, then
    // generator.
    save_base(out);
    io::write_pod32(out, spec_cells_left_);
    io::write_pod32(out, spec_cells_total_);
    generator_.save(out);
}

void ClearCoveredCellsLevel::load(io::IStream& in)
{
    load_base(in);
    io::read_pod32(in, spec_cells_left_);
    io::read_pod32(in, spec_cells_total_);
    generator_.load(in);
}

}  // namespace velto::petalines
