#include "petalines/buyers/buyer_balloon.h"

#include <cmath>

namespace velto::petalines {

namespace {

BuyerBalloonShower& shower()
{
    static BuyerBalloonShower instance;
    return instance;
}

}  // namespace

math::Point2<int> place_balloon(const math::Point2<int>& buyer, int buyer_width, const math::Dimensions2<int>& balloon,
                                float right_border)
{
    return {buyer.x - balloon.width + static_cast<int>(std::lround(right_border / 2.0f)),
            buyer.y + buyer_width / 2 - balloon.height};
}

void set_buyer_balloon_shower(BuyerBalloonShower s) { shower() = std::move(s); }

void show_buyer_balloon(BuyerBalloon& balloon, kit::Control& buyer)
{
    if (shower()) {
        shower()(balloon, buyer);
        return;
    }
    balloon.size = {balloon.picture ? balloon.picture->GetWidth() : 0,
                    balloon.picture ? balloon.picture->GetHeight() : 0};
    balloon.position = place_balloon(buyer.get_absolute_position(), buyer.get_dimensions().width, balloon.size, 0.0f);
}

}  // namespace velto::petalines
