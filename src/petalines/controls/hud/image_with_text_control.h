#pragma once
// A picture with a block of text to its right, the content of the rich tooltips: the smaller of
// the two is centred vertically on the larger, and the control takes the size of both and the
// gap between them. A tooltip that must stay narrow puts the text below the picture instead, the
// narrower of the two centred horizontally. It takes no input.
#include "kit/graphics/image.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/basic_spot.h"
#include "velto/kit/gui/spots/image_spot.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace velto::petalines {

class ImageWithTextControl : public kit::Control {
public:
    enum class TextPlace { beside, below };

    struct Content {
        Kit::ImagePtr image;
        float scale = 1.0f;
        boost::shared_ptr<kit::BasicSpot> text;
        std::int32_t gap = 0;
        TextPlace text_place = TextPlace::beside;
    };

    explicit ImageWithTextControl(const Content& content);
    // Also keeps a reference to the image.
    ImageWithTextControl(const Kit::ImagePtr& image, float scale, const boost::shared_ptr<kit::BasicSpot>& text,
                         std::int32_t gap, TextPlace text_place = TextPlace::beside);
    ~ImageWithTextControl() override;

    const kit::ImageSpot& image_spot() const { return image_; }
    const kit::BasicSpot& text_spot() const { return *text_; }

    void on_draw(Kit::Graphics* g) override;

private:
    void layout_(const Kit::ImagePtr& image, float scale, std::int32_t gap, TextPlace text_place);

    kit::ImageSpot image_;
    boost::shared_ptr<kit::BasicSpot> text_;
    Kit::ImagePtr kept_image_;
};

}  // namespace velto::petalines
