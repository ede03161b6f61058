// Where the back buffer shows in a window of any shape: as large as fits with its aspect kept,
// centred between black bars.
#include "platform/d3d9/presentation.h"

#include <gtest/gtest.h>

namespace {

struct PresentationCase {
    const char* name;
    LONG source_w, source_h, window_w, window_h;
    RECT expected;
};

TEST(Presentation, TheBackBufferKeepsItsAspectCentredInTheWindow)
{
    const PresentationCase cases[] = {
        {"same size", 800, 600, 800, 600, {0, 0, 800, 600}},
        {"twice the size", 800, 600, 1600, 1200, {0, 0, 1600, 1200}},
        {"wider: bars at the sides", 800, 600, 1200, 600, {200, 0, 1000, 600}},
        {"taller: bars above and below", 800, 600, 800, 900, {0, 150, 800, 750}},
        {"smaller and wide", 800, 600, 500, 300, {50, 0, 450, 300}},
        {"desktop 16:9", 800, 600, 1920, 1080, {240, 0, 1680, 1080}},
        // 1366 x 768: the height decides, 1024 wide, 171 on the left and the odd pixel on the right.
        {"odd bars", 800, 600, 1366, 768, {171, 0, 1195, 768}},
        {"no source", 0, 600, 640, 480, {0, 0, 640, 480}},
        {"no window", 800, 600, 0, 480, {0, 0, 0, 480}},
    };
    for (const PresentationCase& c : cases) {
        const RECT got = platform::d3d9::fit_presentation(c.source_w, c.source_h, c.window_w, c.window_h);
        EXPECT_EQ(got.left, c.expected.left) << c.name;
        EXPECT_EQ(got.top, c.expected.top) << c.name;
        EXPECT_EQ(got.right, c.expected.right) << c.name;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.name;
    }
}

}  // namespace
