#pragma once
// The turn engine over the cell views it animates: the rotation of a selected triangle, the
// resolution of the board after every change (shaped combs first, then straight matches as chain
// steps), the removal of the cells used, and gravity and refill of the holes they leave. Every
// step that takes time is a controller on the level's list; the engine acts only in their
// completions and in `update`, which the level calls once per frame after its controllers.
//
// `Env` binds the engine to the views and the level's services:
//   Views, Board           the view grid (`at` (x, y) gives a view handle) and the board control
//   views(), listeners()   the view grid and the game's listener list
//   combs()                the level's combs manager, or null: its `collect_placements` (a
//                          CombBoard, a CombPlacementList to fill) gives the combs on the board
//   rules()                `can_swap`, `can_match`, `can_remove`, `is_empty` (views, cell) and
//                          `can_fall` (views, from, to), as the level's cell rules
//   play_sound(key)        a board sound key such as "/board/rotate" (play_game_sound)
//   cell_position(cell), cell_size(), board_origin()   the skin's geometry, board-view pixels
//   render_points(points)  the "+N" image of a score pop-up
// A view offers `add_busy`, `release_busy`, `is_busy`, `set_vacating`, `is_vacating`,
// `update_image`, `set_position`, `set_alpha`, `set_scale` and what the cell controllers use.
#include "petalines/anim/cell_controllers.h"
#include "petalines/board/board_level.h"
#include "petalines/board/board_manager.h"
#include "petalines/board/cell_dropper.h"
#include "petalines/board/comb_board.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"

#include <boost/make_shared.hpp>

#include <set>
#include <stdexcept>
#include <utility>

namespace velto::petalines {

template <class Env>
class BasicBoardManager : public BoardManager {
public:
    using Views = typename Env::Views;
    using Board = typename Env::Board;
    // The controllers the engine starts; for the game's levels these are the namespace's
    // SwapCellController, FallCellController and so on.
    using SwapCellController = BasicSwapCellController<Views, Board>;
    using FallCellController = BasicFallCellController<Views, Board>;
    using ArriveCellController = BasicArriveCellController<Views, Board>;
    using RemoveCellController = BasicRemoveCellController<Views, Board>;
    using BuzzAllController = BasicBuzzAllController<BasicBoardManager>;

    BasicBoardManager(BoardLevel& level, Env env) : BoardManager(level), env_(std::move(env)), dropper_(*this) {}

    Env& env() { return env_; }
    Views& cell_views() { return env_.views(); }
    Board* board_control() const { return board_control_; }
    CellDropper<BasicBoardManager>& dropper() { return dropper_; }

    // Takes the board control on and makes the whole board pending (column by column), then fills
    // the holes the filler left, so that the first update resolves the whole board.
    void attach_control(Board& control)
    {
        board_control_ = &control;
        const CellGrid& board = grid();
        for (std::int32_t x = 0; x < board.width(); ++x)
            for (std::int32_t y = 0; y < board.height(); ++y)
                pending_.add({x, y});
        dropper_.drop_all();
    }

    // The move: the records of the cells move one step along the list once the swap has played.
    // Nothing happens when the rules refuse any of the cells.
    void rotate_cells(const CellList& cells) override
    {
        for (const CellIndex& cell : cells)
            if (!env_.rules().can_swap(cell_views(), cell))
                return;
        env_.play_sound("/board/rotate");
        level_->level_stat().add_turn();
        chain_count_ = 0;
        for (const CellIndex& cell : cells)
            view(cell).add_busy();
        launch(boost::make_shared<SwapCellController>(cell_views(), cells, control(),
                                                      [this](const CellList& done) { on_rotation_done(done); }));
    }

    void update() override { resolve_turn(); }

    void remove_cell(std::int32_t x, std::int32_t y, std::int32_t type) override
    {
        const CellIndex cell(x, y);
        if (!env_.rules().can_remove(cell_views(), cell))
            return;
        ++removing_count_;
        view(cell).add_busy();
        if (level_->is_cell_gathering(*this, cell))
            type = remove_hold;
        launch(boost::make_shared<RemoveCellController>(cell_views(), cell, type, control(),
                                                        [this](const CellIndex& done) { on_remove_done(done); }));
    }

    bool is_cell_busy(const CellIndex& cell) override { return view(cell).is_busy(); }
    void refresh_cell_image(const CellIndex& cell) override { view(cell).update_image(); }
    void play_sound(const std::string& key) override { env_.play_sound(key); }

    void buzz_all(const boost::shared_ptr<BuzzCompleteHandler>& handler) override
    {
        launch(boost::make_shared<BuzzAllController>(*this, boost::make_shared<ForwardingBuzzHandler>(handler)));
    }

    // Starts the fall of the flower at `from` into `to`; false when the rules refuse it.
    bool fall_cell(const CellIndex& from, const CellIndex& to)
    {
        if (!env_.rules().can_fall(cell_views(), from, to))
            return false;
        ++falling_count_;
        env_.play_sound("/board/fall_cell");
        view(from).add_busy();
        view(from).set_vacating(true);
        view(to).add_busy();
        launch(boost::make_shared<FallCellController>(
            cell_views(), from, to, control(), [this](const CellIndex& f, const CellIndex& t) { on_fall_done(f, t); }));
        return true;
    }

