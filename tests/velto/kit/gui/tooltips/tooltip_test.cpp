/*
 * Tests of the tooltip's sizing from its skin properties, its flipping and placement, its framed
 * drawing, and the text tooltip's text, wrapping, extra paddings and clicks. Tests that want
 * properties build a TooltipSkins from XML before making the tooltip under the path in tip;
 * tooltips under "root/nowhere" read nothing and have no frame. Sizes follow one rule throughout:
 * content plus paddings, at least the border sums. Text tooltips use a real system font, so their
 * sizes are compared with each other rather than with fixed numbers.
 */
#include "velto/kit/gui/tooltips/tooltip.h"

#include "kit/graphics/graphics.h"
#include "kit/text/sys_font.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/keyboard_events.h"
#include "velto/kit/gui/screen_image_utils.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"
#include "velto/kit/gui/tooltips/tooltip_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::kit;
using tooltip_test::TooltipSkins;
using velto::math::Dimensions2;
using velto::math::Point2;

// The path of the tip element that tip_properties builds, so every skin edit and lookup names the
// same element.
const std::string tip = "root/tips/tip";

// For example sides("border", 8) gives <border left="8" top="8" right="8" bottom="8"/>.
std::string sides(const std::string& element, int value)
{
    const std::string v = std::to_string(value);
    return "<" + element + " left=\"" + v + "\" top=\"" + v + "\" right=\"" + v + "\" bottom=\"" + v + "\"/>";
}

// Wraps the given elements in root/tips/tip, so they sit under the path held in tip.
std::string tip_properties(const std::string& inner) { return "<root><tips><tip>" + inner + "</tip></tips></root>"; }

boost::shared_ptr<Control> content_of(Dimensions2<int> size)
{
    auto content = boost::make_shared<Control>();
    content->set_dimensions(size);
    return content;
}

// A real 12-point Arial, so a text gets a size above zero; exact pixel sizes depend on the
// system's font.
boost::shared_ptr<Kit::Font> test_font() { return boost::make_shared<Kit::SysFont>("Arial", 12); }

TEST(Tooltip, PaddingsDefaultToTheBordersAndFrameTheContent)
{
    TooltipSkins skins(tip_properties(sides("border", 8)));
    Tooltip tooltip(tip, content_of({100, 20}), common_property_manager_id);
    EXPECT_EQ(tooltip.get_padding_left(), 8);
    EXPECT_EQ(tooltip.get_padding_bottom(), 8);
    EXPECT_FLOAT_EQ(tooltip.get_border_top(), 8.0f);
    // With no padding element the paddings take the borders: 100 + 8 + 8 = 116 wide and 20 + 8 + 8
    // = 36 high.
    EXPECT_EQ(tooltip.get_dimensions(), (Dimensions2<int>{116, 36}));
    EXPECT_EQ(tooltip.get_target()->get_position(), (Point2<int>{8, 8}));
    EXPECT_EQ(tooltip.get_padded_content_size(), (Dimensions2<int>{116, 36}));
    EXPECT_TRUE(tooltip.has_frame());
    EXPECT_TRUE(tooltip.get_widget()->mHasAlpha);
}

TEST(Tooltip, TheBorderSumsAreTheLeastSize)
{
    TooltipSkins skins(tip_properties(sides("border", 10) + sides("padding", 0)));
    Tooltip tooltip(tip, content_of({5, 5}), common_property_manager_id);
    EXPECT_EQ(tooltip.get_padding_left(), 0);
    // The borders sum to 20 on each axis, more than the content of 5 plus paddings of 0, so the
    // tooltip grows to 20×20 while the padded content stays 5×5.
    EXPECT_EQ(tooltip.get_dimensions(), (Dimensions2<int>{20, 20}));
    EXPECT_EQ(tooltip.get_padded_content_size(), (Dimensions2<int>{5, 5}));
}

TEST(Tooltip, WithoutPropertiesOrFrameEverythingIsZero)
{
    Tooltip tooltip("root/nowhere", content_of({7, 9}), common_property_manager_id);
    EXPECT_FALSE(tooltip.has_frame());
    EXPECT_EQ(tooltip.get_dimensions(), (Dimensions2<int>{7, 9}));
    // Without a frame nothing is laid out again at the draw, and nothing is drawn.
    tooltip.get_target()->set_position({3, 3});
    Kit::MemoryImage target;
    target.Create(7, 9);
    target.Clear();
    Kit::Graphics g(&target);
    tooltip.on_draw(&g);
    EXPECT_EQ(tooltip.get_target()->get_position(), (Point2<int>{3, 3}));
    // The cleared image still holds 0 in its first pixel, so on_draw painted nothing.
    EXPECT_EQ(target.GetBits()[0], 0u);
}

