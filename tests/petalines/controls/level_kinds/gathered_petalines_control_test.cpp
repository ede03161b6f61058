// The gathered-flower control: boxes placed in the order their kinds were added, centres to aim
// flights at, hover areas over the boxes with their tooltips, completion, and the fill drawn rising
// from the bottom.
#include "petalines/controls/level_kinds/gathered_petalines_control.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// Every box image below is this size. Expected centres are the place position plus half these
// dimensions.
constexpr int box_width = 20;
constexpr int box_height = 30;

// The fill's rows differ in red by 8, so a row is known again after blending rounds by one.
std::uint32_t fill_pixel(int row) { return 0xFF000000u | (static_cast<std::uint32_t>(8 * (row + 1)) << 16); }

// The fill row a drawn pixel came from, or -1 for no fill.
int fill_row_of(std::uint32_t pixel)
{
    // Red 0 means no fill. (red + 4) / 8 − 1 rounds to the nearest multiple of 8: row 3 is drawn
    // with red 32, and a blended 31 or 33 still gives (35 or 37) / 8 − 1 = 3.
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    return red == 0 ? -1 : (red + 4) / 8 - 1;
}

// Builds a width × height image whose pixels are either all 0 or the fill_pixel of their row.
// BitsChanged follows the writes made through GetBits.
boost::shared_ptr<Kit::MemoryImage> image(int width, int height, bool rows_coloured)
{
    auto picture = boost::make_shared<Kit::MemoryImage>();
    picture->Create(width, height);
    std::uint32_t* bits = picture->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = rows_coloured ? fill_pixel(y) : 0;
    picture->BitsChanged();
    return picture;
}

// Only a tooltip font and the hint template are given; "%gathered%/%max%" turns into texts such as
// "7/20".
petalines_fixture::SkinExtras tooltip_skin()
{
    petalines_fixture::SkinExtras extras;
    extras.fonts = {"root/tooltips/tooltip/font"};
    extras.texts_xml = "<tooltips gather_petalines_hint=\"%gathered%/%max%\"/>";
    return extras;
}

// The cell skin is declared before the control, which keeps a pointer to it. The control is
// therefore destroyed first.
struct Boxes {
    petalines_fixture::SkinFixture files{tooltip_skin()};
    CellSkin cells;
    std::unique_ptr<GatheredPetalinesControl> control;

    Boxes()
    {
        cells.load(petalines_fixture::flower_set, petalines_fixture::size_set, {0, 0}, {100, 100});
        GatheredLooks looks;
        looks.flower_size = {10, 8};
        looks.back = image(box_width, box_height, false);
        looks.fore = image(box_width, box_height, false);
        looks.fill = image(box_width, box_height, true);
        // Place n lies at x = 5 + 30n, y = 2, so place 0 is at (5, 2) and place 1 is at (35, 2).
        looks.place_position = [](std::int32_t place) { return Point2<int>{5 + 30 * place, 2}; };
        control = std::make_unique<GatheredPetalinesControl>("root/gathered_petalines_control", &cells, looks);
    }
};

TEST(GatheredPetalinesControl, BoxesLieInTheOrderAddedAndAimAtTheirCentres)
{
    Boxes boxes;
    boxes.control->set_target(20);
    boxes.control->add_kind(5);
    boxes.control->add_kind(2);
    Point2<int> centre{-1, -1};
    ASSERT_TRUE(boxes.control->slot_center(5, centre));
    // Kind 5 was added first and takes place 0, so its centre is (5 + 10, 2 + 15) = (15, 17). Kind
    // 2 takes place 1 and centres at (45, 17).
    EXPECT_EQ(centre, (Point2<int>{5 + box_width / 2, 2 + box_height / 2}));
    ASSERT_TRUE(boxes.control->slot_center(2, centre));
    EXPECT_EQ(centre, (Point2<int>{35 + box_width / 2, 2 + box_height / 2}));
    Point2<int> untouched{-7, -7};
    // Kind 3 was never added. The call returns false and leaves its out-parameter as it was.
    EXPECT_FALSE(boxes.control->slot_center(3, untouched));
    EXPECT_EQ(untouched, (Point2<int>{-7, -7}));

    velto::kit::Control* area = boxes.control->hover_area(2);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->get_position(), (Point2<int>{35, 2}));
    EXPECT_EQ(area->get_dimensions().width, box_width);
    EXPECT_EQ(area->get_parent(), boxes.control.get());
}

