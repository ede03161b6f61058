#pragma once
// The controllers of a move and its consequences: the swap of a rotated triangle, a flower
// falling one cell, a new flower growing in and a flower leaving the board. Each animates cell
// views, marks the board control dirty while it runs and hands over to its completion, which is
// moved out of the controller before it runs and which the creator always supplies.
//
// They are written over the view grid (`at` (x, y) gives a view handle) and the board control
// (`mark_dirty`) the board manager uses. A view offers `float_position` (x and y), the setters of
// its float position, alpha and scale, and their readers; views must outlive the controllers.
// The game's controllers, over its `CellViewGrid` and `BoardControl`, carry the plain names
// (`SwapCellController`, `FallCellController`, `ArriveCellController`, `RemoveCellController`);
// tests run the templates over views of their own.
#include "petalines/anim/controller.h"
#include "petalines/anim/detail/handles.h"
#include "petalines/cells/cell.h"

#include <boost/function.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <list>
#include <utility>

namespace velto::petalines {

// A remove controller was given a type other than fade out, hold or immediate.
class UnknownRemoveType : public std::exception {
public:
    const char* what() const noexcept override { return "Unknown remove type"; }
};

enum RemoveType : std::int32_t { remove_fade_out = 0, remove_hold = 1, remove_immediate = 2 };

// What the game's controllers run over: the board's cell views and the board control.
class BoardControl;
class CellViewGrid;

namespace detail {

template <class Views>
auto& view_at(Views& views, const CellIndex& cell)
{
    return deref(views.at(cell.x, cell.y));
}

// Runs a completion moved out of its member, so that it may start new controllers freely.
template <class Completion, class... Args>
void complete(Completion& completion, const Args&... args)
{
    Completion run = std::move(completion);
    completion = {};
    if (run)
        run(args...);
}

// Base of the cell controllers: the view grid and the board control they draw through.
template <class Views, class Board>
class CellControllerBase : public Controller {
protected:
    CellControllerBase(Views& views, Board& board) : views_(&views), board_(&board) {}
    auto& view(const CellIndex& cell) const { return view_at(*views_, cell); }
    void mark_dirty() const { deref(*board_).mark_dirty(); }

private:
    Views* views_;
    Board* board_;
};

}  // namespace detail

// Slides every cell's view onto the next cell of the rotation, the last onto the first, at 7 per
// second: at dt 0.032 the views stand on their destinations in the fifth update and the
// completion runs in the sixth.
template <class Views, class Board>
class BasicSwapCellController : public detail::CellControllerBase<Views, Board> {
public:
    using Completion = boost::function<void(const CellList&)>;

    BasicSwapCellController(Views& views, const CellList& cells, Board& board, Completion completion)
        : detail::CellControllerBase<Views, Board>(views, board), cells_(cells), completion_(std::move(completion))
    {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            auto& moving = this->view(cells_[i]);
            const auto& destination = this->view(cells_[(i + 1) % cells_.size()]);
            const float sx = moving.float_position().x, sy = moving.float_position().y;
            slides_.push_back(
                {destination.float_position().x - sx, destination.float_position().y - sy, sx, sy, 0.0f, &moving});
        }
    }

    void update(float dt) override
    {
        for (auto at = slides_.begin(); at != slides_.end();) {
            if (at->progress == 1.0f) {
                at = slides_.erase(at);
                continue;
            }
            at->progress = std::min(1.0f, at->progress + 7.0f * dt);
            at->view->set_float_position(at->start_x + at->direction_x * at->progress,
                                         at->start_y + at->direction_y * at->progress);
            ++at;
        }
        this->mark_dirty();
        if (slides_.empty()) {
            detail::complete(completion_, cells_);
            this->finish();
        }
    }

private:
    using View = std::remove_reference_t<decltype(detail::view_at(std::declval<Views&>(), CellIndex()))>;
    struct slide {
        float direction_x, direction_y;
        float start_x, start_y;
        float progress;
        View* view;
    };

    CellList cells_;
    Completion completion_;
    std::list<slide> slides_;
};

