#pragma once
// The flights of collected butterflies' gold to the gold counter, as the butterfly manager sees
// them: a controller of the level that the effect layer draws and that takes new flights. The
// flying effects are written over a binding to the GUI layer's spots and paths; `GoldFlightsOf`
// puts any of them behind this interface, and the level hands the manager a maker of one.
#include "kit/graphics/image.h"
#include "petalines/anim/controller.h"
#include "petalines/effects/flights_adapter.h"
#include "petalines/effects/fly_visualizer.h"
#include "velto/kit/gui/control.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <utility>

namespace velto::petalines {

class ButterflyGoldFlights : public Controller, public FlyPetalinesVisualizer {
public:
    virtual void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                            const math::Dimensions2<int>& final_size, boost::function<void()> completion) = 0;
};

using ButterflyGoldFlightsPtr = boost::shared_ptr<ButterflyGoldFlights>;
// Makes the flights of the effect layer given.
using ButterflyGoldFlightsMaker = boost::function<ButterflyGoldFlightsPtr(kit::Control* layer)>;

// A flight controller (`BasicButterflyGoldEffectController<Fx>`) behind the interface.
template <class Inner>
class ButterflyGoldFlightsOf : public FlightsAdapter<ButterflyGoldFlights, Inner> {
public:
    using FlightsAdapter<ButterflyGoldFlights, Inner>::FlightsAdapter;

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, boost::function<void()> completion) override
    {
        this->inner_.add_flight(image, start, target, final_size, std::move(completion));
    }
};

}  // namespace velto::petalines