TEST(GatheredPetalinesControl, AKindReachingItsTargetLosesItsBoxAndTheLastBoxCompletesTheControl)
{
    Boxes boxes;
    boxes.control->set_target(20);
    boxes.control->add_kind(4);
    boxes.control->add_gathered(4, 19);
    velto::kit::Control* before = boxes.control->hover_area(4);
    EXPECT_TRUE(boxes.control->add_gathered(4, 0));
    EXPECT_NE(boxes.control->hover_area(4), before) << "even 0 rebuilds the hover area";
    EXPECT_FALSE(boxes.control->is_complete());
    // 19 + 1 reaches the target of 20, so the box and its hover area go.
    EXPECT_TRUE(boxes.control->add_gathered(4, 1));
    EXPECT_TRUE(boxes.control->lacks_kind(4));
    EXPECT_EQ(boxes.control->hover_area(4), nullptr);
    // Once the box is gone, adding to that kind returns false.
    EXPECT_FALSE(boxes.control->add_gathered(4, 1));
    EXPECT_TRUE(boxes.control->is_complete());
}

TEST(GatheredPetalinesControl, TheFillRisesFromTheBottomInProportionToTheCount)
{
    struct Case {
        int gathered, height;
    };
    // With a target of 3 and a box 30 rows tall, 1 fills 10 rows, 2 fills 20, and 0 fills none.
    for (const Case& c : {Case{1, 10}, Case{2, 20}, Case{0, 0}}) {
        Boxes boxes;
        boxes.control->set_target(3);
        boxes.control->add_kind(1);
        boxes.control->add_gathered(1, c.gathered);
        auto target = image(60, 40, false);
        Kit::Graphics g(target.get());
        boxes.control->on_draw(&g);
        const std::uint32_t* bits = target->GetBits();
        for (int row = 0; row < box_height; ++row) {
            const bool filled = row >= box_height - c.height;
            // Column 5 is the box's left edge, and y = 2 + row. Box row r shows fill row r: the
            // fill is not moved up or scaled, and its top rows are simply left undrawn.
            EXPECT_EQ(fill_row_of(bits[(2 + row) * 60 + 5]), filled ? row : -1)
                << c.gathered << " of 3, box row " << row;
        }
    }
}

TEST(GatheredPetalinesControl, EachBoxsTooltipTellsTheCountGatheredOutOfTheTarget)
{
    // Caught is declared before Boxes, so its hooks are in place before the control makes any
    // tooltip.
    hud_fixture::Caught caught;
    Boxes boxes;
    // Reads the text of the newest tooltip content, or a marker string when that content is not a
    // picture with a text.
    const auto text_of = [&caught] {
        const auto* content = dynamic_cast<const ImageWithTextControl*>(caught.contents.back().get());
        const auto* text = content ? dynamic_cast<const velto::kit::TextSpot*>(&content->text_spot()) : nullptr;
        return text ? text->get_text() : L"(not a picture with a text)";
    };
    GatheredPetalinesControl& control = *boxes.control;
    control.set_target(20);
    control.add_kind(2);
    ASSERT_EQ(caught.contents.size(), 1u);
    EXPECT_EQ(text_of(), L"0/20") << "a new box";
    control.add_gathered(2, 7);
    // Each add_gathered that keeps the box makes a fresh tooltip content.
    ASSERT_EQ(caught.contents.size(), 2u);
    EXPECT_EQ(text_of(), L"7/20");
    const auto* content = dynamic_cast<const ImageWithTextControl*>(caught.contents.back().get());
    ASSERT_NE(content, nullptr);
    const Kit::ImagePtr picture = boxes.cells.flower_image(CellType(2), cell_healthy);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Kit::ImagePtr(content->image_spot().get_image()), picture) << "the box's flower";
    EXPECT_FLOAT_EQ(content->image_spot().get_scale(), 0.75f);
    // 7 + 13 = 20 completes the box, so no new tooltip content is made.
    control.add_gathered(2, 13);
    EXPECT_EQ(caught.contents.size(), 2u) << "a completed box goes with its hover area";
    EXPECT_EQ(control.hover_area(2), nullptr);
}

}  // namespace