TEST(Tooltip, PlaceAtPutsThePointOnTheBottomEdgeOrTheTopWhenFlipped)
{
    struct Case {
        bool horizontal, vertical;
        Point2<int> expected;
    };
    // The content is 100×40 placed at (200, 300) with 20: unflipped, x = 200 − 100 + 20 = 120 and
    // y = 300 − 40 = 260, so the point is on the bottom edge 20 from the right; flipped sideways x
    // = 200 − 20 = 180; flipped upright y = 300, the point on the top edge.
    const Case cases[] = {
        {false, false, {120, 260}}, {true, false, {180, 260}}, {false, true, {120, 300}}, {true, true, {180, 300}}};
    for (const Case& c : cases) {
        Tooltip tooltip("root/nowhere", content_of({100, 40}), common_property_manager_id);
        if (c.horizontal)
            tooltip.flip_horizontal();
        if (c.vertical)
            tooltip.flip_vertical();
        tooltip.place_at({200, 300}, 20);
        EXPECT_EQ(tooltip.get_position(), c.expected) << c.horizontal << c.vertical;
    }
}

TEST(Tooltip, FlippingExchangesThePaddingsAndALaterEditLandsWhereThePaddingNowIs)
{
    TooltipSkins skins(
        tip_properties(sides("border", 10) + "<padding left=\"4\" top=\"5\" right=\"6\" bottom=\"7\"/>"));
    Tooltip tooltip(tip, content_of({10, 10}), common_property_manager_id);
    tooltip.flip_horizontal();
    EXPECT_TRUE(tooltip.is_flipped_horizontal());
    // The right padding of 6 now lies on the left, and the target starts at the new left padding
    // and the top one, (6, 5).
    EXPECT_EQ(tooltip.get_padding_left(), 6);
    EXPECT_EQ(tooltip.get_padding_right(), 4);
    EXPECT_EQ(tooltip.get_target()->get_position(), (Point2<int>{6, 5}));

    // Editing the skin's left padding while flipped changes the right padding, where that side now
    // lies; the left keeps 6.
    skins.edit(tip + "/padding", "left", "1");
    EXPECT_EQ(tooltip.get_padding_right(), 1);
    EXPECT_EQ(tooltip.get_padding_left(), 6);
    tooltip.flip_vertical();
    // After the vertical flip an edit of the skin's top lands on the bottom, and the top keeps the
    // former bottom of 7.
    skins.edit(tip + "/padding", "top", "2");
    EXPECT_EQ(tooltip.get_padding_bottom(), 2);
    EXPECT_EQ(tooltip.get_padding_top(), 7);
}

// The colour a pixel mostly is: 'r', 'g' or 'b' ('-' for none).
char dominant(std::uint32_t pixel)
{
    // Reads the pixel as 0xAARRGGBB; the thresholds of 200 and 50 let a blended edge still count
    // as its colour.
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (r > 200 && g < 50 && b < 50)
        return 'r';
    if (g > 200 && r < 50 && b < 50)
        return 'g';
    if (b > 200 && r < 50 && g < 50)
        return 'b';
    return '-';
}

TEST(Tooltip, TheFrameIsDrawnMirroredWhenFlipped)
{
    TooltipSkins skins(tip_properties(sides("border", 10)));
    Tooltip tooltip(tip, content_of({10, 10}), common_property_manager_id);
    // Content of 10 plus borders of 10 on each side gives 30 on each axis.
    ASSERT_EQ(tooltip.get_dimensions(), (Dimensions2<int>{30, 30}));
    // A row across the middle: the left border, the centre and the right border.
    const auto row = [&tooltip] {
        const boost::shared_ptr<Kit::MemoryImage> image = render_control(tooltip);
        // Row 15 of the 30-pixel-wide image; columns 3, 15 and 26 lie in the left border, the
        // centre and the right border.
        const std::uint32_t* bits = image->GetBits() + 15 * 30;
        return std::string{dominant(bits[3]), dominant(bits[15]), dominant(bits[26])};
    };
    EXPECT_EQ(row(), "rgb");
    tooltip.flip_horizontal();
    EXPECT_EQ(row(), "bgr");
    tooltip.flip_horizontal();
    tooltip.flip_vertical();  // a mirror about the horizontal axis keeps the columns
    EXPECT_EQ(row(), "rgb");
}

TEST(TextTooltip, TheTextComesFromTheSkinAKeyOrTheArgument)
{
    TooltipSkins skins("");
    // An empty argument takes the skin's text, a key found among the texts gives that text, and an
    // unknown key is shown as it stands.
    EXPECT_EQ(TextTooltip(tip, L"").get_text(), L"From the skin");
    EXPECT_EQ(TextTooltip(tip, L"root/msg").get_text(), L"A message");
    EXPECT_EQ(TextTooltip(tip, L"root/no_such_text").get_text(), L"root/no_such_text");
    auto created = TextTooltip::create(tip, test_font(), L"Plain");
    EXPECT_EQ(created->get_text(), L"Plain");
    created->set_text(L"Changed");
    EXPECT_EQ(created->get_text(), L"Changed");
}

