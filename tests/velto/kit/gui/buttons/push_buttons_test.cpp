// The text, image and check buttons: their images per state, sizes, skin styles and the check
// button's toggling.
#include "velto/kit/gui/buttons/image_check_button.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/screen_test_support.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widget_test_support.h"
#include "velto/kit/text/language_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto::kit;
using gui_test::close_to;
using gui_test::pixel;
using gui_test::solid_image;
using gui_test::TestFont;
using velto::math::Dimensions2;

namespace {

// Fixture whose skin places root/ok at (5, 6). It defines a style with a colour for each of the
// normal, active and disabled states, a selected scale of 0.5, and a nofont entry that has no
// font. The second XML supplies the labels.
class StringPushButtonTest : public ::testing::Test {
protected:
    StringPushButtonTest()
        : skin_files("<root><ok position=\"5; 6\"/><style on_select_scale=\"0.5\"><normal color=\"255; 0; 0\"/>"
                     "<active color=\"0; 255; 0\"/><disabled color=\"0; 0; 255\"/></style><nofont/></root>",
                     "<root><ok label=\"OK\"/><other label=\"OKOKOKOKOK\"/></root>")
    {
        // The test font is added to the resources under the style's font path before the skin is
        // created.
        skin_files.resources.add_font("root/style/font", font);
        skin_files.create();
    }

