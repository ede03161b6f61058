// The cell skin over the fixture skin: the geometry it reads, cell positions, the images by kind,
// health, overlay and direction, and the highlight silhouettes.
#include "petalines/view/cell_skin.h"

#include "kit/graphics/memory_image.h"
#include "petalines/fixture/skin_fixture.h"
#include "support/image_compare.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
namespace fixture = petalines_fixture;
using velto::math::Dimensions2;
using velto::math::Point2;

// Reads one 32-bit pixel at row-major offset y * width + x from the image's memory bits.
std::uint32_t pixel(const Kit::ImagePtr& image, int x, int y)
{
    auto* memory = dynamic_cast<Kit::MemoryImage*>(image.get());
    return memory->GetBits()[y * memory->GetWidth() + x];
}

// True when every pixel of the image is the value.
::testing::AssertionResult all_pixels(const Kit::ImagePtr& image, std::uint32_t value)
{
    // A missing image counts as a failure rather than passing with no pixels to check.
    if (!image)
        return ::testing::AssertionFailure() << "no image";
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            if (pixel(image, x, y) != value)
                return ::testing::AssertionFailure() << std::hex << "pixel (" << x << ", " << y << ") is 0x"
                                                     << pixel(image, x, y) << ", not 0x" << value;
    return ::testing::AssertionSuccess();
}

