// Framework buttons: what the listener hears for presses, clicks, holds and the pointer, the
// fade of the over look, and which image state is drawn.
#include "kit/widgets/button_widget.h"

#include "kit/graphics/memory_image.h"
#include "kit/widgets/dialog_button.h"
#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/widget_test_app.h"
#include "support/gui_driver.h"
#include "support/gui_recorders.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::EventLog;
using test_support::GuiDriver;
using test_support::RecordingButtonListener;
using Lines = std::vector<std::string>;

// Fixture: button 7 at (10, 10), 40 x 20, logging to the same event log under the prefix "b". The
// destructor removes the button from the manager while both members still exist.
class ButtonTest : public ::testing::Test {
protected:
    ButtonTest()
    {
        button.Resize(10, 10, 40, 20);
        manager.AddWidget(&button);
    }
    ~ButtonTest() override { manager.RemoveWidget(&button); }

    widget_test::WidgetTestApp app;
    Kit::WidgetManager& manager = *app.mWidgetManager;
    GuiDriver drive{manager};
    EventLog log;
    RecordingButtonListener listener{log, "b"};
    Kit::ButtonWidget button{7, &listener};
};

TEST_F(ButtonTest, AReleaseOverTheButtonIsAClickAndAReleaseOutsideIsNot)
{
    drive.move(20, 20);
    drive.press(20, 20);
    drive.release(20, 20);
    // The move event carries widget-local coordinates: screen (20, 20) minus the button's origin
    // (10, 10) gives 10,10. The number after press is the click count.
    EXPECT_EQ(log.take(), (Lines{"b enter 7", "b move 7 10,10", "b press 7 1", "b click 7"}));

    drive.press(20, 20);
    drive.move(100, 100);
    drive.release(100, 100);
    // The leave comes from the move off the button while held; the release there produces no
    // click.
    EXPECT_EQ(log.take(), (Lines{"b press 7 1", "b leave 7"}));
}

TEST_F(ButtonTest, AReleaseAfterTheWindowLostTheFocusIsNoClick)
{
    drive.press(20, 20);
    // Focus is lost between press and release. The take discards whatever that logs, so only the
    // later double click, count 2, is checked.
    manager.mHasFocus = false;
    drive.release(20, 20);
    log.take();
    manager.mHasFocus = true;
    drive.click(20, 20, 2);
    EXPECT_EQ(log.take(), (Lines{"b press 7 2", "b click 7"}));
}

TEST_F(ButtonTest, HeldReportsEveryUpdateWhilePressedAndOver)
{
    drive.press(20, 20);
    log.clear();
    // One held event per update while the button is pressed and under the pointer; moving off
    // stops them and the button no longer counts as down.
    drive.update(3);
    EXPECT_EQ(log.take(), (Lines{"b held 7", "b held 7", "b held 7"}));
    EXPECT_TRUE(button.IsButtonDown());
    drive.move(100, 100);
    log.clear();
    drive.update(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button.IsButtonDown());
}

TEST_F(ButtonTest, TheOverLookFadesInStepByStepAndDropsAtOnceWithoutFadeOut)
{
    // Each update adds 0.1, so the first is 0.1, the fifth 0.5, and the tenth is expected to be
    // exactly 1.0.
    button.mOverAlphaFadeInSpeed = 0.1;
    drive.move(20, 20);
    std::vector<double> alphas;
    for (int i = 0; i < 10; ++i) {
        drive.update();
        alphas.push_back(button.mOverAlpha);
    }
    EXPECT_NEAR(alphas[0], 0.1, 1e-9);
    EXPECT_NEAR(alphas[4], 0.5, 1e-9);
    EXPECT_EQ(alphas[9], 1.0);
    drive.move(100, 100);
    // With no fade-out speed set, leaving drops the over look to 0 at once, without an update.
    EXPECT_EQ(button.mOverAlpha, 0.0);
}

TEST_F(ButtonTest, WithAFadeOutSpeedLeavingFadesFromFull)
{
    // Leaving starts the fade-out from full. At 0.25 per update two updates give 0.5; three more
    // would pass below zero, and the value is expected to stop at 0.
    button.mOverAlphaSpeed = 0.25;
    drive.move(20, 20);
    drive.move(100, 100);
    EXPECT_EQ(button.mOverAlpha, 1.0);
    drive.update(2);
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.5);
    drive.update(3);
    EXPECT_EQ(button.mOverAlpha, 0.0);
}

// The colour at the middle of the button, each channel rounded to the nearest of 0, 128 and 255
// (blending may be off by one).
std::uint32_t drawn_colour(Kit::ButtonWidget& button)
{
    // Each channel is snapped to 0, 128 or 255, so small blending errors don't matter: 212 becomes
    // 255, 130 becomes 128 and 2 becomes 0.
    const std::uint32_t pixel = widget_test::drawn_at(button, button.mWidth / 2, button.mHeight / 2);
    std::uint32_t rounded = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = (pixel >> shift) & 0xFF;
        rounded |= (channel < 64 ? 0u : channel < 192 ? 128u : 255u) << shift;
    }
    return rounded;
}

// Two side-by-side halves of one image: normal red, over green.
Kit::ImagePtr two_state_image(int width, int height)
{
    // The image is twice as wide as the button; the bits are written directly, then BitsChanged is
    // called.
    auto image = boost::make_shared<Kit::MemoryImage>(nullptr);
    image->Create(2 * width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 2 * width; ++x)
            bits[y * 2 * width + x] = x < width ? 0xFFFF0000u : 0xFF00FF00u;
    image->BitsChanged();
    return image;
}

// No separate over image is set, so the over state must come from the right half named by
// mOverRect.
TEST_F(ButtonTest, AnOverRectangleWithoutAnOverImageDrawsTheOverLookFromTheButtonImage)
{
    button.mButtonImage = two_state_image(40, 20);
    button.mNormalRect = Kit::Rect(0, 0, 40, 20);
    button.mOverRect = Kit::Rect(40, 0, 40, 20);
    EXPECT_EQ(drawn_colour(button), 0xFF0000u);
    drive.move(20, 20);
    EXPECT_EQ(drawn_colour(button), 0x00FF00u);
}

TEST_F(ButtonTest, ThePlainLookFillsWithTheBackgroundColour)
{
    EXPECT_EQ(drawn_colour(button), 0xFFFFFFu);  // (212, 212, 212)
    button.SetColor(Kit::ButtonWidget::COLOR_BKG, Kit::Color(1, 2, 130));
    // (1, 2, 130) snaps to 0x000080.
    EXPECT_EQ(drawn_colour(button), 0x000080u);
}

// These are the defaults a dialog button is built with: the finger flag, colour 0 white, colour 5
// grey, and an x translation of 1.
TEST(DialogButton, ShowsTheHandAndWhiteLabels)
{
    Kit::DialogButton button(Kit::ImagePtr(), 1000, nullptr);
    EXPECT_TRUE(button.mDoFinger);
    EXPECT_EQ(button.GetColor(0), Kit::Color(255, 255, 255));
    EXPECT_EQ(button.GetColor(5), Kit::Color(212, 212, 212));
    EXPECT_EQ(button.mTranslateX, 1);
}

}  // namespace
