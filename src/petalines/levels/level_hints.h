#pragma once
// The one-time hints of a level: what a hint balloon shows, and the session that knows the current
// user and makes the tutorial screens. A hint is shown once per user: its flag name joins the
// user's flags when the user closes its screen.
#include "kit/graphics/image.h"
#include "petalines/cells/cell.h"
#include "velto/math/point2.h"
#include "velto/text/placeholders.h"

#include <boost/function.hpp>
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

// A hole in a hint's fader shaped by a skin image, or by a control as it draws itself, at a point
// of the screen.
struct HintHole {
    std::string image_path;
    kit::Control* control = nullptr;
    math::Point2<int> position;

    bool operator==(const HintHole&) const = default;
};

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
    // More holes, cut after the others in this order.
    std::vector<HintHole> holes;

    bool operator==(const HintRequest&) const = default;
};

// A lesson or hint screen a level laid over its game screen. It may hold parts of the level (the
// board's control, views and skin), a place in the game's listener list, the game's suspension
// and its saving switch, so the game screen ends it as the level's play ends, before the level
// goes, whether or not it is still on the stack.
class LevelHintScreen {
public:
    virtual ~LevelHintScreen() = default;
    // Lets go of the level and the game: hides its balloon and veil, lifts the suspension it set
    // and allows saving again. It does nothing more until it is popped.
    virtual void end_with_level() = 0;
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
    // The shop over the game in hand.
    virtual ScreenPtr make_shop_screen() = 0;
};

// A pause of play a level asks for: the screen shown over the level, and what runs once it has
// closed. Empty when the level wants none.
struct InactiveModeRequest {
    ScreenPtr screen;
    boost::function<void()> on_finished;

    explicit operator bool() const { return screen != nullptr; }
};

}  // namespace velto::petalines