// A thrown C string or std::exception becomes its text, and a call that returns normally gives
// "nothing thrown". Any other exception type passes straight through.
std::string thrown_text(const std::function<void()>& call)
{
    try {
        call();
    } catch (const char* text) {
        return text;
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

class CellSkinTest : public ::testing::Test {
protected:
    void load(const std::string& flower_set = fixture::flower_set)
    {
        // The origin (100, 50) and reference size (120, 80) passed here are what the geometry and
        // failed-load tests compare against.
        skin.load(flower_set, fixture::size_set, {100, 50}, {120, 80});
    }

    // Declared before skin, so the fixture's files are constructed before the skin and destroyed
    // after it.
    fixture::SkinFixture files;
    CellSkin skin;
};

TEST_F(CellSkinTest, LoadReadsTheGeometryAndKeepsOriginAndReferenceSize)
{
    load();
    ASSERT_TRUE(skin.is_loaded());
    EXPECT_EQ(skin.origin(), (Point2<int>{100, 50}));
    EXPECT_EQ(skin.reference_size(), (Dimensions2<int>{120, 80}));
    EXPECT_EQ(skin.cell_size(), (Dimensions2<int>{fixture::cell_width, fixture::cell_height}));
    EXPECT_EQ(skin.cell_gap(), (Point2<int>{fixture::cell_gap_x, fixture::cell_gap_y}));
    EXPECT_EQ(skin.half_cell_width(), 5);  // 11 / 2
    EXPECT_EQ(skin.selection_offset(0), fixture::selection_offset_up);
    EXPECT_EQ(skin.selection_offset(1), fixture::selection_offset_down);
    // Only directions 0 and 1 exist; any other value throws with this exact text.
    EXPECT_EQ(thrown_text([&] { skin.selection_offset(2); }), "Unknown selection dir");
    EXPECT_EQ(thrown_text([&] { skin.selection_offset(-1); }), "Unknown selection dir");
}

TEST_F(CellSkinTest, CellPositionsShiftOddRowsByHalfACell)
{
    load();
    // Cell 11 x 8, gap (2, 1): columns 13 apart, rows 9 apart, odd rows 11 / 2 = 5 to the right.
    const struct {
        int x, y;
        Point2<int> expected;
    } cases[] = {
        {0, 0, {0, 0}},   {2, 0, {26, 0}},   {2, 1, {31, 9}},    {0, 3, {5, 27}},
        {3, 2, {39, 18}}, {-1, 0, {-13, 0}}, {-1, -1, {-8, -9}},  // negative odd rows shift too
    };
    // For example, (2, 1) gives x = 2 * 13 + 5 = 31 and y = 1 * 9 = 9, and (-1, -1) gives x = -13
    // + 5 = -8 and y = -9.
    for (const auto& c : cases)
        EXPECT_EQ(skin.cell_position(c.x, c.y), c.expected) << "cell (" << c.x << ", " << c.y << ")";
}

TEST_F(CellSkinTest, FlowerImagesByKindAndHealthAndTheSharedGrass)
{
    load();
    // Eight flower kinds times three health states, each checked against the fixture's
    // single-colour image.
    for (int kind = 0; kind < 8; ++kind)
        for (int health = 0; health < 3; ++health)
            EXPECT_TRUE(all_pixels(skin.flower_image(CellType(kind), health), fixture::flower_pixel(kind, health)))
                << "kind " << kind << " health " << health;
    // Grass has only a healthy image.
    EXPECT_TRUE(all_pixels(skin.flower_image(cell_type_grass, cell_healthy), fixture::grass_pixel()));
    // Pairs the skin does not have.
    EXPECT_FALSE(skin.flower_image(cell_type_grass, cell_ill));
    EXPECT_FALSE(skin.flower_image(cell_type_unused, cell_healthy));
    EXPECT_FALSE(skin.flower_image(cell_type_none, cell_healthy));
    // Health 3 is past the three states, so no image comes back.
    EXPECT_FALSE(skin.flower_image(CellType(3), 3));
    // The cell's image is the flower image of its kind and health.
    EXPECT_EQ(skin.cell_image(Cell(CellType(5), cell_dead)), skin.flower_image(CellType(5), cell_dead));
    // A default Cell has no image.
    EXPECT_FALSE(skin.cell_image(Cell()));

    // Another flower set changes the flowers; grass is read from the same key whatever the sets.
    const Kit::ImagePtr grass = skin.flower_image(cell_type_grass, cell_healthy);
    CellSkin other;
    other.load(fixture::other_flower_set, fixture::size_set, {0, 0}, {0, 0});
    EXPECT_TRUE(all_pixels(other.flower_image(CellType(2), cell_ill), fixture::flower_pixel(2, cell_ill, 1)));
    // The grass image is the same object in both skins even though their flower sets differ.
    EXPECT_EQ(other.flower_image(cell_type_grass, cell_healthy), grass);
}

TEST_F(CellSkinTest, OverlayAndSelectionImages)
{
    load();
    // The order weed, web, ice, butterfly matches the fixture's overlay numbers 1 to 4.
    const Kit::ImagePtr overlays[] = {skin.weed_image(), skin.web_image(), skin.ice_image(), skin.butterfly_image()};
    for (int overlay = 1; overlay <= 4; ++overlay) {
        const Kit::ImagePtr& image = overlays[overlay - 1];
        ASSERT_TRUE(image) << overlay;
        EXPECT_EQ(pixel(image, 0, 0), fixture::overlay_pixel(overlay, 0)) << overlay;
    }
    EXPECT_TRUE(all_pixels(skin.selection_image(0), fixture::selection_pixel(0)));
    EXPECT_TRUE(all_pixels(skin.selection_image(1), fixture::selection_pixel(1)));
    EXPECT_FALSE(skin.selection_image(2));
    EXPECT_FALSE(skin.selection_image(-1));
    EXPECT_TRUE(all_pixels(skin.bonus_selection_image(0, "cut"), fixture::bonus_selection_pixel(0)));
    EXPECT_TRUE(all_pixels(skin.bonus_selection_image(1, "cut"), fixture::bonus_selection_pixel(1)));
    // In this fixture only "cut" has bonus selection images, and only for directions 0 and 1.
    EXPECT_FALSE(skin.bonus_selection_image(0, "heal_all"));
    EXPECT_FALSE(skin.bonus_selection_image(2, "cut"));
}

TEST_F(CellSkinTest, AMissingImageAbortsTheLoadAndKeepsTheSkinAsItWas)
{
    // An unknown flower set throws with the path of the first image not found, and a skin that was
    // never loaded stays unloaded.
    EXPECT_EQ(thrown_text([&] { load("autumn"); }),
              "Image resource not found: root/cell_skin/autumn/cell_type_1/normal");
    EXPECT_FALSE(skin.is_loaded());

    load();
    // A load that fails after a good one leaves the earlier load intact: the old origin and flower
    // images remain.
    EXPECT_EQ(thrown_text([&] {
                  skin.load(fixture::flower_set, "huge", {1, 1}, {2, 2});
              }),
              "Image resource not found: root/cell_skin/huge/selection_up");
    ASSERT_TRUE(skin.is_loaded());
    EXPECT_EQ(skin.origin(), (Point2<int>{100, 50}));
    EXPECT_TRUE(skin.flower_image(CellType(0), cell_healthy));
}

TEST_F(CellSkinTest, AfterDestroyDataEveryQueryFailsInsteadOfReadingFreedData)
{
    load();
    skin.destroy_data();
    EXPECT_FALSE(skin.is_loaded());
    // Once the data is destroyed, each query throws std::logic_error instead of answering.
    EXPECT_THROW(skin.cell_size(), std::logic_error);
    EXPECT_THROW(skin.cell_position(0, 0), std::logic_error);
    EXPECT_THROW(skin.flower_image(CellType(0), cell_healthy), std::logic_error);
    EXPECT_THROW(skin.highlight_image(Cell(CellType(0), cell_ill)), std::logic_error);
}

// The silhouette rule on pixels of alpha 0xFF, 0x80, 0x7F and 0x00 (with colours that must not
// show through).
TEST_F(CellSkinTest, HighlightPixelValuesOfIllAndDeadFlowers)
{
    const std::uint32_t sample[] = {0xFF123456, 0x80FEDCBA, 0x7FFFFFFF, 0x00FFFFFF};
    for (const char* health : {"ill", "dead"}) {
        // The fixture folders are numbered one above the kind, so "cell_type_3" holds the images
        // read for CellType(2) below. Every pixel cycles through the four samples.
        Kit::MemoryImage& image = files.image("root/cell_skin/spring/cell_type_3/" + std::string(health));
        std::uint32_t* bits = image.GetBits();
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
            bits[i] = sample[i % 4];
        image.BitsChanged();
    }
    load();

    struct Expected {
        int health;
        std::uint32_t values[4];
    };
    const Expected cases[] = {
        // Ill: a third of the alpha, unsigned, the remainder spreading into the lower bytes.
        {cell_ill, {0x55FF0000, 0x2AFFAAAA, 0, 0}},
        {cell_dead, {0x7F000000, 0x7F000000, 0, 0}},
    };
    for (const Expected& c : cases) {
        const Kit::ImagePtr highlight = skin.highlight_image(Cell(CellType(2), c.health));
        ASSERT_TRUE(highlight) << c.health;
        auto* actual = dynamic_cast<Kit::MemoryImage*>(highlight.get());
        ASSERT_TRUE(actual);
        Kit::MemoryImage expected;
        // The highlight is checked at cell size with the same repeating pattern, so it keeps the
        // flower image's pixel layout.
        expected.Create(fixture::cell_width, fixture::cell_height);
        for (int i = 0; i < fixture::cell_width * fixture::cell_height; ++i)
            expected.GetBits()[i] = c.values[i % 4];
        EXPECT_TRUE(test_support::images_match(*actual, expected, {}, "highlight_" + std::to_string(c.health)));
    }
}

TEST_F(CellSkinTest, HighlightsAreMadeOncePerKindAndHealthAndNeverForHealthyCells)
{
    load();
    // A healthy cell never gets a highlight, and asking again changes nothing.
    EXPECT_FALSE(skin.highlight_image(Cell(CellType(1), cell_healthy)));
    EXPECT_FALSE(skin.highlight_image(Cell(CellType(1), cell_healthy)));
    EXPECT_FALSE(skin.highlight_image(Cell(cell_type_grass, cell_ill)));  // no flower image to outline

    const Kit::ImagePtr ill = skin.highlight_image(Cell(CellType(1), cell_ill));
    ASSERT_TRUE(ill);
    EXPECT_TRUE(all_pixels(ill, 0x55FF0000));  // from an opaque flower
    // A second request for the same kind and health returns the same image, so it is built once
    // and kept.
    EXPECT_EQ(skin.highlight_image(Cell(CellType(1), cell_ill)), ill);
    const Kit::ImagePtr dead = skin.highlight_image(Cell(CellType(1), cell_dead));
    // Ill and dead flowers of one kind get separate highlights.
    EXPECT_NE(dead, ill);
    EXPECT_TRUE(all_pixels(dead, 0x7F000000));
    // A different kind with the same health gets its own image.
    EXPECT_NE(skin.highlight_image(Cell(CellType(4), cell_ill)), ill);
    // The flower itself is left as it was.
    EXPECT_TRUE(all_pixels(skin.flower_image(CellType(1), cell_ill), fixture::flower_pixel(1, cell_ill)));
}

}  // namespace
