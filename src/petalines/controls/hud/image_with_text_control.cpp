/*
 * Lays out an image and a text spot once, at construction, then draws the image before the text.
 * layout_ sets the image's scale, fits a TextSpot block to its lines, places the two side by side
 * or stacked, and sizes the control to their union. Nothing here lays them out again later.
 */
#include "petalines/controls/hud/image_with_text_control.h"

#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <algorithm>

namespace velto::petalines {

ImageWithTextControl::ImageWithTextControl(const Content& content) : text_(content.text)
{
    layout_(content.image, content.scale, content.gap, content.text_place);
}

ImageWithTextControl::ImageWithTextControl(const Kit::ImagePtr& image, float scale,
                                           const boost::shared_ptr<kit::BasicSpot>& text, std::int32_t gap,
                                           TextPlace text_place)
    : text_(text), kept_image_(image)
{
    layout_(image, scale, gap, text_place);
}

ImageWithTextControl::~ImageWithTextControl() = default;

void ImageWithTextControl::layout_(const Kit::ImagePtr& image, float scale, std::int32_t gap, TextPlace text_place)
{
    image_.set_image(boost::dynamic_pointer_cast<Kit::MemoryImage>(image));
    image_.set_scale(scale);
    // A null image lays out as 0 x 0, so the text stands alone after the gap.
    const int width = image ? image->GetWidth() : 0, height = image ? image->GetHeight() : 0;
    image_.set_dimensions({width, height});

    // A block of text takes the height its lines need at its width.
    if (auto* block = dynamic_cast<kit::TextSpot*>(text_.get()))
        block->fit_to_text();
    const math::Dimensions2<int> text_size = text_->get_dimensions();
    // The scaled size is rounded to the nearest pixel: 101 wide at scale 0.5 gives 50.5 + 0.5,
    // which truncates to 51.
    const int iw = static_cast<int>(static_cast<float>(width) * scale + 0.5f);
    const int ih = static_cast<int>(static_cast<float>(height) * scale + 0.5f);
    if (text_place == TextPlace::below) {
        const int both = std::max(iw, text_size.width);
        // For example, an image 40 wide over a text 100 wide starts at x 30, and the text starts
        // at x 0.
        image_.set_position({(both - iw) / 2, 0});
        text_->set_position({(both - text_size.width) / 2, ih + gap});
        set_dimensions({both, ih + gap + text_size.height});
        return;
    }
    int image_y = 0, text_y = 0;
    // With an image 40 high and a text 20 high, text_y is 10. With a text 60 high, image_y is 10
    // instead.
    if (text_size.height < ih)
        text_y = (ih - text_size.height) / 2;
    else
        image_y = (text_size.height - ih) / 2;
    image_.set_position({0, image_y});
    text_->set_position({iw + gap, text_y});
    set_dimensions({iw + gap + text_size.width, std::max(ih, text_size.height)});
}

void ImageWithTextControl::on_draw(Kit::Graphics* g)
{
    image_.draw(g);
    text_->draw(g);
}

}  // namespace velto::petalines
