// The picture-and-text content of rich tooltips: the smaller part centred on the larger, the text
// after the scaled picture and the gap, the control as large as both.
#include "petalines/controls/hud/image_with_text_control.h"

#include "kit/graphics/memory_image.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using velto::math::Dimensions2;
using velto::math::Point2;
using velto::petalines::ImageWithTextControl;

Kit::ImagePtr image_of(int width, int height)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(width, height);
    return image;
}

TEST(ImageWithTextControl, CentresTheSmallerPartOnTheLargerOne)
{
    struct Case {
        Dimensions2<int> image;
        float scale;
        Dimensions2<int> text;
        int gap;
        Point2<int> image_at, text_at;
        Dimensions2<int> size;
    };
    const Case cases[] = {
        // A short picture beside a tall text.
        {{100, 40}, 0.75f, {200, 60}, 5, {0, 15}, {80, 0}, {280, 60}},
        // A tall picture beside one line: the text moves down.
        {{30, 50}, 1.0f, {120, 10}, 5, {0, 0}, {35, 20}, {155, 50}},
        // Rounding of the scaled size: 21 x 0.5 + 0.5 = 11.
        {{21, 21}, 0.5f, {10, 11}, 0, {0, 0}, {11, 0}, {21, 11}},
    };
    for (const Case& c : cases) {
        auto text = boost::make_shared<velto::kit::BasicSpot>();
        text->set_dimensions(c.text);
        const ImageWithTextControl control(
            ImageWithTextControl::Content{image_of(c.image.width, c.image.height), c.scale, text, c.gap});
        EXPECT_EQ(control.image_spot().get_position(), c.image_at) << c.image.width;
        EXPECT_EQ(control.image_spot().get_dimensions(), c.image) << "the spot keeps the unscaled size";
        EXPECT_EQ(control.text_spot().get_position(), c.text_at) << c.image.width;
        EXPECT_EQ(control.get_dimensions(), c.size) << c.image.width;
    }
}

}  // namespace
