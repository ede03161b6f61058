#pragma once
// A flight controller written over the effects binding, kept behind an interface of its users (a
// controller of the level that the effect layer draws): updating and drawing go to the
// controller inside; the derived adapter forwards the interface's own operations.
#include "kit/graphics/graphics.h"

#include <utility>

namespace velto::petalines {

template <class Interface, class Inner>
class FlightsAdapter : public Interface {
public:
    template <class... Args>
    explicit FlightsAdapter(Args&&... args) : inner_(std::forward<Args>(args)...)
    {}

    void update(float dt) override { inner_.update(dt); }
    void draw(Kit::Graphics& graphics) override { inner_.draw(graphics); }
    Inner& inner() { return inner_; }

protected:
    Inner inner_;
};

}  // namespace velto::petalines
