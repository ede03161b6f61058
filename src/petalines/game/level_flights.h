#pragma once
// The comb and gold flight controllers as a level holds them: each keeps the flight controller it
// wraps and hands on its updates, its drawing and its flights. The level appends them to its
// controllers and registers them with the effect layer; the buyers add their gold flights through
// `flights`.
#include "petalines/effects/flight_controllers.h"
#include "petalines/levels/level_parts.h"

#include <utility>

namespace velto::petalines {

template <class Fx>
class BasicLevelCombFlights : public CombFlights {
public:
    explicit BasicLevelCombFlights(kit::Control* layer, Fx fx = Fx()) : flights_(layer, std::move(fx)) {}

    BasicFlyCombController<Fx>& flights() { return flights_; }

    void update(float dt) override { flights_.update(dt); }
    void draw(Kit::Graphics& graphics) override { flights_.draw(graphics); }
    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, FlightLanding landing) override
    {
        flights_.add_flight(image, start, target, final_size, std::move(landing));
    }
    void complete_all() override { flights_.complete_all(); }

private:
    BasicFlyCombController<Fx> flights_;
};

template <class Fx>
class BasicLevelGoldFlights : public GoldFlights {
public:
    explicit BasicLevelGoldFlights(Fx fx = Fx()) : flights_(std::move(fx)) {}

    BasicGetGoldEffectController<Fx>& flights() { return flights_; }

    void update(float dt) override { flights_.update(dt); }
    void draw(Kit::Graphics& graphics) override { flights_.draw(graphics); }
    void set_control(kit::Control* layer) override { flights_.set_control(layer); }

private:
    BasicGetGoldEffectController<Fx> flights_;
};

}  // namespace velto::petalines
