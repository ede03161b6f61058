// Source rectangles from damaged frame tables: edges near the int range once wrapped around in
// the source-bounds checks, so a rectangle far outside the image reached the blit.
#include "kit/graphics/graphics.h"

#include "kit/graphics/memory_image.h"
#include "kit/graphics/memory_image_test_support.h"
#include "kit/graphics/recording_image.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Kit::Graphics;
using Kit::Rect;
using kit_test::RecordingImage;

const Rect kWrapping[] = {
    Rect(INT_MAX - 1, 0, 4, 4),
    Rect(0, INT_MAX - 1, 4, 4),
    Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX),
    Rect(2, 2, INT_MAX, 4),
};

TEST(GraphicsRobustness, SourceRectanglesPastTheIntRangeDrawNothing)
{
    for (const Rect& src : kWrapping) {
        RecordingImage target{100, 80};
        RecordingImage image{10, 10};
        Graphics g{&target};
        g.DrawImage(&image, 0, 0, src);
        g.DrawImageMirror(&image, 0, 0, src, true);
        g.DrawImageMirror(&image, 5, 5, src, true);
        EXPECT_TRUE(target.calls.empty()) << src.mX << "," << src.mY << " " << src.mWidth << "x" << src.mHeight;
    }
}

// The same rectangles and destinations near the int range reach the software image, which
// cuts them to its pixels: nothing outside either image is read or written.
TEST(GraphicsRobustness, TheSoftwareImageCutsRectanglesNearTheIntRange)
{
    const Rect sources[] = {Rect(INT_MIN, INT_MIN, 4, 4), Rect(INT_MIN, 0, INT_MAX, 4), Rect(-2, -2, 4, 4),
                            Rect(0, 0, 4, 4)};
    const int positions[] = {INT_MIN, -3, 0, 5, INT_MAX - 2};
    for (const Rect& src : sources) {
        for (int x : positions) {
            auto source = image_test::make_filled(4, 4, 0xFF00FF00);
            auto target = image_test::make_filled(8, 8, 0xFF000000);
            target->Blt(source.get(), x, 2, src, Kit::Color(255, 255, 255, 255), Kit::DRAWMODE_NORMAL);
            target->BltMirror(source.get(), 2, x, src, Kit::Color(255, 255, 255, 255), Kit::DRAWMODE_NORMAL);
            target->BltF(source.get(), static_cast<float>(x), 1.0f, src, Rect(0, 0, 8, 8),
                         Kit::Color(255, 255, 255, 255), Kit::DRAWMODE_NORMAL);
            EXPECT_TRUE(image_test::guard_intact(*target));
            EXPECT_TRUE(image_test::guard_intact(*source));
        }
    }
}

}  // namespace
