// The back board: the max-alpha copy with its ties and its edges, and the composed background of
// a board with a hole, checked pixel by pixel against the rule worked out here.
#include "petalines/view/back_board_image.h"

#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/view/cell_skin.h"
#include "support/image_compare.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace velto::petalines;
namespace fixture = petalines_fixture;

void fill(Kit::MemoryImage& image, int width, int height, const std::function<std::uint32_t(int, int)>& pixel)
{
    image.Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.GetBits()[y * width + x] = pixel(x, y);
    image.BitsChanged();
}

// The copy rule on one pixel of the destination, written out for the expected pictures.
void max_alpha_at(Kit::MemoryImage& destination, int x, int y, std::uint32_t source)
{
    if (x < 0 || y < 0 || x >= destination.GetWidth() || y >= destination.GetHeight())
        return;
    std::uint32_t& d = destination.GetBits()[y * destination.GetWidth() + x];
    if ((d >> 24) < (source >> 24))
        d = source;
}

TEST(BlitMaxAlpha, AMoreOpaqueSourcePixelReplacesTheWholeDestinationPixelAndTiesKeepIt)
{
    const struct {
        std::uint32_t destination, source, expected;
    } cases[] = {
        {0x7F112233, 0x80445566, 0x80445566},  // greater alpha: all four bytes copied
        {0x80112233, 0x80445566, 0x80112233},  // equal alpha: the destination stays
        {0x81112233, 0x80445566, 0x81112233}, {0x00000000, 0x01FFFFFF, 0x01FFFFFF},
        {0x00ABCDEF, 0x00000000, 0x00ABCDEF}, {0xFF000000, 0xFFFFFFFF, 0xFF000000},
    };
    for (const auto& c : cases) {
        Kit::MemoryImage destination, source;
        fill(destination, 1, 1, [&](int, int) { return c.destination; });
        fill(source, 1, 1, [&](int, int) { return c.source; });
        blit_max_alpha(destination, source, 0, 0);
        EXPECT_EQ(destination.GetBits()[0], c.expected) << std::hex << c.destination << " " << c.source;
    }
}

TEST(BlitMaxAlpha, PiecesOverhangingAnEdgeAreClippedToTheDestination)
{
    const struct {
        int x, y;
    } offsets[] = {{-2, -1}, {3, 3}, {-3, 2}, {4, -2}, {1, 1}, {-4, 0}, {6, 0}, {0, 5}, {-100, -100}, {100, 100}};
    // Source alphas 0x10 .. 0xB0 over a destination of alpha 0x40: some pixels win, some do not.
    const auto source_pixel = [](int x, int y) {
        return std::uint32_t(0x10 + 0x20 * (x + y)) << 24 | 0xAA0000u | x << 8 | y;
    };
    const auto destination_pixel = [](int x, int y) { return 0x40000000u | std::uint32_t(x << 8 | y); };
    for (const auto& o : offsets) {
        Kit::MemoryImage source, destination, expected;
        fill(source, 4, 3, source_pixel);
        fill(destination, 6, 5, destination_pixel);
        fill(expected, 6, 5, destination_pixel);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                max_alpha_at(expected, o.x + x, o.y + y, source_pixel(x, y));

        blit_max_alpha(destination, source, o.x, o.y);
        EXPECT_TRUE(test_support::images_match(destination, expected, {},
                                               "max_alpha_" + std::to_string(o.x) + "_" + std::to_string(o.y)));
        // Nothing written past the last pixel.
        EXPECT_EQ(destination.GetBits()[6 * 5], Kit::kBitsGuardWord);
    }
}

class BackBoardTest : public ::testing::Test {
protected:
    BackBoardTest()
    {
        // The "small" board of the fixture's levels document with the hole moved to the middle
        // of the second row; the origin puts the first pieces past the top and left edges and
        // the target ends before the last ones do.
        skin.load(fixture::flower_set, fixture::size_set, {2, 3}, {40, 22});
        const int codes[] = {1, 1, 1, 4, 0, 17};
        cells.resize(3, 2);
        for (int i = 0; i < 6; ++i)
            cells.at(i % 3, i / 3).set_flags(codes[i]);
        target.Create(40, 22);
    }

    // The background as the rule makes it for a variant: borders merged by alpha, then the
    // opaque centre pixels over them.
    void expect_background(int variant, const std::string& name)
    {
        Kit::MemoryImage expected;
        fill(expected, target.GetWidth(), target.GetHeight(), [](int, int) { return 0u; });
        const auto for_each_piece = [&](const std::function<void(int, int, int, int)>& pixel) {
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 3; ++column) {
                    if (cells.at(column, row).flags() == 0)
                        continue;
                    const auto at = skin.origin() + skin.cell_position(column, row);
                    for (int y = 0; y < fixture::piece_height; ++y)
                        for (int x = 0; x < fixture::piece_width; ++x)
                            pixel(at.x - 5 + x, at.y - 5 + y, x, y);
                }
        };
        for_each_piece([&](int tx, int ty, int x, int y) {
            max_alpha_at(expected, tx, ty, fixture::border_pixel(variant, x, y));
        });
        for_each_piece([&](int tx, int ty, int x, int y) {
            const std::uint32_t centre = fixture::center_pixel(variant, x, y);
            if (centre != 0 && tx >= 0 && ty >= 0 && tx < expected.GetWidth() && ty < expected.GetHeight())
                expected.GetBits()[ty * expected.GetWidth() + tx] = centre;
        });
        // The centre is laid over the border by the image blend, which may round a colour channel.
        EXPECT_TRUE(test_support::images_match(target, expected, {1, 0}, name));
    }

    fixture::SkinFixture files;
    CellSkin skin;
    CellGrid cells;
    Kit::MemoryImage target;
};

TEST_F(BackBoardTest, BordersMergeByAlphaAndCentresCoverThemInTheVariantDrawnOnce)
{
    std::set<int> variants;
    for (std::uint32_t seed = 1; variants.size() < 4 && seed < 200; ++seed) {
        Kit::SeedRand15(seed);
        const int variant = Kit::Rand15() % 4;
        variants.insert(variant);
        Kit::SeedRand15(seed);
        // Left over from the last composition: the target is cleared first.
        fill(target, target.GetWidth(), target.GetHeight(), [](int, int) { return 0xFFFFFFFFu; });
        build_back_board_image(target, cells, skin);
        expect_background(variant, "back_board_" + std::to_string(variant));
        EXPECT_EQ(target.GetBits()[target.GetWidth() * target.GetHeight()], Kit::kBitsGuardWord);
    }
    EXPECT_EQ(variants.size(), 4u);
}

TEST_F(BackBoardTest, AHoleInTheBoardGetsNoCentre)
{
    Kit::SeedRand15(7);
    build_back_board_image(target, cells, skin);
    // The middle of the hole (column 1, row 1): no centre covers it.
    const auto hole = skin.origin() + skin.cell_position(1, 1);
    const std::uint32_t middle = target.GetBits()[(hole.y + 4) * target.GetWidth() + hole.x + 5];
    EXPECT_LT(middle >> 24, 0xFFu);
    // The middle of a board cell shows its centre.
    const auto cell = skin.origin() + skin.cell_position(0, 1);
    EXPECT_EQ(target.GetBits()[(cell.y + 4) * target.GetWidth() + cell.x + 5] >> 24, 0xFFu);
}

}  // namespace
