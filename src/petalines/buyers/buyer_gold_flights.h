#pragma once
// The flights of a buyer's gold, coin by coin, to the gold counter, as the bouquets panel sees
// them: a controller of the level that the effect layer draws, that takes delayed flights and
// tells when none is under way. `BuyerGoldFlightsOf` puts a flight controller written over the
// effects binding (`BasicGetGoldEffectController<Fx>`) behind the interface.
#include "kit/graphics/image.h"
#include "petalines/anim/controller.h"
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
class BuyerGoldFlightsOf : public BuyerGoldFlights {
public:
    template <class... Args>
    explicit BuyerGoldFlightsOf(Args&&... args) : inner_(std::forward<Args>(args)...)
    {}

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, float delay, boost::function<void()> completion) override
    {
        inner_.add_flight(image, start, target, final_size, delay, std::move(completion));
    }
    bool is_idle() const override { return inner_.is_idle(); }
    void update(float dt) override { inner_.update(dt); }
    void draw(Kit::Graphics& graphics) override { inner_.draw(graphics); }
    Inner& inner() { return inner_; }

private:
    Inner inner_;
};

}  // namespace velto::petalines
