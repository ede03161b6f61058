/*
 * Lays out a portrait and a text spot side by side once, in the constructor. on_draw then paints
 * both at the positions fixed there.
 */
#include "petalines/tutorial/detail/portrait_text_control.h"

#include "kit/graphics/graphics.h"

#include <algorithm>

namespace velto::petalines::detail {

PortraitTextControl::PortraitTextControl(const Kit::ImagePtr& portrait,
                                         const boost::shared_ptr<velto::kit::TextSpot>& text, int gap)
    : portrait_(portrait), text_(text)
{
    const int image_width = portrait_ ? portrait_->GetWidth() : 0;
    const int image_height = portrait_ ? portrait_->GetHeight() : 0;
    const int text_width = text_->get_dimensions().width;
    const int text_height = text_->get_text_block_size().height;
    // Example: a portrait 64 pixels tall and text 40 tall give height 64, portrait y 0 and text y
    // 12. A null portrait counts as 0 by 0, so the text starts at x = gap.
    const int height = std::max(image_height, text_height);
    portrait_position_ = {0, (height - image_height) / 2};
    text_->set_position({image_width + gap, (height - text_height) / 2});
    text_->set_dimensions({text_width, text_height});
    set_dimensions({image_width + gap + text_width, height});
}

PortraitTextControl::~PortraitTextControl() = default;

void PortraitTextControl::on_draw(Kit::Graphics* g)
{
    if (portrait_)
        g->DrawImage(portrait_.get(), portrait_position_.x, portrait_position_.y);
    text_->draw(g);
}

}  // namespace velto::petalines::detail