TEST(TextTooltip, WithoutAFontTheTextIsEmptyAndTheTooltipAsLargeAsItsPaddings)
{
    TooltipSkins skins(tip_properties(sides("border", 3)));
    TextTooltip tooltip(tip, L"Some text");
    // Without a font the text has no size, so the tooltip is just the two borders of 3 on each
    // axis, 6×6.
    EXPECT_EQ(tooltip.get_target()->get_dimensions(), (Dimensions2<int>{0, 0}));
    EXPECT_EQ(tooltip.get_dimensions(), (Dimensions2<int>{6, 6}));
}

TEST(TextTooltip, TheTextWrapsAtAThirdOfTheApplicationUnlessAWidthIsGiven)
{
    TooltipSkins skins("");
    const std::wstring words = L"one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    TextTooltip tooltip(tip, test_font(), words);
    const auto text_size = [&tooltip](int wrap) {
        tooltip.set_wrap_width(wrap);
        return tooltip.get_target()->get_dimensions();
    };
    const Dimensions2<int> default_wrap = tooltip.get_target()->get_dimensions();
    // 800 / 3 is 266 in integer division, the wrap used when no width is set.
    EXPECT_EQ(text_size(800 / 3), default_wrap);  // the application is 800 pixels wide
    EXPECT_NE(text_size(400), default_wrap);
    const Dimensions2<int> one_line = text_size(2000);
    EXPECT_LT(one_line.height, default_wrap.height);
    EXPECT_GT(one_line.width, default_wrap.width);
    EXPECT_GT(text_size(100).height, default_wrap.height);
    // A wrap width of 0 goes back to the default wrap.
    EXPECT_EQ(text_size(0), default_wrap);
}

TEST(TextTooltip, ExtraPaddingsSurroundTheTextAndStayAfterAFramedDraw)
{
    TooltipSkins skins(tip_properties(sides("border", 10) + sides("padding", 2)));
    TextTooltip tooltip(tip, test_font(), L"Tip");
    const Dimensions2<int> text = tooltip.get_target()->get_dimensions();
    ASSERT_GT(text.width, 0);
    // The padding element of 2 replaces the border of 10, adding 2 + 2 = 4 on each axis.
    EXPECT_EQ(tooltip.get_dimensions(), (Dimensions2<int>{text.width + 4, text.height + 4}));
    tooltip.set_extra_padding(1, 2, 3, 4);
    // The extras are left 1, top 2, right 3, bottom 4: width grows by 1 + 3 = 4 and height by 2 +
    // 4 = 6, and the target moves to (2 + 1, 2 + 2) = (3, 4).
    const Dimensions2<int> padded{text.width + 4 + 4, text.height + 4 + 6};
    EXPECT_EQ(tooltip.get_dimensions(), padded);
    EXPECT_EQ(tooltip.get_target()->get_position(), (Point2<int>{3, 4}));

    ASSERT_TRUE(tooltip.has_frame());
    // Several framed draws must not add the extra paddings again; size and target position are
    // checked afterwards.
    for (int draw = 0; draw < 3; ++draw)
        render_control(tooltip);
    EXPECT_EQ(tooltip.get_dimensions(), padded);
    EXPECT_EQ(tooltip.get_target()->get_position(), (Point2<int>{3, 4}));
}

TEST(TextTooltip, AClickOnTheTooltipRunsItsCallbackOnlyWhenOneIsSet)
{
    TooltipSkins skins("");
    TextTooltip tooltip(tip, test_font(), L"Click");
    tooltip.set_position({50, 50});
    Input input;
    // (55, 55) lies inside the tooltip placed at (50, 50).
    input.set_position({55, 55});
    const SelectPressEvent press(input);
    TestResult wanted;
    tooltip.test(wanted, press);
    EXPECT_TRUE(wanted);
    ProcessResult handled;
    tooltip.process(handled, press);
    // The press is wanted by the test step, but without a callback process leaves the result
    // unhandled.
    EXPECT_FALSE(handled);  // no callback

    int clicks = 0;
    tooltip.set_on_click([&clicks] { ++clicks; });
    tooltip.process(handled, press);
    EXPECT_TRUE(handled);
    EXPECT_EQ(clicks, 1);

    ProcessResult outside;
    // (10, 10) is outside the tooltip, so neither handling nor a click follows.
    input.set_position({10, 10});
    tooltip.process(outside, press);
    EXPECT_FALSE(outside);
    EXPECT_EQ(clicks, 1);

    // The tooltip does not want key presses, only the select press.
    const KeyPressEvent key(input, 13);
    TestResult key_wanted;
    tooltip.test(key_wanted, key);
    EXPECT_FALSE(key_wanted);
}

}  // namespace
