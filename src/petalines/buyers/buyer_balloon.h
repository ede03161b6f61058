#pragma once
// A buyer's speech balloon: a picture above every screen beside the buyer, clickable or not. The
// GUI layer shows it through a shower (a framed tooltip "root/tooltips/buyer_baloon" around the
// picture, added to the widget manager, with an input handler over it when it is clickable); it
// places it with place_balloon once it knows the frame's size. Without a shower the balloon is
// not shown and keeps the picture's size.
#include "kit/graphics/image.h"
#include "velto/kit/gui/control.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace velto::petalines {

struct BuyerBalloon {
    Kit::ImagePtr picture;
    // Empty for a balloon that takes no clicks.
    boost::function<void()> on_click;
    // Absolute position and size of the whole balloon.
    math::Point2<int> position;
    math::Dimensions2<int> size;
    // What the shower made; dropping it takes the balloon off the screen.
    boost::shared_ptr<void> shown;

    bool is_clickable() const { return static_cast<bool>(on_click); }
    // A select press on the balloon.
    void click() const
    {
        if (on_click)
            on_click();
    }
};

// Left of the buyer, its bottom at half the buyer's width below the buyer's top (integer
// halves), overlapping the buyer by half the frame's right border.
math::Point2<int> place_balloon(const math::Point2<int>& buyer, int buyer_width, const math::Dimensions2<int>& balloon,
                                float right_border);

using BuyerBalloonShower = boost::function<void(BuyerBalloon& balloon, kit::Control& buyer)>;
void set_buyer_balloon_shower(BuyerBalloonShower shower);
// Shows and places the balloon.
void show_buyer_balloon(BuyerBalloon& balloon, kit::Control& buyer);

}  // namespace velto::petalines
