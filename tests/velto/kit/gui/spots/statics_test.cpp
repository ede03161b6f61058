// The statics: images from the skin, a string static's spot size and centring, and the text
// static's skin entry, fitting and typing reveal.
#include "kit/widgets/widget_container.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/spots/static_image.h"
#include "velto/kit/gui/spots/static_string.h"
#include "velto/kit/gui/spots/static_text.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/widget_test_support.h"

#include <gtest/gtest.h>

using namespace velto::kit;
using gui_test::close_to;
using gui_test::pixel;
using gui_test::solid_image;
using gui_test::TestFont;
using velto::math::Dimensions2;

namespace {

// A static text with a ten-character text and the test font, for the typing reveal.
class StaticTextTyping : public ::testing::Test {
protected:
    StaticTextTyping()
    {
        text.set_font(boost::make_shared<TestFont>());
        text.set_text(L"0123456789");
    }

    StaticText text;
};

TEST_F(StaticTextTyping, RevealsCharactersPerStepWithTheNextStepFadingIn)
{
    // Two characters per 0.1 s step. At first nothing is shown, and the next two characters wait
    // at a fade factor of 0.
    text.start_typing(2, 0.1f);
    EXPECT_TRUE(text.is_typing());
    EXPECT_EQ(text.spot().get_visible_count(), 0);
    EXPECT_EQ(text.spot().get_fade_count(), 2);
    EXPECT_FLOAT_EQ(text.spot().get_fade_factor(), 0);

    // 0.25 s is 2.5 steps: two whole steps reveal 4 characters, and the half step left over is the
    // fraction and fade factor for the next two.
    text.update_typing(0.25f);
    EXPECT_EQ(text.get_revealed_count(), 4);
    EXPECT_NEAR(text.get_typing_fraction(), 0.5f, 1e-4);
    EXPECT_EQ(text.spot().get_visible_count(), 4);
    EXPECT_EQ(text.spot().get_fade_count(), 2);
    EXPECT_NEAR(text.spot().get_fade_factor(), 0.5f, 1e-4);
    EXPECT_FALSE(text.is_typing_done());

    // A new text starts the reveal again.
    text.set_text(L"abcdef");
    EXPECT_EQ(text.get_revealed_count(), 0);
    EXPECT_EQ(text.spot().get_visible_count(), 0);

    // finish_typing shows every character of the current text.
    text.finish_typing();
    EXPECT_TRUE(text.is_typing_done());
    EXPECT_EQ(text.spot().get_visible_count(), 6);
}

TEST_F(StaticTextTyping, AnIntervalOfZeroOrLessSwitchesTheRevealOff)
{
    for (float interval : {0.0f, -0.1f}) {
        // Starts a real reveal first, so the switch-off is tested on a running reveal.
        text.start_typing(2, 0.1f);
        text.start_typing(2, interval);
        EXPECT_FALSE(text.is_typing()) << interval;
        text.update_typing(1.0f);  // returns: nothing to catch up with
        text.set_text(interval == 0 ? L"whole text" : L"other text");
        // With the reveal off, a new text is shown whole: both texts have 10 characters.
        EXPECT_EQ(text.spot().get_visible_count(), 10) << interval;
        EXPECT_EQ(text.get_revealed_count(), 0) << interval;
    }
}

TEST(StaticText, FitsItselfToItsText)
{
    StaticText text;
    text.set_font(boost::make_shared<TestFont>());
    text.set_dimensions({100, 100});
    text.set_text(L"abcd\nab");
    // fit_text sets the control and its spot to the text's measured size, shrinking them from 100
    // x 100.
    text.fit_text();
    EXPECT_EQ(text.get_dimensions(), (Dimensions2<int>{40, 42}));
    EXPECT_EQ(text.spot().get_dimensions(), (Dimensions2<int>{40, 42}));
}

TEST(StaticText, ReadsItsSizeTextFontAndColourFromTheSkin)
{
    // The skin entry gives the size, colour and font id, and the language file gives the text
    // under the same path.
    gui_test::SkinFixture skin_files("<root><msg dimensions=\"100; 50\" color=\"1; 2; 3\"><font id=\"FONT_A\"/></msg>"
                                     "<bare/></root>",
                                     "<root><msg>Hello</msg></root>");
    auto font = boost::make_shared<TestFont>();
    skin_files.resources.add_font("FONT_A", font);
    skin_files.create();
    StaticText text(nullptr, "root/msg");
    EXPECT_EQ(text.get_dimensions(), (Dimensions2<int>{100, 50}));
    EXPECT_EQ(text.spot().get_dimensions(), (Dimensions2<int>{100, 50}));
    EXPECT_EQ(text.spot().get_text(), L"Hello");
    EXPECT_EQ(text.spot().get_font(), font);
    EXPECT_EQ(text.spot().get_color(), Kit::Color(1, 2, 3));

    // A missing font leaves the spot without one, without an error.
    StaticText bare(nullptr, "root/bare");
    EXPECT_FALSE(bare.spot().get_font());
    // Without a colour in the skin the spot's colour is black.
    EXPECT_EQ(bare.spot().get_color(), Kit::Color(0, 0, 0));
}

// The spot's text image is 40 wide (20 of text between two margins of 10).
TEST(StaticString, TheSpotKeepsTheTextsSizeAndCentresOnTheMiddle)
{
    StaticString label;
    label.set_font(boost::make_shared<TestFont>());
    label.set_text(L"OK");
    label.set_dimensions({5, 5});  // the spot stays as large as the text
    Kit::MemoryImage target;
    target.Create(200, 30);
    Kit::Graphics g(&target);
    label.on_draw(&g);
    // Drawn at the control's origin, the text spans x 10..29 after the 10-pixel margin.
    EXPECT_PRED2(close_to, pixel(target, 10, 5), 0xFF000000u);
    EXPECT_PRED2(close_to, pixel(target, 29, 5), 0xFF000000u);

    StaticString centred;
    centred.set_font(boost::make_shared<TestFont>());
    centred.set_text(L"OK");
    centred.set_dimensions({200, 20});
    // Centring uses the middle of the 200-wide control: the 40-pixel image spans 80..119 and its
    // text 90..109.
    centred.center_text();
    Kit::MemoryImage second;
    second.Create(200, 30);
    Kit::Graphics g2(&second);
    centred.on_draw(&g2);
    EXPECT_EQ(pixel(second, 89, 5) >> 24, 0u);
    EXPECT_PRED2(close_to, pixel(second, 90, 5), 0xFF000000u);
    EXPECT_PRED2(close_to, pixel(second, 109, 5), 0xFF000000u);
    EXPECT_EQ(pixel(second, 110, 5) >> 24, 0u);
}

TEST(StaticImage, AnImageIdPathWithoutAPathAttributeShowsThatImage)
{
    // The skin entry has a position but no path attribute. Its image is the resource registered
    // under the entry's own path.
    gui_test::SkinFixture skin_files("<root><logo position=\"0; 0\"/></root>", "<root/>");
    auto image = solid_image(6, 4, 0xFFFF0000);
    skin_files.resources.add_image("root/logo", image);
    skin_files.create();
    StaticImage logo(nullptr, "root/logo", lang_property_manager_id);
    EXPECT_EQ(logo.get_image(), image);
    EXPECT_EQ(logo.get_image_dimensions(), (Dimensions2<int>{6, 4}));
}

TEST(StaticImage, SetImageSizesTheControlAndAnEmptyImageKeepsTheSize)
{
    StaticImage image;
    image.set_image(solid_image(6, 4, 0xFFFF0000));
    // set_image sizes the control to the image.
    EXPECT_EQ(image.get_dimensions(), (Dimensions2<int>{6, 4}));
    Kit::MemoryImage target;
    target.Create(10, 10);
    Kit::Graphics g(&target);
    image.on_draw(&g);
    EXPECT_PRED2(close_to, pixel(target, 5, 3), 0xFFFF0000u);
    EXPECT_EQ(pixel(target, 6, 3) >> 24, 0u);

    image.set_image(boost::shared_ptr<Kit::MemoryImage>());
    EXPECT_FALSE(image.get_image());
    // An empty image keeps the size it had.
    EXPECT_EQ(image.get_dimensions(), (Dimensions2<int>{6, 4}));
}

TEST(BasicStatic, AMouseTransparentStaticIsNeverUnderThePointer)
{
    StaticImage image;
    image.set_mouse_transparent(true);
    // Making the static mouse-transparent puts the allow-mouse flag in the second field of the
    // modifier. Making it opaque again moves the flag to the first field.
    EXPECT_EQ(image.get_widget()->mWidgetFlagsMod, (Kit::FlagsModifier{0, Kit::WIDGETFLAGS_ALLOW_MOUSE}));
    image.set_mouse_transparent(false);
    EXPECT_EQ(image.get_widget()->mWidgetFlagsMod, (Kit::FlagsModifier{Kit::WIDGETFLAGS_ALLOW_MOUSE, 0}));
}

}  // namespace
