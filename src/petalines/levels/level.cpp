/*
 * Implements the base level: it uses the game's listeners or owns its own, ages flowers as they
 * move, keeps the dead count with the limit control, and flies each finished comb as an image to
 * its buyer. update steps, each frame, the end call-back, the controllers, the board manager, the
 * controls, the kind's work and the board's slides. start sets board_sliding_in_, and
 * slide_in_step snaps the board to the skin origin; start_complete_salute sets salute_callback_,
 * which makes update slide the board out and then wait for the salute. Both call-backs run once
 * through run_once. load reads save's fields in the same order, and the buyers only when a flag
 * byte says they follow.
 */
#include "petalines/levels/level.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/combs/comb.h"
#include "petalines/controls/hud/beside_board.h"
#include "petalines/desc/level_desc.h"
#include "petalines/io/record_io.h"
#include "petalines/view/cell_skin.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velto::petalines {

// The mask is indexed [x][y], sized width by height with a negative size taken as 0. A row-0 cell
// refills unless its code is board_code_no_cell; a cell in row 2 refills only if its code has the
// refill bit.
RefillMask make_refill_mask(const LevelDesc& desc)
{
    const BoardDesc& board = desc.board;
    RefillMask mask(static_cast<std::size_t>(std::max(board.width, 0)),
                    std::vector<bool>(static_cast<std::size_t>(std::max(board.height, 0)), false));
    for (std::int32_t x = 0; x < board.width; ++x)
        for (std::int32_t y = 0; y < board.height; ++y) {
            const std::int32_t code = board.code(x, y);
            mask[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = y == 0 ? code != board_code_no_cell
                                                                                    : (code & board_code_refill) != 0;
        }
    return mask;
}

namespace {

// own is filled only when there is no game, so a level with a game leaves own_listeners_ empty.
GameEventsListenerList* listeners_of(LevelGame* game, std::unique_ptr<GameEventsListenerList>& own)
{
    if (game)
        return &game->listeners();
    own = std::make_unique<GameEventsListenerList>();
    return own.get();
}

void move_by(kit::Control& control, int dx)
{
    const math::Point2<int> at = control.get_position();
    control.set_position({at.x + dx, at.y});
}

// Runs a call-back once, emptied before it runs, so that it may store a new one.
void run_once(Level::Callback& callback)
{
    // Swapping empties the stored call-back before it runs, so a call-back that stores a new one
    // keeps it, and the same one is never run twice.
    Level::Callback run;
    run.swap(callback);
    run();
}

}  // namespace

// listeners_ is taken from own_listeners_ and combs_manager_ from *listeners_; the class declares
// them in that order, so each is built before it is used.
Level::Level(LevelGame* game, const LevelDesc& desc)
    : desc_(&desc),
      game_(game),
      listeners_(listeners_of(game, own_listeners_)),
      refill_mask_(make_refill_mask(desc)),
      location_name_(desc.location),
      index_(desc.index),
      turns_to_ill_(desc.turns_to_ill),
      dec_turns_(desc.dec_turns),
      dead_limit_(desc.dead_limit),
      butterflies_(game ? game->make_butterflies(desc.butterfly) : nullptr),
      combs_manager_(*listeners_, desc.combs)
{
    level_stat_.reset();
    listeners_->add(this);
}

Level::~Level()
{
    // The level leaves the listeners before any of its members are destroyed.
    listeners_->remove(this);
    // The controllers may point into the controls and the board manager.
    controllers_.clear();
}

LevelScreenParts& Level::screen_parts() const
{
    if (!game_)
        throw std::logic_error("A level without a game cannot be shown");
    return game_->screen_parts();
}

void Level::on_cell_moved(BoardManager& manager, const CellIndex& index)
{
    // With dec_turns 3 and turns_to_ill 5, every third move lowers turns_to_ill by one (5 to 4)
    // and resets the counter; it never drops below 1, and dec_turns 0 turns the lowering off.
    if (dec_turns_ != 0 && ++moves_since_decrement_ >= dec_turns_) {
        moves_since_decrement_ = 0;
        turns_to_ill_ = std::max(turns_to_ill_ - 1, 1);
    }
    Cell& cell = board_.at(index);
    // Dead flowers and grass do not age.
    if (cell.health() == cell_dead || cell.kind() == cell_type_grass)
        return;
    cell.add_age();
    // The age is compared with the current threshold: with turns_to_ill 4, the move that makes age
    // 4 makes a healthy flower ill, and the next move kills it.
    if (cell.age() < turns_to_ill_)
        return;
    if (cell.health() == cell_healthy) {
        manager.play_sound("/board/ill");
        cell.set_health(cell_ill);
        manager.refresh_cell_image(index);
        // These flags and last_ill_cell_ are kept for the hints offered later.
        cell_fell_ill_ = true;
        last_ill_cell_ = index;
    } else if (cell.health() == cell_ill) {
        ++dead_count_;
        cell_died_ = true;
        dead_limit_control_->add_dead();
        manager.play_sound("/board/dead");
        cell.set_health(cell_dead);
        manager.refresh_cell_image(index);
    }
}

void Level::on_cell_removed(BoardManager& /*manager*/, const CellIndex& cell)
{
    // Only taking a dead flower off the board changes the dead count.
    if (board_.at(cell).health() != cell_dead)
        return;
    --dead_count_;
    dead_limit_control_->remove_dead();
}

void Level::on_dead_cell_healed()
{
    --dead_count_;
    // Unlike the two handlers above, this one also works when no limit control exists.
    if (dead_limit_control_)
        dead_limit_control_->remove_dead();
}

void Level::on_comb_submit(BoardManager& /*manager*/, const boost::shared_ptr<Comb>& comb, const CellList& cells)
{
    // No flight without the flight controller, the buyers on screen and a comb.
    if (!fly_comb_controller_ || !bouquets_control_ || !comb)
        return;
    LevelScreenParts& parts = screen_parts();
    // Starting at 10000 lets the first cell replace it; x and y are minimised separately, so cells
    // at (64, 32) and (32, 64) give (32, 32).
    math::Point2<int> top_left{10000, 10000};
    for (const CellIndex& cell : cells) {
        const math::Point2<int> at = parts.cell_view_position(cell);
        top_left = {std::min(top_left.x, at.x), std::min(top_left.y, at.y)};
    }
    const math::Point2<int> origin = cell_skin().origin();
    // Cell view positions are relative to the board, so the skin origin is added to get the
    // flight's start on screen.
    const math::Point2<int> start{top_left.x + origin.x, top_left.y + origin.y};
    const Kit::ImagePtr image = make_comb_image(*comb, cells, top_left);
    const int width = image ? image->GetWidth() : 0;
    const int height = image ? image->GetHeight() : 0;
    // The flying image is 40% of the comb image: 100 by 60 becomes 40 by 24.
    const math::Dimensions2<int> small{static_cast<int>(std::lround(width * 0.4)),
                                       static_cast<int>(std::lround(height * 0.4))};
    math::Point2<int> target = bouquets_control_->buyer_target(comb);
    // The target is moved up and left by half the small size, so the image lands centred on the
    // buyer's point.
    target = {target.x - small.width / 2, target.y - small.height / 2};
    // The buyers may have gone by the time the comb lands.
    fly_comb_controller_->add_flight(image, start, target, small, [this, comb] {
        if (bouquets_control_)
            bouquets_control_->deliver_comb(comb);
    });
    // The comb and its cells are kept for the hints; the comb leaves the manager only after its
    // flight is queued.
    last_comb_cells_.assign(cells.begin(), cells.end());
    last_comb_ = comb;
    combs_manager_.remove_comb(comb);
}

Kit::ImagePtr Level::make_comb_image(const Comb& comb, const CellList& cells, const math::Point2<int>& top_left)
{
    LevelScreenParts& parts = screen_parts();
    const float scale = comb_icon_scale();
    // Each icon dimension is divided by the scale and rounded, never below 0: 40 at scale 0.5
    // gives 80, so the cells fit at their on-board size.
    const auto unscaled = [scale](int size) { return std::max(static_cast<int>(std::lround(size / scale)), 0); };
    auto image = boost::shared_ptr<Kit::MemoryImage>(new Kit::MemoryImage());
    image->Create(unscaled(comb.icon_width()), unscaled(comb.icon_height()));
    image->Clear();
    Kit::Graphics graphics(image.get());
    for (const CellIndex& cell : cells) {
        const Kit::ImagePtr flower = cell_skin().cell_image(board_.at(cell));
        const math::Point2<int> at = parts.cell_view_position(cell);
        if (flower)
            graphics.DrawImage(flower.get(), at.x - top_left.x, at.y - top_left.y);
    }
    return image;
}

void Level::on_butterfly_arrive(BoardManager& /*manager*/, const CellIndex& cell)
{
    butterfly_arrived_ = true;
    butterfly_cell_ = cell;
}

bool Level::scores_one_point(const CellIndex& /*cell*/) const { return true; }

InactiveModeRequest Level::make_inactive_mode(HintSession& /*session*/) { return {}; }

bool Level::is_cell_gathering(BoardManager& /*manager*/, const CellIndex& /*cell*/) const { return false; }

bool Level::can_pause() const { return false; }

bool Level::is_lost() const { return dead_limit_control_ && dead_limit_control_->is_limit_reached(); }

void Level::update_kind(float /*dt*/) {}

void Level::start_complete_effect(kit::Control& /*root*/, int /*kind*/) {}

bool Level::update_complete_effect(float /*dt*/) { return false; }

void Level::on_side_panel_moved(const math::Point2<int>& /*position*/) {}

void Level::update(float dt)
{
    // The base's update_complete_effect returns false at once, so there the end call-back runs on
    // the first frame after play_end_effect.
    if (end_callback_ && !update_complete_effect(dt))
        run_once(end_callback_);
    update_controllers(controllers_, dt);
    board_manager_->update();
    if (lives_control_)
        lives_control_->calculate(dt);
    if (bouquets_control_) {
        bouquets_control_->update(dt);
        // The buyers' control is dropped once it reports itself done.
        if (bouquets_control_->is_done())
            bouquets_control_.reset();
    }
    if (complete_effect_ && complete_effect_->is_running())
        complete_effect_->update(dt);
    update_kind(dt);
    if (board_sliding_in_)
        slide_in_step();
    if (select_bonus_control_) {
        select_bonus_control_->calculate(dt);
        if (select_bonus_control_->is_removed())
            select_bonus_control_.reset();
    }
    // A stored salute call-back means the board is sliding out or waiting for the salute.
    if (salute_callback_)
        slide_out_step();
}

// 100 pixels a frame to the left until the board passes its place on the skin.
void Level::slide_in_step()
{
    // Board and back board move together; e.g. from x 250 with origin 120, the step to 150 keeps
    // sliding and the step to 50 snaps the board to 120 and the back board to (0, 0).
    move_by(*board_control_, -100);
    move_by(*back_board_, -100);
    const math::Point2<int> origin = cell_skin().origin();
    if (board_control_->get_position().x < origin.x) {
        board_sliding_in_ = false;
        board_control_->set_position(origin);
        back_board_->set_position({0, 0});
        // Buyers read from a loaded record are restored only once the board is in place.
        if (bouquets_control_ && saved_buyers_) {
            bouquets_control_->restore_buyers(*saved_buyers_);
            saved_buyers_.reset();
        }
    }
    // Called after every step, including the last one with the snapped position.
    on_side_panel_moved(board_control_->get_position());
}

// 50 pixels a frame to the right until the board has left the window, then waits for the salute.
void Level::slide_out_step()
{
    if (board_slid_out_) {
        // complete_effect_ was started by start_complete_salute, which set the call-back that led
        // here.
        if (complete_effect_->salutes_finished()) {
            board_slid_out_ = false;
            run_once(salute_callback_);
        }
        return;
    }
    move_by(*board_control_, 50);
    move_by(*back_board_, 50);
    // The slide stops when the board's left edge reaches the window width.
    if (board_control_->get_position().x >= screen_parts().window_size().width)
        board_slid_out_ = true;
    on_side_panel_moved(board_control_->get_position());
}

void Level::start()
{
    board_manager_->play_sound("/board/board_arrive");
    board_sliding_in_ = true;
    board_control_->set_visible(true);
    back_board_->set_visible(true);
}

void Level::play_end_effect(kit::Control& root, Callback callback, int kind)
{
    end_callback_ = std::move(callback);
    start_complete_effect(root, kind);
}

void Level::start_complete_salute(Callback callback)
{
    if (bouquets_control_)
        bouquets_control_->finish();
    salute_callback_ = std::move(callback);
    complete_effect_->start();
}

void Level::save(io::OStream& out)
{
    write_record_version(out);
    board_.save(out);
    combs_manager_.write(out);
    write_level_stat(out, level_stat_);
    if (butterflies_)
        butterflies_->write(out);
    io::write_pod32(out, dead_count_);
    io::write_pod32(out, turns_to_ill_);
    io::write_pod32(out, moves_since_decrement_);
    // Buyers are written when one is present or another comb can still be added.
    const bool buyers = bouquets_control_ && (bouquets_control_->any_buyer_present() || combs_manager_.can_add_comb());
    const char flag = buyers ? 1 : 0;
    out.write_bytes(&flag, 1);
    if (!buyers)
        return;
    // A comb in the air lands now, so that its buyer is saved with it delivered.
    if (fly_comb_controller_)
        fly_comb_controller_->complete_all();
    bouquets_control_->save_buyers()->write(out);
}

void Level::load(io::IStream& in)
{
    read_record_version(in);
    board_.load(in);
    combs_manager_.read(in);
    read_level_stat(in, level_stat_);
    if (butterflies_)
        butterflies_->read(in);
    io::read_pod32(in, dead_count_);
    io::read_pod32(in, turns_to_ill_);
    io::read_pod32(in, moves_since_decrement_);
    saved_buyers_.reset();
    char flag = 0;
    in.read_byte(flag);
    // A flag other than 1 or a failed stream ends the read; the buyers can only be read through a
    // game, so without one the stream is set failed for the caller to see.
    if (flag != 1 || !in)
        return;
    if (!game_) {
        in.setstate(io::Stream::state_fail);
        return;
    }
    // Kept until slide_in_step hands them to the buyers' control.
    saved_buyers_ = game_->read_saved_buyers(in);
}

}  // namespace velto::petalines