// The game's swap of a rotated triangle.
using SwapCellController = BasicSwapCellController<CellViewGrid, BoardControl>;

// Moves the view of `from` onto `to` at 4 per second (0.25 s); the view at `to` stays put.
template <class Views, class Board>
class BasicFallCellController : public detail::CellControllerBase<Views, Board> {
public:
    using Completion = boost::function<void(const CellIndex&, const CellIndex&)>;

    BasicFallCellController(Views& views, const CellIndex& from, const CellIndex& to, Board& board,
                            Completion completion)
        : detail::CellControllerBase<Views, Board>(views, board),
          from_(from),
          to_(to),
          completion_(std::move(completion))
    {
        const auto& start = this->view(from).float_position();
        const auto& end = this->view(to).float_position();
        start_x_ = start.x;
        start_y_ = start.y;
        direction_x_ = end.x - start.x;
        direction_y_ = end.y - start.y;
    }

    void update(float dt) override
    {
        progress_ = std::min(1.0f, progress_ + 4.0f * dt);
        this->view(from_).set_float_position(start_x_ + direction_x_ * progress_, start_y_ + direction_y_ * progress_);
        this->mark_dirty();
        if (progress_ >= 1.0f) {
            detail::complete(completion_, from_, to_);
            this->finish();
        }
    }

private:
    CellIndex from_, to_;
    Completion completion_;
    float direction_x_, direction_y_;
    float progress_ = 0;
    float start_x_, start_y_;
};

// The game's fall of a flower.
using FallCellController = BasicFallCellController<CellViewGrid, BoardControl>;

// Grows the new flower's view from nothing by 5 per second until it has reached 1.2; the
// completion puts it back to its normal size.
template <class Views, class Board>
class BasicArriveCellController : public detail::CellControllerBase<Views, Board> {
public:
    using Completion = boost::function<void(const CellIndex&)>;

    BasicArriveCellController(Views& views, const CellIndex& cell, Board& board, Completion completion)
        : detail::CellControllerBase<Views, Board>(views, board), cell_(cell), completion_(std::move(completion))
    {
        this->view(cell).set_scale(0.0f);
    }

    void update(float dt) override
    {
        auto& view = this->view(cell_);
        if (view.scale() >= 1.2f) {
            this->mark_dirty();
            detail::complete(completion_, cell_);
            this->finish();
            return;
        }
        view.set_scale(view.scale() + 5.0f * dt);
        this->mark_dirty();
    }

private:
    CellIndex cell_;
    Completion completion_;
};

// The game's arrival of a new flower.
using ArriveCellController = BasicArriveCellController<CellViewGrid, BoardControl>;

// Takes a flower off the board: faded out at 2.5 per second (0.4 s), held fully visible for 0.2 s
// (gathered flowers), or at once. An unknown type is reported by the first update.
template <class Views, class Board>
class BasicRemoveCellController : public detail::CellControllerBase<Views, Board> {
public:
    using Completion = boost::function<void(const CellIndex&)>;

    BasicRemoveCellController(Views& views, const CellIndex& cell, std::int32_t type, Board& board,
                              Completion completion)
        : detail::CellControllerBase<Views, Board>(views, board),
          cell_(cell),
          completion_(std::move(completion)),
          type_(type)
    {}

    void update(float dt) override
    {
        this->mark_dirty();
        bool done = false;
        switch (type_) {
        case remove_fade_out: {
            auto& view = this->view(cell_);
            view.set_alpha(view.alpha() - 2.5f * dt);
            done = view.alpha() == 0.0f;
            break;
        }
        case remove_hold:
            timer_ -= 5.0f * dt;
            done = timer_ <= 0.0f;
            break;
        case remove_immediate:
            done = true;
            break;
        default:
            throw UnknownRemoveType();
        }
        if (done) {
            detail::complete(completion_, cell_);
            this->finish();
        }
    }

private:
    CellIndex cell_;
    Completion completion_;
    std::int32_t type_;
    float timer_ = 1.0f;
};

// The game's removal of a flower.
using RemoveCellController = BasicRemoveCellController<CellViewGrid, BoardControl>;

}  // namespace velto::petalines