    gui_test::SkinFixture skin_files;
    // The expectations imply 10 pixels of width per character and a height of 20. "OK" gives 20 x
    // 20, "OKAY" gives 40 x 20, and the ten-character label gives 100 x 20.
    boost::shared_ptr<TestFont> font = boost::make_shared<TestFont>();
};

TEST_F(StringPushButtonTest, TakesTheSizeOfItsLabelInItsFont)
{
    StringPushButton button(nullptr, "root/ok", "root/style");
    EXPECT_EQ(button.get_label(), L"OK");
    EXPECT_EQ(button.get_dimensions(), (Dimensions2<int>{20, 20}));
    EXPECT_EQ(button.get_position(), (velto::math::Point2<int>{5, 6}));
    EXPECT_EQ(button.get_current_image(), button.get_normal_image());
    // Each state image is sampled at the centre of the 20 x 20 image and carries its colour from
    // the style.
    EXPECT_PRED2(close_to, pixel(*button.get_normal_image(), 10, 10), 0xFFFF0000u);
    EXPECT_PRED2(close_to, pixel(*button.get_active_image(), 10, 10), 0xFF00FF00u);
    EXPECT_PRED2(close_to, pixel(*button.get_disabled_image(), 10, 10), 0xFF0000FFu);

    // Relabelling renders again: four characters make the button and its normal image 40 wide.
    button.set_label(L"OKAY");
    EXPECT_EQ(button.get_dimensions(), (Dimensions2<int>{40, 20}));
    EXPECT_EQ(button.get_normal_image()->GetWidth(), 40);

    // The fourth argument is a separate label path. Position and skin still come from root/ok, but
    // the ten-character label makes the button 100 wide, and such a button reports its user flag
    // set.
    StringPushButton relabelled(nullptr, "root/ok", "root/style", "root/other");
    EXPECT_EQ(relabelled.get_dimensions(), (Dimensions2<int>{100, 20}));
    EXPECT_TRUE(relabelled.get_user_flag());
}

// With missing texts made on look-up (the text editing switch), a button labelled from another
// path leaves no label of its own skin path behind in the texts.
TEST_F(StringPushButtonTest, ARelabelledButtonLooksUpOnlyItsLabelPath)
{
    // The switch is static, so it is turned off again right after construction, and later look-ups
    // no longer create texts.
    velto::kit::LanguageText::set_create_missing(true);
    StringPushButton relabelled(nullptr, "root/button_only_in_skin", "root/style", "root/other");
    velto::kit::LanguageText::set_create_missing(false);
    EXPECT_EQ(relabelled.get_label(), L"OKOKOKOKOK");
    // Neither the attribute path nor the element path was created, so the label was looked up only
    // under root/other.
    EXPECT_FALSE(velto::kit::skin()->text_exists("root/button_only_in_skin/@label"));
    EXPECT_FALSE(velto::kit::skin()->text_exists("root/button_only_in_skin"));
}

TEST_F(StringPushButtonTest, TheSelectedImageIsTheActiveOneShrunkAboutItsCentre)
{
    // root/other gives a 100 x 20 button, large enough to sample well inside and outside the
    // shrunken area.
    StringPushButton button(nullptr, "root/other", "root/style");
    Kit::MemoryImage& selected = *button.get_selected_image();
    ASSERT_EQ(selected.GetWidth(), 100);
    ASSERT_EQ(selected.GetHeight(), 20);
    // Scale 0.5: the 100 x 20 active look becomes 50 x 10 at (25, 5), the rest stays transparent.
    for (auto [x, y] : {std::pair{26, 6}, {50, 10}, {73, 13}})
        EXPECT_PRED2(close_to, pixel(selected, x, y), 0xFF00FF00u) << x << "," << y;
    // The shrunken area covers x 25..74 and y 5..14, so these points lie just outside it on each
    // side. The top byte, the alpha, must be 0 there.
    for (auto [x, y] : {std::pair{0, 0}, {23, 10}, {76, 10}, {50, 3}, {50, 16}, {99, 19}})
        EXPECT_EQ(pixel(selected, x, y) >> 24, 0u) << x << "," << y;

    // The state calls are made directly, without input. on_activated makes the active image
    // current and on_selected makes the selected one current.
    button.on_activated();
    EXPECT_EQ(button.get_current_image(), button.get_active_image());
    button.on_selected();
    EXPECT_EQ(button.get_current_image(), button.get_selected_image());
}

TEST_F(StringPushButtonTest, AStyleWithoutAFontIsRefused)
{
    // The nofont style has no font, so construction throws a runtime_error that names the missing
    // path. ADD_FAILURE runs only if construction succeeds.
    try {
        StringPushButton button(nullptr, "root/ok", "root/nofont");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Font resource not found: root/nofont/font");
    }
}

TEST_F(StringPushButtonTest, WithoutAFontNothingIsRendered)
{
    // A button built with only a parent has no font, so a label renders nothing and leaves the
    // size at 0 x 0. set_font then renders the label that is already set.
    StringPushButton button(nullptr);
    button.set_label(L"OK");
    EXPECT_EQ(button.get_normal_image(), nullptr);
    EXPECT_EQ(button.get_dimensions(), (Dimensions2<int>{0, 0}));
    button.set_font(font);
    EXPECT_EQ(button.get_dimensions(), (Dimensions2<int>{20, 20}));
}

// The 4 x 4 images are stretched over the 8 x 8 button, so the corner (7, 7) is only coloured if
// the image fills it. While disabled without a disabled image, the current (active) image is
// drawn. Once a disabled image is set, it is drawn instead.
TEST(ImagePushButton, StretchesItsImageAndDrawsTheCurrentOneWhileDisabledWithoutADisabledImage)
{
    ImagePushButton button;
    button.set_dimensions({8, 8});
    button.set_normal_image(solid_image(4, 4, 0xFFFF0000));
    button.set_active_image(solid_image(4, 4, 0xFF00FF00));
    // Draws the button into a fresh 8 x 8 target and returns its bottom-right pixel.
    auto draw = [&button] {
        Kit::MemoryImage target;
        target.Create(8, 8);
        Kit::Graphics g(&target);
        button.on_draw(&g);
        return pixel(target, 7, 7);
    };
    EXPECT_PRED2(close_to, draw(), 0xFFFF0000u);
    button.on_activated();
    button.disable();
    EXPECT_PRED2(close_to, draw(), 0xFF00FF00u);
    button.set_disabled_image(solid_image(4, 4, 0xFF0000FF));
    EXPECT_PRED2(close_to, draw(), 0xFF0000FFu);
}

class CheckButtonTest : public ::testing::Test, public gui_test::ScreenFixture {
protected:
    CheckButtonTest()
    {
        // The screen is pushed and calculated so it is in the widget tree. The button is a 20 x 20
        // child at (100, 100), so (110, 110) is inside it and (300, 300) is outside.
        screen = push("top");
        system.calculate();
        screen->control()->set_dimensions({800, 600});
        button = std::make_unique<ImageCheckButton>(screen->control(), "");
        button->set_position({100, 100});
        button->set_dimensions({20, 20});
        // Each state gets its own image pointer, and the tests tell the state apart by comparing
        // get_current_image with these pointers.
        for (auto* image : {&normal, &active, &selected, &checked_normal, &checked_active, &checked_selected})
            *image = solid_image(1, 1, 0);
        button->set_normal_image(normal);
        button->set_active_image(active);
        button->set_selected_image(selected);
        button->set_checked_normal_image(checked_normal);
        button->set_checked_active_image(checked_active);
        button->set_checked_selected_image(checked_selected);
        // The click callback records the checked state as seen during the click. The expected
        // order, "click unchecked" before "check true", shows the toggle comes after this
        // callback.
        button->set_on_click([this] { calls.push_back(button->is_checked() ? "click checked" : "click unchecked"); });
        button->set_on_check([this](bool on) { calls.push_back(on ? "check true" : "check false"); });
    }

