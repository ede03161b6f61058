// The HUD's tooltips stand beside the board: in the free strip that holds the most of their
// control, in their own shape where it fits, else narrowed (or widened) to the strip, above the
// control, else below it, else as high as the strip lets them; at the pointer where no strip holds
// them. A tooltip kept beside the board takes its place each time it shows, while a board is
// registered for the screen its control is on; a picture tooltip narrowed puts its text below the
// picture.
#include "petalines/controls/hud/beside_board.h"

#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/controls/hud/picture_tooltip.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace velto::petalines;
using velto::math::Dimensions2;
using velto::math::Point2;

// The largest board of the shipped levels on the 800 x 600 screen: the strips 4 pixels off it
// are the columns x < 141 and x >= 624 and the bands y < 46 and y >= 549.
const Kit::Rect board{145, 50, 475, 495};
const Kit::Rect screen{0, 0, 800, 600};

// A text of `length` pixels in lines `line` high, in a frame 20 wide and 10 high, wrapped at 266
// in its own shape.
struct TextLike {
    int length;
    int line;

    Dimensions2<int> at(int width) const
    {
        const int wrap = width > 0 ? width - 20 : 266;
        const int lines = (length + wrap - 1) / wrap;
        return {std::min(length, wrap) + 20, lines * line + 10};
    }
};

