/*
 * Shows a buyer's balloon through a replaceable shower: show_buyer_balloon calls the shower set by
 * set_buyer_balloon_shower, or show_framed_buyer_balloon when that shower is empty. The default
 * wraps the picture in a tooltip frame and lays the frame out to learn its size. It then places
 * the frame with place_balloon and adds it to the application's widget manager. The pieces live in
 * a ShownBalloon kept in the balloon's shown field, so resetting that field takes them all down.
 */
#include "petalines/buyers/buyer_balloon.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/buyers/baloon_input_handler.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/spots/static_image.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace velto::petalines {

namespace {

// A function-local static built on first use, so set_buyer_balloon_shower and show_buyer_balloon
// share one shower whatever the order of static initialization.
BuyerBalloonShower& shower()
{
    static BuyerBalloonShower instance;
    return instance;
}

// What the default shower puts on the screen; the balloon's `shown` holds it.
struct ShownBalloon {
    ~ShownBalloon()
    {
        // The handler lies above the frame: it goes first. The frame leaves the widget manager
        // as it is destroyed.
        input.reset();
        frame.reset();
    }

    boost::shared_ptr<kit::StaticImage> content;
    std::unique_ptr<kit::Tooltip> frame;
    std::unique_ptr<BaloonInputHandler> input;
};

Kit::WidgetManager* application_widgets()
{
    // Null when there is no application instance; the frame is then laid out and placed but never
    // added to any widget manager.
    return Kit::kit_app_instance ? Kit::kit_app_instance->mWidgetManager : nullptr;
}

}  // namespace

void show_framed_buyer_balloon(BuyerBalloon& balloon, kit::Control& buyer)
{
    // Any earlier showing of this balloon is dropped first, so one balloon is never on the screen
    // twice.
    balloon.shown.reset();
    auto shown = boost::make_shared<ShownBalloon>();
    shown->content = boost::make_shared<kit::StaticImage>(std::string(), kit::lang_property_manager_id);
    // A memory image goes into the content as it is; any other picture only lends its size, so the
    // frame is still laid out to the picture's dimensions.
    if (const auto picture = boost::dynamic_pointer_cast<Kit::MemoryImage>(balloon.picture))
        shown->content->set_image(picture);
    else if (balloon.picture)
        shown->content->set_dimensions({balloon.picture->GetWidth(), balloon.picture->GetHeight()});
    shown->frame = std::make_unique<kit::Tooltip>(buyer_balloon_style, shown->content, kit::common_property_manager_id);
    kit::Tooltip& frame = *shown->frame;
    // Layout has to run before the size and right border are read, since place_balloon needs both.
    frame.layout();
    balloon.size = frame.get_dimensions();
    balloon.position = place_balloon(buyer.get_absolute_position(), buyer.get_dimensions().width, balloon.size,
                                     frame.get_border_right());
    frame.set_position(balloon.position);
    Kit::WidgetManager* widgets = application_widgets();
    if (widgets)
        widgets->AddWidget(static_cast<Kit::Widget*>(frame.get_widget()));
    if (balloon.is_clickable()) {
        // A click may take the balloon down, and this handler with it: the call runs on copies.
        shown->input = std::make_unique<BaloonInputHandler>(
            frame,
            [&balloon] {
                const boost::function<void()> click = balloon.on_click;
                if (click)
                    click();
            },
            widgets);
    }
    balloon.shown = shown;
}

math::Point2<int> place_balloon(const math::Point2<int>& buyer, int buyer_width, const math::Dimensions2<int>& balloon,
                                float right_border)
{
    // E.g. a buyer at (500, 200), 80 wide, with a 120 x 60 balloon and right border 10: x = 500 -
    // 120 + 5 = 385, y = 200 + 40 - 60 = 180.
    return {buyer.x - balloon.width + static_cast<int>(std::lround(right_border / 2.0f)),
            buyer.y + buyer_width / 2 - balloon.height};
}

void set_buyer_balloon_shower(BuyerBalloonShower s) { shower() = std::move(s); }

void show_buyer_balloon(BuyerBalloon& balloon, kit::Control& buyer)
{
    // Checked on every call, so a shower set or cleared later applies from the next balloon on.
    if (shower())
        shower()(balloon, buyer);
    else
        show_framed_buyer_balloon(balloon, buyer);
}

}  // namespace velto::petalines
