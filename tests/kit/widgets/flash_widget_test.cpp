// The Flash widget without a player: a started movie finishes on the next update, pauses hold
// it back, and only the background is drawn.
#include "kit/widgets/flash_widget.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the id of every finished-movie report in order, so a test can check both which widget
// finished and how many times; command callbacks are ignored.
class Finished : public Kit::FlashListener {
public:
    void FlashMovieFinished(int id) override { ids.push_back(id); }
    void FlashCommandReceived(int, const std::string&, const std::string&) override {}
    std::vector<int> ids;
};

TEST(FlashWidget, StartedMovieFinishesOnTheFirstUpdateOnce)
{
    Finished listener;
    // The id 7 given here is the id the listener must receive.
    Kit::FlashWidget widget(7, &listener);
    // An update before any StartMovie must report nothing.
    widget.Update();
    EXPECT_TRUE(listener.ids.empty());  // nothing started
    EXPECT_TRUE(widget.StartMovie("data/logo/logo.swf"));
    widget.Update();
    // The second update checks that the finish is reported once, not again on later updates.
    widget.Update();
    EXPECT_EQ(listener.ids, std::vector<int>{7});
    EXPECT_EQ(widget.mState, Kit::FlashWidget::STATE_FINISHED);
}

// Pauses are counted: two PauseMovie calls take two ResumeMovie calls before an update can finish
// the movie.
TEST(FlashWidget, PausedMovieFinishesOnlyAfterTheLastResume)
{
    Finished listener;
    Kit::FlashWidget widget(1, &listener);
    widget.StartMovie("a.swf");
    widget.PauseMovie();
    widget.PauseMovie();
    widget.Update();
    widget.ResumeMovie();
    // One resume of two pauses leaves the movie paused, so this update must not finish it.
    widget.Update();
    EXPECT_TRUE(listener.ids.empty());
    widget.ResumeMovie();
    widget.Update();
    EXPECT_EQ(listener.ids, std::vector<int>{1});
    // A finished movie stays finished through pauses.
    widget.PauseMovie();
    widget.ResumeMovie();
    widget.Update();
    EXPECT_EQ(widget.mState, Kit::FlashWidget::STATE_FINISHED);
    EXPECT_EQ(listener.ids.size(), 1u);
}

TEST(FlashWidget, WithoutAListenerFinishesQuietly)
{
    // With a null listener, the update must still move the widget to the finished state.
    Kit::FlashWidget widget(1, nullptr);
    widget.StartMovie("a.swf");
    widget.Update();
    EXPECT_EQ(widget.mState, Kit::FlashWidget::STATE_FINISHED);
}

// The pixel is this pure colour (0xRRGGBB); image draws may round a full channel down by one.
bool near(std::uint32_t pixel, std::uint32_t colour)
{
    // Checks blue, green and red in turn (shifts 0, 8 and 16) and ignores the top alpha byte. A
    // wanted 0xFF accepts 0xFE or 0xFF, while a wanted 0 accepts only 0, since got may never
    // exceed want.
    for (int shift = 0; shift < 24; shift += 8) {
        const int got = (pixel >> shift) & 0xFF, want = (colour >> shift) & 0xFF;
        if (got < want - 1 || got > want)
            return false;
    }
    return true;
}

TEST(FlashWidget, BackgroundIsTheColourThenTheImagesSourceRectangle)
{
    Kit::FlashWidget widget(1, nullptr);
    widget.Resize(0, 0, 4, 2);
    auto image = boost::make_shared<Kit::MemoryImage>(nullptr);
    image->Create(2, 1);
    image->GetBits()[0] = 0xFF0000FF;
    image->GetBits()[1] = 0xFF00FF00;
    // The 2x1 image holds blue at pixel 0 and green at pixel 1; the source rectangle below picks
    // only the green pixel.
    widget.mBkgImage = image;
    widget.mBkgImageSrcRect = Kit::Rect(1, 0, 1, 1);
    widget.mBkgColor = Kit::Color(0xFFFF0000);
    widget.mDrawBkgColor = true;

    Kit::MemoryImage target(nullptr);
    target.Create(4, 2);
    // Starting from cleared pixels lets the later zero check on bits[2] show that nothing was
    // drawn there.
    target.Clear();
    {
        // The block ends the Graphics before the pixels are read.
        Kit::Graphics g(&target);
        widget.DrawBackground(&g);
    }
    const std::uint32_t* bits = target.GetBits();
    EXPECT_TRUE(near(bits[0], 0x00FF00));  // the source rectangle's pixel
    // Bits 1 and 7 (row 1, column 3 of the 4-wide target) show the red colour, so the colour fills
    // the widget and the one-pixel source is drawn unstretched at its corner.
    EXPECT_EQ(bits[1] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(bits[7] & 0xFFFFFF, 0xFF0000u);

    // An empty rectangle draws the whole 2x1 image, and with the colour off, pixels beyond the
    // image stay cleared.
    widget.mBkgImageSrcRect = Kit::Rect();
    widget.mDrawBkgColor = false;
    target.Clear();
    {
        Kit::Graphics g(&target);
        widget.DrawBackground(&g);
    }
    EXPECT_TRUE(near(bits[0], 0x0000FF));  // the whole image
    EXPECT_TRUE(near(bits[1], 0x00FF00));
    EXPECT_EQ(bits[2] & 0xFFFFFF, 0u);
}

}  // namespace
