#pragma once
// Shakes of cell views: `BuzzAllController` shakes every cell of the board, row after row, when a
// heal bonus is used and tells a handler as each cell's shake ends; `BuzzToSelController` lives
// with the cell selection and nudges each newly selected view towards the triangle's centre. Both
// are the game's instantiations of templates (`BasicBuzzAllController`, `BasicBuzzToSelController`)
// that tests also run over views of their own.
//
// Written over the board manager, which gives `cells` (the `CellGrid`), `cell_views` (the view
// grid) and `board_control`; a view also offers its integer `position` and `set_position`, and
// its busy counter (`add_busy`, `release_busy`, `is_busy`).
#include "petalines/anim/controller.h"
#include "petalines/anim/detail/handles.h"
#include "petalines/cells/cell.h"
#include "petalines/cells/cell_grid.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <functional>
#include <list>
#include <map>

namespace velto::petalines {

// The swing of one shaken view: out along the direction and back, then the other way with a
// smaller amplitude, each swing slower, until the amplitude is spent.
struct ShakeMotion {
    float amplitude;
    float direction_x, direction_y;
    float phase = 0;
    float phase_speed = 15.0f;
    float speed_step;
    float amplitude_step;

    // Advances the swing; false once the shake has ended (the view is back at its start).
    bool step(float dt)
    {
        if (phase <= 0 && phase_speed < 0) {
            amplitude -= amplitude_step;
            if (amplitude <= 0)
                return false;
            direction_x = -direction_x;
            direction_y = -direction_y;
            phase = 0;
            phase_speed = -phase_speed - speed_step;
        }
        if (phase >= 1)
            phase_speed = -(phase_speed - speed_step);
        phase = std::clamp(phase + dt * phase_speed, 0.0f, 1.0f);
        return true;
    }

    template <class View>
    void place(View& view, const velto::math::Point2<int>& start) const
    {
        view.set_float_position(static_cast<float>(start.x) + amplitude * direction_x * phase,
                                static_cast<float>(start.y) + amplitude * direction_y * phase);
    }
};

// The board manager of the game's levels, whose controllers these are in the game.
template <class Env>
class BasicBoardManager;
struct BoardEnv;

template <class Manager>
class BasicBuzzCompleteHandler {
public:
    virtual ~BasicBuzzCompleteHandler() = default;
    // Once for every shaken cell, when its shake has ended.
    virtual void on_cell(Manager& manager, const CellIndex& cell) = 0;
};

namespace detail {

template <class Manager>
auto& views_of(Manager& manager)
{
    return deref(manager.cell_views());
}

template <class Manager>
using ViewOf = std::remove_reference_t<decltype(deref(views_of(std::declval<Manager&>()).at(0, 0)))>;

template <class Manager>
void mark_board_dirty(Manager& manager)
{
    auto board = manager.board_control();
    if (auto* control = address_of(board))
        control->mark_dirty();
}

}  // namespace detail

template <class Manager>
class BasicBuzzAllController : public Controller {
public:
    using Handler = BasicBuzzCompleteHandler<Manager>;

    // Holds every view of the board (each cell with a board code), the lower rows starting later.
    BasicBuzzAllController(Manager& manager, boost::shared_ptr<Handler> handler)
        : manager_(&manager), handler_(std::move(handler))
    {
        const CellGrid& grid = detail::deref(manager.cells());
        for (std::int32_t y = 0; y < grid.height(); ++y)
            for (std::int32_t x = 0; x < grid.width(); ++x) {
                if (grid.at(x, y).flags() == 0)
                    continue;
                auto& view = detail::deref(detail::views_of(manager).at(x, y));
                view.add_busy();
                shakes_.push_back({&view,
                                   {x, y},
                                   view.position(),
                                   0.05f * static_cast<float>(y),
                                   {0.1f, 30.0f, 30.0f, 0.0f, 15.0f, 3.0f, 0.05f}});
            }
    }

    void update(float dt) override
    {
        if (!shakes_.empty())
            detail::mark_board_dirty(*manager_);
        for (auto at = shakes_.begin(); at != shakes_.end();) {
            if (at->delay > 0) {
                at->delay -= dt;
                if (at->delay > 0) {
                    ++at;
                    continue;
                }
            }
            if (at->motion.step(dt)) {
                at->motion.place(*at->view, at->start);
                ++at;
                continue;
            }
            at->view->release_busy();
            at->view->set_position(at->start.x, at->start.y);
            if (handler_)
                handler_->on_cell(*manager_, at->cell);
            at = shakes_.erase(at);
        }
        if (shakes_.empty())
            finish();
    }

private:
    struct shake {
        detail::ViewOf<Manager>* view;
        CellIndex cell;
        velto::math::Point2<int> start;
        float delay;
        ShakeMotion motion;
    };

    Manager* manager_;
    boost::shared_ptr<Handler> handler_;
    std::list<shake> shakes_;
};

// The game's shake of the whole board.
using BuzzAllController = BasicBuzzAllController<BasicBoardManager<BoardEnv>>;

// Never finishes: it lives as long as the selection that owns it.
template <class Manager>
class BasicBuzzToSelController : public Controller {
public:
    using View = detail::ViewOf<Manager>;

    explicit BasicBuzzToSelController(Manager& manager) : manager_(&manager) {}

    // Starts the view's nudge towards the target (board-origin coordinates), first putting it back
    // where an unfinished nudge began. The view's busy counter is left alone.
    void add(View& view, const velto::math::Point2<int>& target)
    {
        if (auto old = shakes_.find(&view); old != shakes_.end()) {
            view.set_position(old->second.start.x, old->second.start.y);
            shakes_.erase(old);
        }
        const velto::math::Point2<int> start = view.position();
        shakes_[&view] = {start,
                          {0.01f, static_cast<float>(target.x - start.x), static_cast<float>(target.y - start.y), 0.0f,
                           15.0f, 4.0f, 0.005f}};
    }

    // Whether the view still has a nudge running.
    bool shaking(const View& view) const { return shakes_.count(&view) != 0; }

    void update(float dt) override
    {
        if (!shakes_.empty())
            detail::mark_board_dirty(*manager_);
        for (auto at = shakes_.begin(); at != shakes_.end();) {
            View& view = *at->first;
            // A view another controller took over loses its nudge.
            if (!view.is_busy() && at->second.motion.step(dt)) {
                at->second.motion.place(view, at->second.start);
                ++at;
                continue;
            }
            view.set_position(at->second.start.x, at->second.start.y);
            at = shakes_.erase(at);
        }
    }

private:
    struct shake {
        velto::math::Point2<int> start;
        ShakeMotion motion;
    };

    Manager* manager_;
    std::map<View*, shake, std::less<>> shakes_;
};

// The game's nudge of newly selected cells.
using BuzzToSelController = BasicBuzzToSelController<BasicBoardManager<BoardEnv>>;

}  // namespace velto::petalines
