#pragma once
// The one-time hints of a level: what a hint balloon shows, and the session that knows the current
// user and makes the tutorial screens. A hint is shown once per user: its flag name joins the
// user's flags when the user closes its screen.
#include "kit/graphics/image.h"
#include "petalines/board/cell.h"
#include "velto/math/point2.h"
#include "velto/placeholders.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace velto::kit {
class Control;
}

namespace velto::screens {
class Screen;
}

namespace velto::petalines {

struct User;

using ScreenPtr = boost::shared_ptr<velto::screens::Screen>;

// A hint over the darkened game screen: the fader's holes, the balloon's text and where it
// points, and the user flag that remembers it.
struct HintRequest {
    std::string flag;
    // The skin text, its placeholders replaced.
    std::string text_path;
    WPlaceholderMap placeholders;
    math::Point2<int> point;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    // Holes where the balloon control is opaque at its absolute position, and where the buyer's
    // picture is at its position.
    kit::Control* balloon_control = nullptr;
    Kit::ImagePtr picture;
    math::Point2<int> picture_position;
    // Holes at these cells.
    CellList cells;
    // A hole shaped by this skin image at this point.
    std::string hole_image;
    math::Point2<int> hole_position;

    bool operator==(const HintRequest&) const = default;
};

// The game session as the hints see it.
class HintSession {
public:
    virtual ~HintSession() = default;
    virtual const User& current_user() = 0;
    // The first tutorial and the tutorial of the bouquet buyers' orders.
    virtual ScreenPtr make_first_tutorial() = 0;
    virtual ScreenPtr make_bouquets_tutorial() = 0;
    virtual ScreenPtr make_hint_screen(const HintRequest& hint) = 0;
};

}  // namespace velto::petalines