    boost::shared_ptr<gui_test::RecordingScreen> screen;
    std::unique_ptr<ImageCheckButton> button;
    MemoryImagePtr normal, active, selected, checked_normal, checked_active, checked_selected;
    std::vector<std::string> calls;
};

TEST_F(CheckButtonTest, AClickTogglesAfterTheClickCallBack)
{
    // Trace: hovering gives active and pressing gives selected. The release clicks and checks, and
    // the button shows checked_active while still hovered. Pressing again gives checked_selected,
    // and leaving while still pressed gives checked_normal.
    EXPECT_EQ(button->get_current_image(), normal);
    driver.move(110, 110);
    EXPECT_EQ(button->get_current_image(), active);
    driver.press(110, 110);
    EXPECT_EQ(button->get_current_image(), selected);
    driver.release(110, 110);
    EXPECT_EQ(calls, (std::vector<std::string>{"click unchecked", "check true"}));
    EXPECT_TRUE(button->is_checked());
    EXPECT_EQ(button->get_current_image(), checked_active);
    driver.press(110, 110);
    EXPECT_EQ(button->get_current_image(), checked_selected);
    driver.move(300, 300);
    EXPECT_EQ(button->get_current_image(), checked_normal);
}

TEST_F(CheckButtonTest, AReleaseAfterLeavingDoesNotToggle)
{
    // A release outside the button after leaving makes no click and no toggle, and the image
    // returns to normal.
    driver.press(110, 110);
    driver.move(300, 300);
    driver.release(300, 300);
    EXPECT_FALSE(button->is_checked());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button->get_current_image(), normal);
}

TEST_F(CheckButtonTest, SetCheckedCallsBackOnlyOnAChange)
{
    // Setting the current value calls nothing back. Checking without hover shows checked_normal.
    // After hovering, unchecking shows active, so the image follows both the hover and the checked
    // state.
    button->set_checked(false);
    EXPECT_TRUE(calls.empty());
    button->set_checked(true);
    EXPECT_EQ(calls, std::vector<std::string>{"check true"});
    EXPECT_EQ(button->get_current_image(), checked_normal);
    button->set_checked(true);
    EXPECT_EQ(calls.size(), 1u);
    driver.move(110, 110);
    button->set_checked(false);
    EXPECT_EQ(button->get_current_image(), active);
    EXPECT_EQ(calls.back(), "check false");
}

}  // namespace
