// The back board control composes the board's background once, at the size its skin path gives
// it (the pieces lie at the board origin plus each cell's position), and draws it at its own
// top-left.
#include "kit/graphics/graphics.h"
#include "kit/util/random.h"
#include "petalines/controls/board_control.h"
#include "petalines/fixture/real_board.h"
#include "petalines/view/back_board_image.h"
#include "velto/kit/dev/dev_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace real_board;

std::vector<std::uint32_t> pixels_of(Kit::MemoryImage& image)
{
    return {image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight()};
}

TEST(BackBoardControl, ComposesTheBackgroundAtItsSkinSizeAndDrawsItAtItsOrigin)
{
    RealBoard board({"012", "345"}, {6}, {1, 1, 1, 0, 1, 1});
    dev_test::InstalledManagers managers("", "<root><back_board position=\"0; 0\" dimensions=\"300; 200\"/></root>");
    Kit::SeedRand(11);
    BackBoardControl control(board.level->board(), board.skin, "root/back_board");
    EXPECT_EQ(control.get_position(), (velto::math::Point2<int>{0, 0}));
    ASSERT_EQ(control.image().GetWidth(), 300);
    ASSERT_EQ(control.image().GetHeight(), 200);

    Kit::SeedRand(11);
    Kit::MemoryImage expected;
    expected.Create(300, 200);
    build_back_board_image(expected, board.level->board(), board.skin);
    auto& image = const_cast<Kit::MemoryImage&>(control.image());
    EXPECT_EQ(pixels_of(image), pixels_of(expected)) << "the same variants drawn from the same sequence";
    const auto cell = board.skin.cell_position(1, 0);
    EXPECT_NE(image.GetBits()[(origin.y + cell.y + 2) * 300 + origin.x + cell.x + 2] >> 24, 0u)
        << "a board cell has its background";

    Kit::MemoryImage target;
    target.Create(300, 200);
    target.Clear();
    Kit::Graphics g(&target);
    control.on_draw(&g);
    // The image lands at the control's top-left: opaque where the background is, untouched where
    // it is empty (colours may round in the blend).
    const auto drawn = pixels_of(target), background = pixels_of(expected);
    int opaque = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (background[i] >> 24 == 0xFF) {
            ++opaque;
            ASSERT_EQ(drawn[i] >> 24, 0xFFu) << i;
        } else if (background[i] == 0) {
            ASSERT_EQ(drawn[i], 0u) << i;
        }
    }
    EXPECT_GT(opaque, 0);
}

}  // namespace
