#pragma once
// A buyer's speech balloon: a picture above every screen beside the buyer, clickable or not. A
// shower puts it on the screen: by default a framed tooltip "root/tooltips/buyer_baloon" around
// the picture, added to the application's widget manager, with an input handler over it when it
// is clickable, placed with place_balloon once the frame's size is known. Tests may set a shower
// of their own.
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

inline constexpr const char* buyer_balloon_style = "root/tooltips/buyer_baloon";

// The default shower: the picture in a framed tooltip of the style, sized and placed beside the
// buyer, in the application's widget manager when there is one, clickable through a
// BaloonInputHandler when the balloon is. Dropping `shown` takes all of it off the screen.
void show_framed_buyer_balloon(BuyerBalloon& balloon, kit::Control& buyer);

using BuyerBalloonShower = boost::function<void(BuyerBalloon& balloon, kit::Control& buyer)>;
// An empty shower restores the default.
void set_buyer_balloon_shower(BuyerBalloonShower shower);
// Shows and places the balloon.
void show_buyer_balloon(BuyerBalloon& balloon, kit::Control& buyer);

}  // namespace velto::petalines
