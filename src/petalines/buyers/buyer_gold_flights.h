#pragma once
// The flights of a buyer's gold, coin by coin, to the gold counter, as the bouquets panel sees
// them: a controller of the level that the effect layer draws, that takes delayed flights and
// tells when none is under way. `BuyerGoldFlightsOf` puts a flight controller written over the
// effects binding (`BasicGetGoldEffectController<Fx>`) behind the interface.
#include "kit/graphics/image.h"
#include "petalines/anim/controller.h"
#include "petalines/effects/flights_adapter.h"
#include "petalines/effects/fly_visualizer.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <utility>

namespace velto::petalines {

class BuyerGoldFlights : public Controller, public FlyPetalinesVisualizer {
public:
    // The coin waits at its start for the delay in seconds, then flies.
    virtual void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                            const math::Dimensions2<int>& final_size, float delay,
                            boost::function<void()> completion) = 0;
    // No flight under way.
    virtual bool is_idle() const = 0;
};

template <class Inner>
class BuyerGoldFlightsOf : public FlightsAdapter<BuyerGoldFlights, Inner> {
public:
    using FlightsAdapter<BuyerGoldFlights, Inner>::FlightsAdapter;

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, float delay, boost::function<void()> completion) override
    {
        this->inner_.add_flight(image, start, target, final_size, delay, std::move(completion));
    }
    bool is_idle() const override { return this->inner_.is_idle(); }
};

}  // namespace velto::petalines
