#pragma once
// Smooth scrolling of the adventure map to a point: the speed grows by a fixed amount on every
// update over the first half of the way and shrinks by it afterwards, moving the map each update.
//
//   MapScroller scroller(map);
//   scroller.scroll_to({900, 400});        // the navigator, when the pointer rests on a point
//   scroller.update(step);                  // every frame
#include "velto/math/point2.h"

#include <memory>

namespace velto::petalines {

// The map as the scroller moves it (the adventure map screen).
class ScrollableMap {
public:
    virtual ~ScrollableMap() = default;
    // The map point shown at the centre of the screen.
    virtual math::Point2<int> map_position() const = 0;
    virtual math::Point2<int> clamp_map_position(const math::Point2<int>& position) const = 0;
    // Clamps again.
    virtual void set_map_position(const math::Point2<int>& position) = 0;
};

class MapScroller {
public:
    struct Scroll {
        math::Point2<int> start;
        math::Point2<int> target;  // clamped
        float progress = 0;        // 0 .. 1 of the way
        float speed = 0;           // progress per second
        float acceleration = 0;    // added to the speed once per update
    };

    explicit MapScroller(ScrollableMap& map);
    ~MapScroller();

    // Starts over from the map's position with speed 0, replacing a running scroll.
    void scroll_to(const math::Point2<int>& target);
    void update(float seconds);

    // The running scroll, null when idle. A scroll whose speed fell to 0 while braking stays
    // current, a little short of its target, until the next scroll_to.
    const Scroll* scroll() const { return scroll_.get(); }

private:
    ScrollableMap& map_;
    std::unique_ptr<Scroll> scroll_;
};

}  // namespace velto::petalines
