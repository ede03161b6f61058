#pragma once
// Images flying from the board to a counter on the screen, shrinking or growing to their target's
// size on the way, most of them trailed by small star animations: a gathered flower to the goal
// control (straight at 800 px/s), the gold of a buyer or of a butterfly to the gold counter and a
// finished comb to its buyer (along skin paths, speeding up all the way). Each controller lives as
// long as its level, never finishes, is drawn by the level's effect layer, and calls a flight's
// completion once the flight has arrived.
//
// Written over the binding `Fx` of effects_binding.h; the game's controllers are in skin_effects.h.
#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "petalines/anim/controller.h"
#include "petalines/effects/effects_binding.h"
#include "petalines/effects/fly_visualizer.h"
#include "velto/kit/gui/control.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <utility>

namespace velto::petalines {

using FlightCompletion = boost::function<void()>;

namespace effects {

template <class Fx>
struct Flight {
    FlightCompletion completion;
    Kit::ImagePtr image;
    math::Point2<float> current;
    math::Point2<int> start;
    // A straight flight.
    math::Point2<float> direction;
    float rate = 0;
    float progress = 0;
    // A path flight: its own copy of the path, and the point of the copy that stands for start.
    boost::shared_ptr<typename Fx::Path> path;
    boost::shared_ptr<typename Fx::PathController> path_controller;
    math::Point2<int> path_origin;
    math::Dimensions2<int> final_size;
    float delay = 0;

    // How far along: the straight progress or the path's.
    float done() const { return path_controller ? path_controller->get_progress() : progress; }
};

template <class Fx>
struct Star {
    boost::shared_ptr<typename Fx::Spot> spot;
    boost::shared_ptr<typename Fx::Path> path;
    boost::shared_ptr<typename Fx::PathController> path_controller;
};

// The common part: the flights and stars, their update and their drawing. `Derived` advances a
// flight (`advance` (flight, dt) -> arrived) and says whether a completion must be set.
template <class Fx, class Derived>
class FlightControllerBase : public Controller, public FlyPetalinesVisualizer {
public:
    using FlightList = std::list<Flight<Fx>>;
    using StarList = std::list<Star<Fx>>;

    const FlightList& flights() const { return flights_; }
    const StarList& stars() const { return stars_; }
    Fx& fx() { return fx_; }

    void update(float dt) override
    {
        if (!flights_.empty() || !stars_.empty())
            mark_dirty();
        for (auto at = stars_.begin(); at != stars_.end();) {
            if (!at->spot->is_playing()) {
                at = stars_.erase(at);
                continue;
            }
            at->spot->calculate(dt);
            at->path_controller->update(dt);
            const auto& position = at->path_controller->get_position();
            at->spot->set_float_position(position.x, position.y);
            ++at;
        }
        for (auto at = flights_.begin(); at != flights_.end();) {
            if (!static_cast<Derived&>(*this).advance(*at, dt)) {
                ++at;
                continue;
            }
            FlightCompletion completion = std::move(at->completion);
            at = flights_.erase(at);
            // Gather and gold flights must have one: an empty one throws the call-back's error.
            if (Derived::completion_required || completion)
                completion();
        }
    }

    void draw(Kit::Graphics& graphics) override
    {
        for (const Star<Fx>& star : stars_)
            star.spot->draw(&graphics);
        for (const Flight<Fx>& flight : flights_) {
            const float p = flight.done();
            const int width = flight.image->GetWidth(), height = flight.image->GetHeight();
            graphics.DrawImage(flight.image.get(), round_half_up(flight.current.x), round_half_up(flight.current.y),
                               round_half_up((1 - p) * static_cast<float>(width - flight.final_size.width) +
                                             static_cast<float>(flight.final_size.width)),
                               round_half_up((1 - p) * static_cast<float>(height - flight.final_size.height) +
                                             static_cast<float>(flight.final_size.height)));
        }
    }

protected:
    explicit FlightControllerBase(kit::Control* control, Fx fx = Fx()) : control_(control), fx_(std::move(fx)) {}

    void mark_dirty()
    {
        if (control_)
            control_->mark_dirty();
    }

    // A flight along its own copy of a path, at speed 0 until the first update speeds it up.
    Flight<Fx>& add_path_flight(const Kit::ImagePtr& image, const math::Point2<int>& start,
                                const math::Dimensions2<int>& final_size, FlightCompletion completion,
                                boost::shared_ptr<typename Fx::Path> path, const math::Point2<int>& path_origin)
    {
        Flight<Fx> flight;
        flight.completion = std::move(completion);
        flight.image = image;
        flight.start = start;
        flight.current = {static_cast<float>(start.x), static_cast<float>(start.y)};
        flight.final_size = final_size;
        flight.path = std::move(path);
        flight.path_origin = path_origin;
        flight.path_controller = boost::make_shared<typename Fx::PathController>(flight.path.get());
        flight.path_controller->set_speed(0.0f);
        flight.path_controller->set_reversed(false);
        flights_.push_back(std::move(flight));
        return flights_.back();
    }

