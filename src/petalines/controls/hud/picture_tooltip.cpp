/*
 * Builds a tooltip that holds a picture and a wrapped block of text, and rebuilds that content
 * whenever keep_beside_board reports the room it has. picture_content makes a text spot of the
 * given wrap width in the skin's tooltip font and joins it to the picture with a gap of 5. With a
 * width of 0 the text sits beside the picture, wrapped at 200 pixels. With any other width the
 * text goes below the picture, wrapped at that width less the frame's left and right padding.
 */
#include "petalines/controls/hud/picture_tooltip.h"

#include "petalines/controls/hud/beside_board.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/make_shared.hpp>

namespace velto::petalines::hud {

namespace {

constexpr int text_width = 200;

boost::shared_ptr<ImageWithTextControl> picture_content(const Kit::ImagePtr& picture, float scale,
                                                        const std::wstring& text, int width,
                                                        ImageWithTextControl::TextPlace place)
{
    auto spot = boost::make_shared<kit::TextSpot>();
    spot->set_dimensions({width, 0});
    if (kit::Skin* skin = kit::skin())
        spot->set_font(skin->find_font("root/tooltips/tooltip/font"));
    spot->set_text(text);
    return boost::make_shared<ImageWithTextControl>(picture, scale, spot, 5, place);
}

}  // namespace

TooltipPtr make_picture_tooltip(kit::Control& owner, const Kit::ImagePtr& picture, float scale,
                                const std::wstring& text)
{
    using Place = ImageWithTextControl::TextPlace;
    const TooltipPtr tooltip = make_content_tooltip("root/tooltips/tooltip",
                                                    picture_content(picture, scale, text, text_width, Place::beside));
    // The lambda captures the picture, scale and text by value, so it can rebuild the content long
    // after make_picture_tooltip has returned.
    keep_beside_board(tooltip, owner, [picture, scale, text](kit::Tooltip& shown, int width) {
        // Example: a width of 300 with 10 pixels of padding on each side wraps the text at 280,
        // below the picture.
        if (width == 0)
            shown.set_target(picture_content(picture, scale, text, text_width, Place::beside));
        else
            shown.set_target(picture_content(
                picture, scale, text, width - shown.get_padding_left() - shown.get_padding_right(), Place::below));
    });
    return tooltip;
}

}  // namespace velto::petalines::hud
