#include "petalines/controls/hud/picture_tooltip.h"

#include "petalines/controls/hud/image_with_text_control.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <boost/make_shared.hpp>

namespace velto::petalines::hud {

TooltipPtr make_picture_tooltip(const Kit::ImagePtr& picture, float scale, const std::wstring& text)
{
    auto spot = boost::make_shared<kit::TextSpot>();
    spot->set_dimensions({200, 0});
    if (kit::Skin* skin = kit::skin())
        spot->set_font(skin->find_font("root/tooltips/tooltip/font"));
    spot->set_text(text);
    return make_content_tooltip("root/tooltips/tooltip",
                                boost::make_shared<ImageWithTextControl>(picture, scale, spot, 5));
}

}  // namespace velto::petalines::hud
