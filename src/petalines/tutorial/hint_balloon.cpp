/*
 * Places and draws the tutorial's hint balloons. The content builders make a portrait with text in
 * the tooltip font, optionally adding a dagger button. HintBalloon wraps the content in a tooltip
 * frame, flips the frame to fit and positions it against a point. balloon_position turns the final
 * frame into a top-left corner, so the constructor must lay the tooltip out before reading its
 * size and borders. The drawing helpers paint images and veils at partial alpha.
 */
#include "petalines/tutorial/hint_balloon.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/screens/effects/screen_image.h"
#include "petalines/tutorial/tutorial_session.h"
#include "petalines/users/user.h"
#include "velto/kit/config/app_values.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

namespace {

// Half a border, rounded to the nearest whole pixel: a border of 21 gives 11.
int half_rounded(float border) { return static_cast<int>(border * 0.5f + 0.5f); }

}  // namespace

void record_tutorial_key(TutorialSession& session, const char* key)
{
    // Without a current user, the key is not recorded.
    if (User* user = session.current_user())
        user->flags.insert(key);
}

math::Point2<int> balloon_position(BalloonPlacement placement, const BalloonFrame& frame,
                                   const math::Point2<int>& point)
{
    const int w = frame.size.width, h = frame.size.height;
    // A vertically flipped frame cannot take the first lesson's placement; in that case this
    // throws a string literal.
    if (frame.flip_vertical && placement == BalloonPlacement::first_lesson)
        throw "Cant place tutorial baloon";
    // Unflipped, the balloon sits above the point; flipped vertically, its top edge is at the
    // point.
    const int y = frame.flip_vertical ? point.y : point.y - h;
    if (frame.flip_horizontal) {
        if (placement == BalloonPlacement::first_lesson)
            return {static_cast<int>(static_cast<float>(point.x) - frame.border_left * 0.5f + 0.5f), y};
        return {point.x - half_rounded(frame.border_left), y};
    }
    if (frame.flip_vertical && placement == BalloonPlacement::simple_hint)
        return {point.x + static_cast<int>(frame.border_right + 0.5f) / 2 - w, y};
    return {point.x + half_rounded(frame.border_right) - w, y};
}

boost::shared_ptr<velto::kit::Control> make_balloon_content(const Kit::ImagePtr& portrait, const std::wstring& text)
{
    auto spot = boost::make_shared<velto::kit::TextSpot>();
    spot->set_dimensions({200, 0});
    spot->set_font(velto::kit::skin()->font("root/tooltips/tooltip/font"));
    spot->set_text(text);
    return boost::make_shared<ImageWithTextControl>(portrait, 1.0f, spot, 5);
}

Kit::ImagePtr balloon_portrait() { return velto::kit::skin()->image("root/start_location/grandma"); }

LessonBalloonContent make_lesson_balloon_content(const Kit::ImagePtr& portrait, const std::wstring& text)
{
    LessonBalloonContent made;
    made.content = make_balloon_content(portrait, text);
    velto::kit::Control& content = *made.content;
    // The dagger is a child of the content, but the returned struct's unique pointer owns it.
    made.dagger = std::make_unique<velto::kit::ImagePushButton>(&content, "root/dagger",
                                                                velto::kit::lang_property_manager_id);
    velto::kit::ImagePushButton& dagger = *made.dagger;
    if (const auto& image = dagger.get_normal_image())
        dagger.set_dimensions({image->GetWidth(), image->GetHeight()});
    const int dagger_width = dagger.get_dimensions().width;
    // Example: content 260 wide and a dagger 16 wide give a width of 281, and the dagger lands at
    // x 265, y 0.
    content.set_dimensions({content.get_dimensions().width + dagger_width + 5, content.get_dimensions().height});
    dagger.set_position({content.get_dimensions().width - dagger_width, 0});
    return made;
}

HintBalloon::HintBalloon(Kit::KitAppBase* app, const boost::shared_ptr<velto::kit::Control>& content,
                         const math::Point2<int>& point, bool flip_horizontal, bool flip_vertical, bool auto_flip,
                         BalloonPlacement placement)
    : app_(app),
      content_(content),
      tooltip_(std::make_unique<velto::kit::Tooltip>("root/tooltips/baloon", velto::kit::common_property_manager_id))
{
    velto::kit::Tooltip& balloon = *tooltip_;
    if (flip_horizontal)
        balloon.flip_horizontal();
    if (flip_vertical)
        balloon.flip_vertical();
    balloon.set_target(content_);
    balloon.layout();
    // Auto flipping applies only when the caller asked for no flip. Each side flips when the point
    // is closer to the left or top edge than the laid-out frame's width or height plus one.
    if (auto_flip && !flip_horizontal && !flip_vertical) {
        const math::Dimensions2<int> size = balloon.get_dimensions();
        if (point.x - size.width < 1)
            balloon.flip_horizontal();
        if (point.y - size.height < 1)
            balloon.flip_vertical();
        // Re-targeting and laying out again gives the flipped frame's own size and borders.
        balloon.set_target(content_);
        balloon.layout();
    }
    // The frame is read after any flip, so the position follows the final orientation.
    const BalloonFrame frame{balloon.is_flipped_horizontal(), balloon.is_flipped_vertical(), balloon.get_dimensions(),
                             balloon.get_border_left(), balloon.get_border_right()};
    balloon.set_position(balloon_position(placement, frame, point));
    // Without an app or a widget manager, the balloon is positioned but never added.
    if (app_ && app_->mWidgetManager)
        app_->mWidgetManager->AddWidget(static_cast<Kit::Widget*>(balloon.get_widget()));
}

HintBalloon::~HintBalloon()
{
    // The content's handlers go first (their owners release them), then the frame leaves the
    // widget manager.
    tooltip_->detach();
}

void draw_image_with_alpha(Kit::Graphics* g, Kit::Image* image, int x, int y, float alpha)
{
    // The colour and colorize state are saved and restored, so the caller's later drawing is
    // unaffected.
    const Kit::Color saved_color = g->GetColor();
    const bool saved_colorize = g->GetColorizeImages();
    // Example: alpha 0.5 gives a colour alpha of 128.
    g->SetColor(Kit::Color(255, 255, 255, static_cast<int>(alpha * 255 + 0.5f)));
    g->SetColorizeImages(true);
    g->DrawImage(image, x, y);
    g->SetColorizeImages(saved_colorize);
    g->SetColor(saved_color);
}

void draw_fader(Kit::Graphics* g, Kit::Image* fader, float alpha)
{
    // A null image or non-positive alpha draws nothing; an alpha of 1 or more draws the image
    // without colorizing.
    if (!fader || alpha <= 0)
        return;
    if (alpha >= 1)
        g->DrawImage(fader, 0, 0);
    else
        draw_image_with_alpha(g, fader, 0, 0, alpha);
}

float hint_step(const Kit::KitAppBase* app)
{
    const float step = frame_seconds(app);
    // Falls back to the app's dt when the frame time is zero or negative.
    return step > 0 ? step : velto::kit::app_dt();
}

}  // namespace velto::petalines