    // Grows a new flower into an idle empty cell; does nothing elsewhere.
    void arrive_cell(const CellIndex& cell)
    {
        if (!env_.rules().is_empty(cell_views(), cell))
            return;
        ++arriving_count_;
        env_.play_sound("/board/arrive_cell");
        generate_cell_at(cell.x, cell.y, grid(), cell_views(), level_->generator());
        view(cell).update_image();
        view(cell).add_busy();
        launch(boost::make_shared<ArriveCellController>(cell_views(), cell, control(),
                                                        [this](const CellIndex& done) { on_arrive_done(done); }));
    }

protected:
    velto::math::Point2<int> float_points_point(const CellIndex& cell) const override
    {
        const auto position = env_.cell_position(cell);
        const auto size = env_.cell_size();
        const auto origin = env_.board_origin();
        return {position.x + size.x / 2 + origin.x, position.y + size.y / 2 + origin.y};
    }
    Kit::ImagePtr render_float_points(std::int32_t points) const override { return env_.render_points(points); }

private:
    // The shake controller calls its handler with this manager; the handler takes any board.
    class ForwardingBuzzHandler : public BasicBuzzCompleteHandler<BasicBoardManager> {
    public:
        explicit ForwardingBuzzHandler(boost::shared_ptr<BuzzCompleteHandler> handler) : handler_(std::move(handler)) {}
        void on_cell(BasicBoardManager& manager, const CellIndex& cell) override
        {
            if (handler_)
                handler_->on_cell(manager, cell);
        }

    private:
        boost::shared_ptr<BuzzCompleteHandler> handler_;
    };

    auto& view(const CellIndex& cell) { return detail::view_at(cell_views(), cell); }

    void launch(const boost::shared_ptr<Controller>& controller) { level_->controllers().push_back(controller); }

    // Controllers need the board control: the board must be attached before anything moves.
    Board& control() const
    {
        if (!board_control_)
            throw std::logic_error("The board control is not attached");
        return *board_control_;
    }

    // Stores a record into a cell and puts its view back in place, showing the new content.
    void store(const CellIndex& cell, const Cell& record)
    {
        grid().at(cell) = record;
        auto& shown = view(cell);
        shown.update_image();
        const auto position = env_.cell_position(cell);
        shown.set_position(position.x, position.y);
    }

    void on_rotation_done(const CellList& cells)
    {
        if (cells.empty())
            return;
        const Cell last = grid().at(cells.back());
        for (std::size_t i = cells.size() - 1; i > 0; --i)
            store(cells[i], grid().at(cells[i - 1]));
        store(cells.front(), last);
        for (const CellIndex& cell : cells)
            view(cell).release_busy();
        for (const CellIndex& cell : cells) {
            env_.listeners().cell_moved(*this, grid(), cell);
            pending_.add(cell);
        }
    }

    void resolve_turn()
    {
        if (pending_.empty())
            return;
        auto& rules = env_.rules();
        ColumnMajorCellSet comb_cells, chain_cells;
        std::set<const Comb*> submitted;
        const auto busy = [this](const CellIndex& cell) { return view(cell).is_busy(); };

        if (auto* combs = env_.combs()) {
            CombPlacementList placements;
            combs->collect_placements(CombBoard{grid(), busy}, placements);
            for (const CombPlacement& placement : placements) {
                if (submitted.count(placement.comb.get()) != 0)
                    continue;
                bool taken = false;
                for (const CellIndex& cell : placement.cells)
                    taken = taken || comb_cells.count(cell) != 0;
                if (taken)
                    continue;
                level_->level_stat().add_comb();
                env_.play_sound("/board/comb_submit");
                const CellList cells(placement.cells.begin(), placement.cells.end());
                env_.listeners().comb_submitted(*this, placement.comb, cells);
                comb_cells.insert(cells.begin(), cells.end());
                submitted.insert(placement.comb.get());
            }
        }

        MatchSet matches;
        if (pending_.find_matches(matches, busy))
            merge_overlapping_matches(matches);
        for (const CellSet& match : matches) {
            bool allowed = true;
            for (const CellIndex& cell : match)
                allowed = allowed && rules.can_match(cell_views(), cell) && comb_cells.count(cell) == 0;
            if (!allowed)
                continue;
            ++chain_count_;
            level_->level_stat().raise_max_avalanche(static_cast<std::int32_t>(chain_count_));
            env_.play_sound("/board/chain_submit");
            env_.listeners().chain_submitted(*this, match);
            chain_cells.insert(match.begin(), match.end());
        }

        for (const CellIndex& cell : comb_cells)
            remove_cell(cell.x, cell.y, remove_immediate);
        for (const CellIndex& cell : chain_cells)
            remove_cell(cell.x, cell.y, remove_fade_out);
    }

    void on_remove_done(const CellIndex& cell)
    {
        --removing_count_;
        auto& removed = view(cell);
        removed.release_busy();
        grid().at(cell).set_kind(cell_type_none);
        removed.update_image();
        removed.set_alpha(1.0f);
        env_.listeners().cell_removed(*this, cell);
        if (refills(cell))
            arrive_cell(cell);
        else
            dropper_.drop_all();
    }

    void on_fall_done(const CellIndex& from, const CellIndex& to)
    {
        --falling_count_;
        view(from).release_busy();
        view(from).set_vacating(false);
        view(to).release_busy();
        const Cell target = grid().at(to);
        const Cell flower = grid().at(from);
        store(from, target);
        store(to, flower);
        if (refills(from))
            arrive_cell(from);
        dropper_.drop_all();
        pending_.add(to);
    }

    void on_arrive_done(const CellIndex& cell)
    {
        --arriving_count_;
        view(cell).release_busy();
        view(cell).set_scale(1.0f);
        dropper_.drop_all();
        pending_.add(cell);
    }

    bool refills(const CellIndex& cell) const
    {
        const RefillMask& mask = level_->refill_mask();
        const auto x = static_cast<std::size_t>(cell.x), y = static_cast<std::size_t>(cell.y);
        return x < mask.size() && y < mask[x].size() && mask[x][y];
    }

    Env env_;
    Board* board_control_ = nullptr;
    CellDropper<BasicBoardManager> dropper_;
};

}  // namespace velto::petalines
