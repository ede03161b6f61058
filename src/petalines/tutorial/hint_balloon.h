#pragma once
// The speech balloon of the hint screens: grandma's portrait with the hint text beside it in a
// framed tooltip that lives in the application's widget manager, above every screen, placed
// against the point it speaks about. The screens differ only in how a balloon flipped top to
// bottom finds its x, and the first-level lesson has no such balloon at all.
#include "kit/graphics/image.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kit {
class KitAppBase;
}

namespace velto::kit {
class Control;
class Tooltip;
}  // namespace velto::kit

namespace velto::petalines {

enum class BalloonPlacement {
    simple_hint,      // flipped vertically: x by half of the rounded right border, cut toward zero
    bouquets_lesson,  // flipped vertically: x as unflipped
    first_lesson,     // never flipped vertically
};

struct BalloonFrame {
    bool flip_horizontal = false;
    bool flip_vertical = false;
    math::Dimensions2<int> size;
    float border_left = 0;
    float border_right = 0;
};

// Top-left of the balloon: above the point unless flipped vertically (then hanging below it),
// left of the point unless flipped horizontally. The first lesson throws "Cant place tutorial
// baloon" for a vertically flipped frame.
math::Point2<int> balloon_position(BalloonPlacement placement, const BalloonFrame& frame,
                                   const math::Point2<int>& point);

// The portrait at the left and the text (wrapped at 200 pixels, skin font
// "root/tooltips/tooltip/font") 5 pixels to its right, centred vertically on each other.
boost::shared_ptr<velto::kit::Control> make_balloon_content(const Kit::ImagePtr& portrait, const std::wstring& text);

// The skin image "root/start_location/grandma".
Kit::ImagePtr balloon_portrait();

// The first lesson's balloon content: the portrait and the text with the dagger button (skin
// "root/dagger", as large as its image) at the top right, the content widened by the dagger and 5
// pixels. The dagger is a child of the content and goes first.
struct LessonBalloonContent {
    boost::shared_ptr<velto::kit::Control> content;
    std::unique_ptr<velto::kit::ImagePushButton> dagger;
};
LessonBalloonContent make_lesson_balloon_content(const Kit::ImagePtr& portrait, const std::wstring& text);

// A balloon shown in the application's widget manager until it is destroyed.
class HintBalloon {
public:
    // The frame "root/tooltips/baloon" around the content, flipped as asked; with auto_flip and
    // no flip asked, it turns away from the left and top edges it would cross (simple hints).
    HintBalloon(Kit::KitAppBase* app, const boost::shared_ptr<velto::kit::Control>& content,
                const math::Point2<int>& point, bool flip_horizontal, bool flip_vertical, bool auto_flip,
                BalloonPlacement placement);
    ~HintBalloon();
    HintBalloon(const HintBalloon&) = delete;
    HintBalloon& operator=(const HintBalloon&) = delete;

    velto::kit::Tooltip& tooltip() const { return *tooltip_; }
    velto::kit::Control& content() const { return *content_; }

private:
    Kit::KitAppBase* app_;
    boost::shared_ptr<velto::kit::Control> content_;
    std::unique_ptr<velto::kit::Tooltip> tooltip_;
};

// Draws the image modulated by the alpha (0 .. 1, rounded to 0 .. 255).
void draw_image_with_alpha(Kit::Graphics* g, Kit::Image* image, int x, int y, float alpha);

// Draws the veil at (0, 0): whole when alpha is 1, modulated by the alpha between 0 and 1,
// nothing at 0.
void draw_fader(Kit::Graphics* g, Kit::Image* fader, float alpha);

// The hint screens' fixed step: the application's frame time in seconds, or "app/@dt" when that
// is 0.
float hint_step(const Kit::KitAppBase* app);

}  // namespace velto::petalines
