// The picture-and-text content of rich tooltips: the smaller part centred on the larger, the text
// after the scaled picture and the gap (or below them), the control as large as both.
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
        ImageWithTextControl::TextPlace text_place;
        Point2<int> image_at, text_at;
        Dimensions2<int> size;
    };
    constexpr auto beside = ImageWithTextControl::TextPlace::beside;
    constexpr auto below = ImageWithTextControl::TextPlace::below;
    const Case cases[] = {
        // A short picture beside a tall text.
        {{100, 40}, 0.75f, {200, 60}, 5, beside, {0, 15}, {80, 0}, {280, 60}},
        // A tall picture beside one line: the text moves down.
        {{30, 50}, 1.0f, {120, 10}, 5, beside, {0, 0}, {35, 20}, {155, 50}},
        // Rounding of the scaled size: 21 x 0.5 + 0.5 = 11.
        {{21, 21}, 0.5f, {10, 11}, 0, beside, {0, 0}, {11, 0}, {21, 11}},
        // A narrow picture above a wide text: the picture moves right, the text under the gap.
        {{100, 40}, 0.75f, {200, 60}, 5, below, {62, 0}, {0, 35}, {200, 95}},
        // A wide picture above a narrow text: the text moves right (an odd remainder rounds down).
        {{80, 93}, 0.85f, {55, 20}, 5, below, {0, 0}, {6, 84}, {68, 104}},
    };
    for (const Case& c : cases) {
        auto text = boost::make_shared<velto::kit::BasicSpot>();
        text->set_dimensions(c.text);
        const ImageWithTextControl control(
            ImageWithTextControl::Content{image_of(c.image.width, c.image.height), c.scale, text, c.gap, c.text_place});
        EXPECT_EQ(control.image_spot().get_position(), c.image_at) << c.image.width;
        EXPECT_EQ(control.image_spot().get_dimensions(), c.image) << "the spot keeps the unscaled size";
        EXPECT_EQ(control.text_spot().get_position(), c.text_at) << c.image.width;
        EXPECT_EQ(control.get_dimensions(), c.size) << c.image.width;
    }
}

}  // namespace