bool meets(const Kit::Rect& a, const Kit::Rect& b)
{
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

TEST(BesideBoard, TheTooltipStandsInTheStripThatHoldsItsControl)
{
    struct Case {
        const char* name;
        Kit::Rect control;
        TextLike text;
        std::optional<Point2<int>> at;
        Dimensions2<int> size;  // the shape it was left in
        bool over_control = false;
    };
    const Case cases[] = {
        // Too wide for the left column on its own: as wide as the column, above the tube.
        {"a goal tube", {44, 130, 40, 110}, {400, 18}, Point2<int>{0, 44}, {141, 82}},
        // No room above it in the column: below it.
        {"the dead-flower counter", {80, 72, 60, 56}, {400, 18}, Point2<int>{0, 132}, {141, 82}},
        // In the band above the board in its own shape; with no room above or below the control,
        // over it, as high as it goes.
        {"the lives", {318, 4, 96, 44}, {250, 27}, Point2<int>{231, 0}, {270, 37}, true},
        // Two lines on its own are too high for the band: one line as wide as it needs.
        {"the lives in a longer text", {318, 4, 96, 44}, {400, 27}, Point2<int>{156, 0}, {420, 37}, true},
        // Too high for the band below the board in either shape: the nearest column, over the button.
        {"a bonus under the board", {202, 549, 80, 50}, {400, 45}, Point2<int>{0, 355}, {141, 190}},
        // Mostly in the right column, partly in the band below the board: the column.
        {"the menu button", {618, 542, 124, 48}, {100, 27}, Point2<int>{624, 501}, {120, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int last_width = -1;
        const std::optional<Point2<int>> at = hud::place_beside_board(c.control, board, screen, [&](int width) {
            last_width = width;
            return c.text.at(width);
        });
        ASSERT_EQ(at.has_value(), c.at.has_value());
        EXPECT_EQ(*at, *c.at);
        const Dimensions2<int> size = c.text.at(last_width);
        EXPECT_EQ(size, c.size) << "left in the shape placed";
        const Kit::Rect placed{at->x, at->y, size.width, size.height};
        EXPECT_FALSE(meets(placed, board));
        EXPECT_EQ(meets(placed, c.control), c.over_control);
        EXPECT_TRUE(placed.mX >= 0 && placed.mY >= 0 && placed.mX + placed.mWidth <= 800 &&
                    placed.mY + placed.mHeight <= 600);
    }
}

TEST(BesideBoard, WhereNoStripHoldsTheTooltipItKeepsItsOwnShapeAndNoPlace)
{
    const struct {
        const char* name;
        Kit::Rect board;
        TextLike text;
    } cases[] = {
        {"a board as large as the screen", {0, 0, 800, 600}, {100, 20}},
        {"a tooltip higher than the screen", board, {100000, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int last_width = -1;
        EXPECT_FALSE(hud::place_beside_board({40, 4, 150, 44}, c.board, screen, [&](int width) {
            last_width = width;
            return c.text.at(width);
        }));
        EXPECT_EQ(last_width, 0);
    }
}

// A tooltip with a content of a size that follows the width it is shaped to.
class ShapedTooltip : public velto::kit::Tooltip {
public:
    ShapedTooltip() : Tooltip("root/nowhere", velto::kit::common_property_manager_id)
    {
        set_target(boost::make_shared<velto::kit::Control>());
        shape(0);
    }
    void shape(int width)
    {
        get_target()->set_dimensions(TextLike{400, 18}.at(width));
        set_target(get_target());
    }
};

class KeptBesideBoard : public ::testing::Test {
protected:
    KeptBesideBoard()
    {
        tube->set_position({40, 100});
        tube->set_dimensions({40, 110});
        column.set_position({4, 30});
        hud::keep_beside_board(tooltip, *tube, [](velto::kit::Tooltip& shown, int width) {
            static_cast<ShapedTooltip&>(shown).shape(width);
        });
    }

    // The screen's root, the goal control on it and a tube in that, at (44, 130) on the screen.
    velto::kit::Control root;
    velto::kit::Control column{&root, std::string(), velto::kit::lang_property_manager_id};
    std::unique_ptr<velto::kit::Control> tube = std::make_unique<velto::kit::Control>(
        &column, std::string(), velto::kit::lang_property_manager_id);
    boost::shared_ptr<ShapedTooltip> tooltip = boost::make_shared<ShapedTooltip>();
};

TEST_F(KeptBesideBoard, EachShowingPlacesTheTooltipBesideTheBoardOfItsControlsScreen)
{
    tooltip->apply_placement();
    EXPECT_FALSE(tooltip->has_fixed_position()) << "no board";
    EXPECT_EQ(tooltip->get_dimensions(), (Dimensions2<int>{286, 46}));

    velto::kit::Control other_screen;
    {
        const hud::BoardArea area(board, root);
        const hud::BoardArea elsewhere({0, 0, 800, 600}, other_screen);  // registered last, on another screen
        tooltip->apply_placement();
        EXPECT_TRUE(tooltip->has_fixed_position());
        EXPECT_EQ(tooltip->get_position(), (Point2<int>{0, 44}));
        EXPECT_EQ(tooltip->get_dimensions(), (Dimensions2<int>{141, 82}));

        // The control moved: the next showing follows it.
        column.set_position({4, 200});
        tooltip->apply_placement();
        EXPECT_EQ(tooltip->get_position(), (Point2<int>{0, 214}));
    }
    tooltip->apply_placement();
    EXPECT_FALSE(tooltip->has_fixed_position()) << "the board went";
    EXPECT_EQ(tooltip->get_dimensions(), (Dimensions2<int>{286, 46})) << "back in its own shape";
}

TEST_F(KeptBesideBoard, ATooltipWhoseControlWentStandsAtThePointer)
{
    const hud::BoardArea area(board, root);
    tooltip->apply_placement();
    ASSERT_TRUE(tooltip->has_fixed_position());
    tube.reset();
    tooltip->apply_placement();
    EXPECT_FALSE(tooltip->has_fixed_position());
}

petalines_fixture::SkinExtras tooltip_skin()
{
    petalines_fixture::SkinExtras extras;
    extras.fonts = {"root/tooltips/tooltip/font"};
    extras.images = {{"root/bonus", 30, 20, 0xFF00FF00}};
    return extras;
}

// A text tooltip wraps at the width it is shaped to, less its paddings, and at its usual width
// again for 0.
TEST(BesideBoard, ATextTooltipWrapsAtTheWidthItIsShapedTo)
{
    petalines_fixture::SkinFixture files(tooltip_skin());
    // 20 numbers of 4 glyphs (16 pixels; a space has no width): 320 pixels on one line.
    std::wstring text;
    for (int i = 0; i < 20; ++i)
        text += (i ? L" " : L"") + std::to_wstring(1000 + i);
    const auto tooltip = velto::kit::TextTooltip::create("root/tooltips/tooltip", text);
    const Dimensions2<int> own = tooltip->get_dimensions();
    const int frame = tooltip->get_padding_left() + tooltip->get_padding_right();
    hud::shape_text_tooltip(*tooltip, 60 + frame);
    EXPECT_LE(tooltip->get_dimensions().width, 60 + frame);
    EXPECT_GT(tooltip->get_dimensions().height, own.height) << "more lines";
    hud::shape_text_tooltip(*tooltip, 600);
    EXPECT_GT(tooltip->get_dimensions().width, own.width);
    EXPECT_LT(tooltip->get_dimensions().height, own.height) << "fewer lines";
    hud::shape_text_tooltip(*tooltip, 0);
    EXPECT_EQ(tooltip->get_dimensions(), own);
}

// Beside the board a picture tooltip too wide for the column stands no wider than the column,
// its text below the picture; elsewhere it keeps the text beside the picture.
TEST(BesideBoard, APictureTooltipNarrowedPutsItsTextBelowThePicture)
{
    petalines_fixture::SkinFixture files(tooltip_skin());
    velto::kit::Control root;
    velto::kit::Control slot(&root, std::string(), velto::kit::lang_property_manager_id);
    slot.set_position({44, 300});
    slot.set_dimensions({40, 110});
    const Kit::ImagePtr picture = velto::kit::skin()->image("root/bonus");
    // 12 numbers, 192 pixels on one line.
    std::wstring text;
    for (int i = 0; i < 12; ++i)
        text += (i ? L" " : L"") + std::to_wstring(1000 + i);
    const hud::TooltipPtr tooltip = hud::make_picture_tooltip(slot, picture, 1.0f, text);
    ASSERT_TRUE(tooltip);
    const auto content = [&] { return dynamic_cast<const ImageWithTextControl*>(tooltip->get_target().get()); };
    ASSERT_NE(content(), nullptr);
    EXPECT_EQ(content()->text_spot().get_position().x, 30 + 5) << "beside the picture";
    EXPECT_GT(tooltip->get_dimensions().width, 141);

    const hud::BoardArea area(board, root);
    tooltip->apply_placement();
    ASSERT_TRUE(tooltip->has_fixed_position());
    ASSERT_NE(content(), nullptr);
    EXPECT_EQ(content()->text_spot().get_position().y, 20 + 5) << "below the picture";
    EXPECT_LE(tooltip->get_position().x + tooltip->get_dimensions().width, 141);
    EXPECT_EQ(tooltip->get_position().y + tooltip->get_dimensions().height, 300 - 4) << "above the slot";
}

}  // namespace
