// The bonus bar over the shipped data of each language: it lies in the strip below the largest
// board and left of the game screen's menu button; each button's target rectangle, the only area
// that takes hover and clicks, holds the button's whole picture of every bonus and its count of
// up to two digits, centred as the bar centres it, clear of the picture; pointing at any corner
// of a picture shows the bonus's tooltip.
#include "data/shipped_skin.h"
#include "kit/graphics/rect.h"
#include "kit/text/font.h"
#include "petalines/bonuses/bonus.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/controls/hud/select_bonus_control.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/fixture/hud_fixture.h"
#include "velto/kit/gui/skin/skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

const char* const bar_path = "root/select_bonus_control";
const char* const bonus_ids[] = {"cut", "heal_all", "heal_all_ill"};

std::string button_path(int i) { return std::string(bar_path) + "/b" + std::to_string(i); }

// A rectangle read from the skin, moved by an origin.
Kit::Rect skin_rect(const std::string& path, Point2<int> origin = {0, 0})
{
    velto::kit::Skin& skin = *velto::kit::skin();
    const auto at = skin.position(path);
    const auto size = skin.dimensions(path);
    return {origin.x + at.x, origin.y + at.y, size.width, size.height};
}

bool holds(const Kit::Rect& outer, const Kit::Rect& inner)
{
    return inner.mX >= outer.mX && inner.mY >= outer.mY && inner.mX + inner.mWidth <= outer.mX + outer.mWidth &&
           inner.mY + inner.mHeight <= outer.mY + outer.mHeight;
}

bool overlap(const Kit::Rect& a, const Kit::Rect& b)
{
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

std::string text(const Kit::Rect& r)
{
    return std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
           std::to_string(r.mHeight);
}

// The lowest edge of every board the levels document places on the game screen.
int lowest_board_edge()
{
    int bottom = 0;
    for (const char* mode : {"root/adventure", "root/survival"}) {
        const LevelsDesc desc(mode, "xml/levels.xml");
        for (const auto& [name, location] : desc.locations())
            for (const LevelDesc& level : location.levels)
                bottom = std::max(bottom, level.board.position.y + level.board.dimensions.y);
    }
    return bottom;
}

class ShippedBonusBar : public ::testing::TestWithParam<const char*> {
protected:
    data_test::ShippedSkin shipped{GetParam()};
    data_test::LanguageProperties properties{GetParam()};
};

TEST_P(ShippedBonusBar, EveryPictureAndCountLiesInItsTargetAndTheBarBelowTheBoards)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    const Kit::Rect bar = skin_rect(bar_path);
    const int board_bottom = lowest_board_edge();
    ASSERT_GT(board_bottom, 0);
    EXPECT_GE(bar.mY, board_bottom) << "the bar at " << text(bar) << " lies on a board";
    EXPECT_TRUE(holds({0, 0, 800, 600}, bar)) << text(bar);
    const Kit::Rect menu = skin_rect("root/game/menu_button");
    EXPECT_FALSE(overlap(bar, menu)) << "the bar at " << text(bar) << " lies on the menu button";

    const Kit::FontPtr font = skin.font("root/bonuses/select/font");
    for (int i = 0; i < 3; ++i) {
        const std::string path = button_path(i);
        const Kit::Rect target = skin_rect(path + "/target");
        // The button draws the picture at its origin and the count within its own area: both lie in
        // the button too.
        const Kit::Rect button = skin_rect(path);
        for (const char* id : bonus_ids) {
            const Kit::ImagePtr image = skin.image(std::string("root/bonuses/select/") + id);
            const Kit::Rect picture{button.mX, button.mY, image->GetWidth(), image->GetHeight()};
            EXPECT_TRUE(holds(target, picture))
                << path << " " << id << " at " << text(picture) << ", target " << text(target);
            EXPECT_TRUE(holds(button, picture)) << path << " " << id << " beyond its button";
            // The count, centred in the target as the bar draws it; the first count out of place is
            // reported.
            for (int count = 0; count < 100; ++count) {
                const std::wstring digits = std::to_wstring(count);
                const int width = font->StringWidth(digits), height = font->GetHeight();
                const Kit::Rect box{(target.mWidth - width) / 2 + target.mX, (target.mHeight - height) / 2 + target.mY,
                                    width, height};
                if (!holds(target, box) || !holds(button, box) || overlap(picture, box)) {
                    ADD_FAILURE() << path << " " << id << ": the count " << count << " at " << text(box)
                                  << " leaves the target " << text(target) << " or the button " << text(button)
                                  << ", or covers the picture " << text(picture);
                    break;
                }
            }
        }
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(target, skin_rect(button_path(j) + "/target"))) << path << " and b" << j;
    }
}

// The bar as the level builds it from the language's properties, owning every bonus: the pointer
// at a corner of a picture is over the button, which shows its tooltip; away from all, none does.
TEST_P(ShippedBonusBar, EveryCornerOfEveryPictureShowsItsTooltip)
{
    BonusInventory inventory;
    inventory.add(CutBonus(), 12);
    inventory.add(HealAllBonus(), 1);
    inventory.add(HealAllIllBonus(), 99);
    velto::kit::Control screen;
    screen.set_dimensions({800, 600});
    SelectBonusControl select(&screen, bar_path, inventory, nullptr);
    ASSERT_EQ(select.button_count(), 3u);
    EXPECT_EQ(select.get_position(), (Point2<int>{skin_rect(bar_path).mX, skin_rect(bar_path).mY}));
    for (std::size_t i = 0; i < 3; ++i) {
        velto::kit::Control& button = select.button(i);
        const Kit::ImagePtr image = velto::kit::skin()->image(std::string("root/bonuses/select/") + bonus_ids[i]);
        const Point2<int> at = button.get_absolute_position();
        const int right = at.x + image->GetWidth() - 1, bottom = at.y + image->GetHeight() - 1;
        for (const Point2<int>& corner :
             {at, Point2<int>{right, at.y}, Point2<int>{at.x, bottom}, Point2<int>{right, bottom}}) {
            hud_fixture::send<velto::kit::PositionEvent>(button, corner);
            EXPECT_TRUE(button.get_tooltip()) << bonus_ids[i] << " at " << corner.x << "," << corner.y;
            hud_fixture::send<velto::kit::PositionEvent>(button, {799, 0});
            EXPECT_FALSE(button.get_tooltip()) << bonus_ids[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedBonusBar, ::testing::Values("en", "ru"));

}  // namespace
