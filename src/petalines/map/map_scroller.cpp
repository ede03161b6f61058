/*
 * Moves a ScrollableMap toward a target over several updates. It keeps at most one running Scroll
 * and discards it when the target is reached.
 */
#include "petalines/map/map_scroller.h"

#include <cmath>

namespace velto::petalines {

MapScroller::MapScroller(ScrollableMap& map) : map_(map) {}

MapScroller::~MapScroller() = default;

void MapScroller::scroll_to(const math::Point2<int>& target)
{
    scroll_ = std::make_unique<Scroll>();
    scroll_->start = map_.map_position();
    scroll_->target = map_.clamp_map_position(target);
    const float dx = static_cast<float>(scroll_->target.x) - static_cast<float>(scroll_->start.x);
    const float dy = static_cast<float>(scroll_->target.y) - static_cast<float>(scroll_->start.y);
    // 25 map pixels per second more speed on every update, whatever the distance. No distance
    // ends the scroll at the next update (see update).
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Progress runs from 0 to 1 of the way, so 25 pixels become 25/distance. For a distance of
    // 500, the speed rises by 0.05 progress per second on each update.
    scroll_->acceleration = distance > 0 ? 25.0f / distance : 0.0f;
}

void MapScroller::update(float seconds)
{
    if (!scroll_)
        return;
    Scroll& s = *scroll_;
    if (s.start.x == s.target.x && s.start.y == s.target.y)
        s.progress = 1;
    s.speed += s.acceleration;
    if (s.speed < 0)
        s.speed = 0;
    s.progress += s.speed * seconds;
    if (s.progress >= 1) {
        // The target is copied before reset destroys the Scroll that s refers to.
        const math::Point2<int> target = s.target;
        scroll_.reset();
        map_.set_map_position(target);
        return;
    }
    // The sign flips only once, at the first update past half way; from then on the speed falls
    // back toward 0.
    if (s.progress > 0.5f && s.acceleration > 0)
        s.acceleration = -s.acceleration;
    const float dx = static_cast<float>(s.target.x) - static_cast<float>(s.start.x);
    const float dy = static_cast<float>(s.target.y) - static_cast<float>(s.start.y);
    map_.set_map_position(
        {s.start.x + static_cast<int>(s.progress * dx + 0.5f), s.start.y + static_cast<int>(s.progress * dy + 0.5f)});
}

}  // namespace velto::petalines