    // Moves a path flight on with constant acceleration; true once its path has ended.
    static bool advance_on_path(Flight<Fx>& flight, float dt, float acceleration)
    {
        auto& controller = *flight.path_controller;
        if (controller.is_finished())
            return true;
        controller.update(dt);
        controller.set_speed(controller.get_speed() + acceleration * dt);
        const auto& position = controller.get_position();
        flight.current = {position.x + static_cast<float>(flight.start.x - flight.path_origin.x),
                          position.y + static_cast<float>(flight.start.y - flight.path_origin.y)};
        return false;
    }

    // Five gold stars centred on the flying image, each on its own randomly turned copy of the
    // star path.
    void spawn_gold_stars(const Flight<Fx>& flight, const typename Fx::Path& star_path)
    {
        for (int i = 0; i < 5; ++i) {
            Star<Fx> star;
            star.spot = fx_.load_spot("root/gold_star/t" + std::to_string(Kit::Rand() % 4));
            const auto size = star.spot->get_animation_dimensions();
            const math::Point2<int> q{
                flight.image->GetWidth() / 2 + static_cast<int>(flight.current.x) - size.width / 2,
                flight.image->GetHeight() / 2 + static_cast<int>(flight.current.y) - size.height / 2};
            star.path = boost::make_shared<typename Fx::Path>(star_path);
            const math::Point2<int> first = star.path->position(0);
            star.path->rotate(random_turn(), first);
            const math::Point2<int> turned = star.path->position(0);
            star.path->translate({q.x - turned.x, q.y - turned.y});
            start_star(star, 100.0f);
            const math::Point2<int> at = star.path->position(0);
            star.spot->set_float_position(static_cast<float>(at.x), static_cast<float>(at.y));
            star.spot->play();
            stars_.push_back(std::move(star));
        }
    }

    static void start_star(Star<Fx>& star, float speed)
    {
        star.path_controller = boost::make_shared<typename Fx::PathController>(star.path.get());
        star.path_controller->set_speed(speed);
        star.path_controller->set_reversed(false);
    }

    kit::Control* control_;
    Fx fx_;
    FlightList flights_;
    StarList stars_;
};

}  // namespace effects

// Flights in a straight line at 800 px/s, one star a frame.
template <class Fx>
class BasicGatherEffectController : public effects::FlightControllerBase<Fx, BasicGatherEffectController<Fx>> {
    using Base = effects::FlightControllerBase<Fx, BasicGatherEffectController<Fx>>;

public:
    static constexpr bool completion_required = true;

    explicit BasicGatherEffectController(kit::Control* layer, Fx fx = Fx())
        : Base(layer, std::move(fx)), star_path_(this->fx_.load_path("root/gathered_petalines_control/star_path"))
    {}

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& from, const math::Point2<int>& to,
                    const math::Dimensions2<int>& final_size, FlightCompletion completion)
    {
        effects::Flight<Fx> flight;
        flight.completion = std::move(completion);
        flight.image = image;
        flight.start = from;
        flight.current = {static_cast<float>(from.x), static_cast<float>(from.y)};
        flight.direction = {static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y)};
        // A flight onto its own start has an infinite rate: it is there in its first update.
        flight.rate = 800.0f /
                      std::sqrt(flight.direction.x * flight.direction.x + flight.direction.y * flight.direction.y);
        flight.final_size = final_size;
        this->flights_.push_back(std::move(flight));
    }

    // Drops every flight, without its completion, and every star.
    void clear()
    {
        this->flights_.clear();
        this->stars_.clear();
        this->mark_dirty();
    }

    bool advance(effects::Flight<Fx>& flight, float dt)
    {
        if (flight.progress >= 1.0f)
            return true;
        flight.progress = std::min(1.0f, flight.progress + flight.rate * dt);
        flight.current = {static_cast<float>(flight.start.x) + flight.direction.x * flight.progress,
                          static_cast<float>(flight.start.y) + flight.direction.y * flight.progress};
        spawn_star({flight.image->GetWidth() / 2 + static_cast<int>(flight.current.x),
                    flight.image->GetHeight() / 2 + static_cast<int>(flight.current.y)});
        return false;
    }

private:
    void spawn_star(const math::Point2<int>& q)
    {
        effects::Star<Fx> star;
        star.spot = this->fx_.load_spot("root/gather_effect/t" + std::to_string(Kit::Rand() % 4));
        star.spot->set_float_position(static_cast<float>(q.x), static_cast<float>(q.y));
        star.spot->play();
        const auto size = star.spot->get_animation_dimensions();
        star.path = boost::make_shared<typename Fx::Path>(star_path_);
        const math::Point2<int> first = star.path->position(0);
        star.path->translate({q.x - size.width / 2 - first.x, q.y - size.height / 2 - first.y});
        Base::start_star(star, 200.0f);
        this->stars_.push_back(std::move(star));
    }

    typename Fx::Path star_path_;
};

