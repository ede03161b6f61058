/*
 * Keeps a spot's rectangle, its top-left corner and its visibility behind a private pointer, and
 * routes drawing and advancing to the virtual hooks. The setters compare with the stored rectangle
 * first, so the position and size hooks run only on a real change. set_position is the exception:
 * it calls its hook every time. draw is gated by the visibility flag; calculate is not.
 */
#include "velto/kit/gui/spots/basic_spot.h"

namespace velto::kit {

struct BasicSpot::_Impl_ {
    SpotRect rect;
    // The top-left corner of rect, kept beside it so get_position can hand out a reference.
    math::Point2<int> position;
    bool visible = true;
};

BasicSpot::BasicSpot() : impl_(std::make_unique<_Impl_>()) {}
BasicSpot::~BasicSpot() = default;

void BasicSpot::on_draw(Kit::Graphics*) {}
bool BasicSpot::on_calculate(float) { return false; }
void BasicSpot::on_position_changed() {}
void BasicSpot::on_dimensions_changed() {}

void BasicSpot::draw(Kit::Graphics* g)
{
    if (impl_->visible)
        on_draw(g);
}

bool BasicSpot::calculate(float seconds) { return on_calculate(seconds); }

void BasicSpot::set_position(const math::Point2<int>& position)
{
    SpotRect& r = impl_->rect;
    if (position.x != r.left || position.y != r.top) {
        // Shifts all four edges by the same delta so the size stays: moving (10, 20, 110, 60) to
        // (0, 0) gives (0, 0, 100, 40).
        const int dx = position.x - r.left, dy = position.y - r.top;
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        impl_->position = position;
    }
    on_position_changed();
}

void BasicSpot::set_dimensions(const math::Dimensions2<int>& d)
{
    if (d == get_dimensions())
        return;
    // Only right and bottom move, so the corner and position stay and on_position_changed is not
    // called.
    impl_->rect.right = impl_->rect.left + d.width;
    impl_->rect.bottom = impl_->rect.top + d.height;
    on_dimensions_changed();
}

void BasicSpot::set_rect(int left, int top, int right, int bottom)
{
    const SpotRect old = impl_->rect;
    const SpotRect now{left, top, right, bottom};
    if (now == old)
        return;
    impl_->rect = now;
    // The stored corner must follow the new rectangle here too, or get_position would go stale.
    impl_->position = {left, top};
    // Each hook runs only for the part that changed; when both change, the position hook runs
    // first.
    if (left != old.left || top != old.top)
        on_position_changed();
    if (right - left != old.right - old.left || bottom - top != old.bottom - old.top)
        on_dimensions_changed();
}

const SpotRect& BasicSpot::get_rect() const { return impl_->rect; }
const math::Point2<int>& BasicSpot::get_position() const { return impl_->position; }
math::Dimensions2<int> BasicSpot::get_dimensions() const
{
    return {impl_->rect.right - impl_->rect.left, impl_->rect.bottom - impl_->rect.top};
}

void BasicSpot::set_visible(bool visible) { impl_->visible = visible; }
bool BasicSpot::is_visible() const { return impl_->visible; }

}  // namespace velto::kit