// Gold along the buyers' gold path, turned and squeezed at random, after an optional wait.
template <class Fx>
class BasicGetGoldEffectController : public effects::FlightControllerBase<Fx, BasicGetGoldEffectController<Fx>> {
    using Base = effects::FlightControllerBase<Fx, BasicGetGoldEffectController<Fx>>;

public:
    static constexpr bool completion_required = true;

    explicit BasicGetGoldEffectController(Fx fx = Fx())
        : Base(nullptr, std::move(fx)),
          path_(this->fx_.load_path("root/buyers/gold_path")),
          star_path_(this->fx_.load_path("root/gathered_petalines_control/star_path"))
    {}

    // Before the first flight: the effect layer it draws on.
    void set_control(kit::Control* layer) { this->control_ = layer; }

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, float delay, FlightCompletion completion)
    {
        auto path = boost::make_shared<typename Fx::Path>(path_);
        const math::Point2<int> p0 = path->position(0);
        path->rotate(effects::uniform() * 1.5f - 1.0f, p0);
        const float r2 = static_cast<float>(Kit::Rand());
        const float r3 = static_cast<float>(Kit::Rand());
        path->scale(0.5f + 0.5f * r3 / 32767.0f, 0.5f + 0.5f * r2 / 32767.0f, {0, 0});
        const math::Point2<int> origin = path->position(0);
        path->push_back({target.x - start.x + origin.x, target.y - start.y + origin.y});
        this->add_path_flight(image, start, final_size, std::move(completion), std::move(path), origin).delay = delay;
    }

    // No flight is under way; stars may still sparkle.
    bool is_idle() const { return this->flights_.empty(); }

    bool advance(effects::Flight<Fx>& flight, float dt)
    {
        if (flight.delay > 0) {
            flight.delay -= dt;
            return false;
        }
        if (Base::advance_on_path(flight, dt, 1500.0f))
            return true;
        this->spawn_gold_stars(flight, star_path_);
        return false;
    }

private:
    typename Fx::Path path_;
    typename Fx::Path star_path_;
};

// A finished comb along the buyers' comb path to its buyer, without stars.
template <class Fx>
class BasicFlyCombController : public effects::FlightControllerBase<Fx, BasicFlyCombController<Fx>> {
    using Base = effects::FlightControllerBase<Fx, BasicFlyCombController<Fx>>;

public:
    static constexpr bool completion_required = false;

    explicit BasicFlyCombController(kit::Control* layer, Fx fx = Fx())
        : Base(layer, std::move(fx)), path_(this->fx_.load_path("root/buyers/comb_path"))
    {}

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, FlightCompletion completion)
    {
        auto path = boost::make_shared<typename Fx::Path>(path_);
        const math::Point2<int> p0 = path->position(0);
        path->push_back({target.x - start.x + p0.x, target.y - start.y + p0.y});
        this->add_path_flight(image, start, final_size, std::move(completion), std::move(path), p0);
    }

    // Every flight arrives at once, in the order they were added (the level does this before it
    // saves itself).
    void complete_all()
    {
        typename Base::FlightList flights = std::move(this->flights_);
        this->flights_.clear();
        for (effects::Flight<Fx>& flight : flights)
            if (flight.completion)
                flight.completion();
    }

    bool advance(effects::Flight<Fx>& flight, float dt) { return Base::advance_on_path(flight, dt, 4000.0f); }

private:
    typename Fx::Path path_;
};

// A butterfly's gold along the butterfly path, turned at random until it fits the window.
template <class Fx>
class BasicButterflyGoldEffectController
    : public effects::FlightControllerBase<Fx, BasicButterflyGoldEffectController<Fx>> {
    using Base = effects::FlightControllerBase<Fx, BasicButterflyGoldEffectController<Fx>>;

public:
    static constexpr bool completion_required = false;

    explicit BasicButterflyGoldEffectController(kit::Control* layer, Fx fx = Fx())
        : Base(layer, std::move(fx)),
          path_(this->fx_.load_path("root/butterfly/butterfly_path")),
          star_path_(this->fx_.load_path("root/gathered_petalines_control/star_path"))
    {}

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, FlightCompletion completion)
    {
        auto path = boost::make_shared<typename Fx::Path>(path_);
        const math::Point2<int> p0 = path->position(0);
        path->translate({start.x - p0.x, start.y - p0.y});
        const math::Dimensions2<int> window = this->fx_.window_size();
        // The turns add up; after the twentieth the path is used as it lies.
        for (int tries = 0; tries < 20; ++tries) {
            path->rotate(effects::random_turn(), path->position(0));
            if (is_inside(*path, {0, 0}, window))
                break;
        }
        path->push_back(target);
        // The path is in screen coordinates already: its own first point stands for start.
        this->add_path_flight(image, start, final_size, std::move(completion), std::move(path), start);
    }

    bool advance(effects::Flight<Fx>& flight, float dt)
    {
        if (Base::advance_on_path(flight, dt, 2000.0f))
            return true;
        this->spawn_gold_stars(flight, star_path_);
        return false;
    }

private:
    typename Fx::Path path_;
    typename Fx::Path star_path_;
};

}  // namespace velto::petalines
