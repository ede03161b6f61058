// The shop: provisional buys and give-backs against a working gold, the buy buttons that follow
// it, apply writing the visit back once, cancel leaving the game untouched, the tiles' texts and
// pictures, the gold counter's place, and where a tile's tooltip stands.
#include "petalines/screens/shop/shop_screen.h"

#include "petalines/bonuses/bonus.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/screens/game_screens_fixture.h"
#include "petalines/screens/shop/tile_tooltip_place.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <algorithm>

namespace {

using velto::petalines::ShopScreen;

// Catalogue order: cut (50, on sale, 1 owned), heal_all_ill (30, on sale), heal_all (100, not on
// sale, 2 owned); 120 gold.
class ShopTest : public play_test::PlayScreensTest {
protected:
    ShopTest()
    {
        game.prices = {{"cut", 50}, {"heal_all_ill", 30}, {"heal_all", 100}};
        game.shop_.put_on_sale("cut");
        game.shop_.put_on_sale("heal_all_ill");
        game.inventory.add(*game.shop_.find_bonus("cut"), 1);
        game.inventory.add(*game.shop_.find_bonus("heal_all"), 2);
        game.stat_.set_gold(120);
    }

    boost::shared_ptr<ShopScreen> open()
    {
        below = push_below();
        auto shop = boost::make_shared<ShopScreen>(game);
        system.push_overlay(shop);
        settle();
        return shop;
    }
    ShopScreen::BonusControl& cut(ShopScreen& shop) { return shop.tile(0); }
    ShopScreen::BonusControl& heal_ill(ShopScreen& shop) { return shop.tile(1); }
    ShopScreen::BonusControl& heal_all(ShopScreen& shop) { return shop.tile(2); }
    // The buy buttons' enabled states in catalogue order.
    std::vector<bool> buyable(ShopScreen& shop)
    {
        std::vector<bool> states;
        for (int i = 0; i < shop.tile_count(); ++i)
            states.push_back(shop.tile(i).buy_button().is_enabled());
        return states;
    }

    play_test::FakeShopGame game;
    boost::shared_ptr<velto::kit::BasicScreen> below;
};

TEST_F(ShopTest, TilesShowWhatIsOwnedTheUnitPriceAndWhetherItIsOnSale)
{
    auto shop = open();
    ASSERT_EQ(shop->tile_count(), 3);
    EXPECT_EQ(cut(*shop).bonus().id(), "cut");
    EXPECT_EQ(heal_all(*shop).bonus().id(), "heal_all");
    EXPECT_EQ(cut(*shop).get_position(), (velto::math::Point2<int>{20, 60}));
    EXPECT_EQ(cut(*shop).count_text().get_text(), L"have 1");
    EXPECT_EQ(cut(*shop).price_text().get_text(), L"50 gold");
    EXPECT_EQ(heal_ill(*shop).count_text().get_text(), L"have 0");
    // Not on sale: its owned count, its "/disabled" picture, neither button.
    EXPECT_EQ(heal_all(*shop).count_text().get_text(), L"have 2");
    EXPECT_EQ(heal_all(*shop).image(), velto::kit::skin()->image("root/shop_screen/heal_all/disabled"));
    EXPECT_EQ(cut(*shop).image(), velto::kit::skin()->image("root/shop_screen/cut"));
    EXPECT_EQ(buyable(*shop), (std::vector<bool>{true, true, false}));
    for (int i = 0; i < shop->tile_count(); ++i)
        EXPECT_FALSE(shop->tile(i).sell_button().is_enabled()) << i;
    EXPECT_EQ(cut(*shop).buy_button().get_position(), (velto::math::Point2<int>{0, 70}));
    EXPECT_EQ(cut(*shop).sell_button().get_dimensions(), (velto::math::Dimensions2<int>{30, 20}));
    EXPECT_FALSE(shop->apply_button().is_enabled());
}

TEST_F(ShopTest, ApplyIsEnabledExactlyWhileAPurchaseIsPending)
{
    auto shop = open();
    click(cut(*shop).buy_button());
    frame();
    EXPECT_TRUE(shop->apply_button().is_enabled());
    EXPECT_EQ(shop->gold(), 70);
    EXPECT_EQ(shop->gold_text().get_text(), L"x70");
    EXPECT_EQ(cut(*shop).count_text().get_text(), L"have 2");
    EXPECT_EQ(cut(*shop).price_text().get_text(), L"50 gold");
    EXPECT_TRUE(cut(*shop).sell_button().is_enabled());

    click(cut(*shop).sell_button());
    frame();
    EXPECT_FALSE(shop->apply_button().is_enabled());
    EXPECT_FALSE(cut(*shop).sell_button().is_enabled());
    EXPECT_EQ(shop->gold(), 120);
    EXPECT_EQ(cut(*shop).count_text().get_text(), L"have 1");
}

TEST_F(ShopTest, BuyButtonsFollowTheWorkingGold)
{
    auto shop = open();
    cut(*shop).buy();
    EXPECT_EQ(buyable(*shop), (std::vector<bool>{true, true, false}));  // 70 left
    heal_ill(*shop).buy();
    EXPECT_EQ(shop->gold(), 40);
    EXPECT_EQ(buyable(*shop), (std::vector<bool>{false, true, false}));
    heal_ill(*shop).buy();
    EXPECT_EQ(shop->gold(), 10);
    EXPECT_EQ(buyable(*shop), (std::vector<bool>{false, false, false}));
    // One give-back brings back every bonus that fits again.
    heal_ill(*shop).sell();
    EXPECT_EQ(buyable(*shop), (std::vector<bool>{false, true, false}));
    cut(*shop).sell();
    EXPECT_EQ(shop->gold(), 90);
    EXPECT_EQ(buyable(*shop), (std::vector<bool>{true, true, false}));
    // Giving back more than was bought in this visit is impossible: the owned one stays.
    EXPECT_FALSE(cut(*shop).sell_button().is_enabled());
}

struct ShopCloseCase {
    const char* name;
    int how;  // 0 cancel button, 1 Escape, 2 apply button, 3 Enter
    bool applies;
};

void PrintTo(const ShopCloseCase& c, std::ostream* out) { *out << c.name; }

class ShopCloseTest : public ShopTest, public ::testing::WithParamInterface<ShopCloseCase> {};

TEST_P(ShopCloseTest, OnlyApplyWritesTheVisitBack)
{
    auto shop = open();
    // Two cuts bought and one given back, one heal bought: 50 + 30 charged when applied.
    cut(*shop).buy();
    cut(*shop).buy();
    cut(*shop).sell();
    heal_ill(*shop).buy();
    frame();
    switch (GetParam().how) {
    case 0:
        click(shop->cancel_button());
        break;
    case 1:
        driver.key(test_support::KEY_ESCAPE);
        break;
    case 2:
        click(shop->apply_button());
        break;
    default:
        driver.key(test_support::KEY_RETURN);
    }
    frame();
    EXPECT_EQ(top(), below.get());
    if (GetParam().applies) {
        EXPECT_EQ(game.stat_.gold(), 40);
        EXPECT_EQ(game.inventory.count("cut"), 2);
        EXPECT_EQ(game.inventory.count("heal_all_ill"), 1);
    } else {
        EXPECT_EQ(game.stat_.gold(), 120);
        EXPECT_EQ(game.inventory.count("cut"), 1);
        EXPECT_EQ(game.inventory.count("heal_all_ill"), 0);
    }
    EXPECT_EQ(game.inventory.count("heal_all"), 2);
    EXPECT_EQ(game.inventory.items().size(), GetParam().applies ? 3u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Ways, ShopCloseTest,
                         ::testing::Values(ShopCloseCase{"CancelButton", 0, false}, ShopCloseCase{"Escape", 1, false},
                                           ShopCloseCase{"ApplyButton", 2, true}, ShopCloseCase{"Enter", 3, true}),
                         play_test::CaseName());

TEST_F(ShopTest, TheGoldCountOverlapsTheIconAndIsCentredOnItVertically)
{
    auto shop = open();
    // Icon 40 x 30 at (20, 10); the text is 20 high.
    EXPECT_EQ(shop->gold_text().get_text(), L"x120");
    EXPECT_EQ(shop->gold_text().get_position(), (velto::math::Point2<int>{20 + 40 - 10, 10 + 5}));
    EXPECT_EQ(shop->gold_text().get_dimensions(), shop->gold_text().get_text_dimensions());
}

TEST_F(ShopTest, OpeningClearsTheNewBonusFlagAndTheButtonsAreCentred)
{
    DefaultLogCapture log;
    auto shop = open();
    EXPECT_FALSE(game.new_bonus);
    const auto lines = play_test::log_lines(log.text());
    const auto built = std::find(lines.begin(), lines.end(), "ShopScreen Constructed");
    EXPECT_NE(built, lines.end()) << log.text();
    EXPECT_NE(std::find(built, lines.end(), "ShopScreen::on_activated"), lines.end()) << log.text();
    // "Buy" is 30 pixels wide, "Cancel" 60.
    EXPECT_EQ(shop->apply_button().get_position(), (velto::math::Point2<int>{100 - 15, 300}));
    EXPECT_EQ(shop->cancel_button().get_position(), (velto::math::Point2<int>{250 - 30, 300}));
}

TEST_F(ShopTest, ATileTooltipShowsThePictureAndTheDescription)
{
    auto shop = open();
    auto tooltip = cut(*shop).get_tooltip();
    ASSERT_TRUE(tooltip);
    auto content = boost::dynamic_pointer_cast<velto::petalines::ImageWithTextControl>(tooltip->get_target());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->image_spot().get_image(), velto::kit::skin()->image("root/shop_screen/cut"));
    const auto& text = dynamic_cast<const velto::kit::TextSpot&>(content->text_spot());
    EXPECT_EQ(text.get_text(), L"Cuts three");
    // A new tooltip every time it is asked for.
    EXPECT_NE(cut(*shop).get_tooltip(), tooltip);
}

// Resting the pointer on a tile shows its tooltip, which stays while it shows; a greyed tile
// also says why it cannot be bought.
TEST_F(ShopTest, RestingOnATileShowsItsDescriptionAndAGreyedTileSaysWhy)
{
    auto shop = open();
    struct Case {
        int tile;
        std::wstring text;
    };
    for (const Case& c : {Case{0, L"Cuts three"}, Case{2, L"Heals all\nNot yet"}}) {
        ShopScreen::BonusControl& tile = shop->tile(c.tile);
        const auto at = tile.get_absolute_position();
        // Left of the picture's middle, clear of the buttons.
        system.on_cursor_move(at.x + 2, at.y + 2);
        system.on_hover(at.x + 2, at.y + 2);
        const auto shown = system.current_tooltip();
        ASSERT_TRUE(shown) << c.tile;
        EXPECT_TRUE(shown->is_shown());
        auto content = boost::dynamic_pointer_cast<velto::petalines::ImageWithTextControl>(shown->get_target());
        ASSERT_TRUE(content);
        EXPECT_EQ(dynamic_cast<const velto::kit::TextSpot&>(content->text_spot()).get_text(), c.text);
        EXPECT_EQ(content->image_spot().get_image(), tile.image());
    }
}

// A tile's tooltip goes where it covers neither the tile nor what the shop keeps clear (the gold),
// on the screen: above the tile if it can, else above the gold too, beside the gold, under the
// tile, and above the tile as far as the screen allows when nothing is free.
TEST(TileTooltipPlace, TheTooltipTakesTheFirstFreePlaceOnTheScreen)
{
    using velto::math::Dimensions2;
    using velto::math::Point2;
    const struct {
        const char* name;
        Kit::Rect tile;
        Dimensions2<int> size;
        std::vector<Kit::Rect> keep_clear;
        int screen_height;
        Point2<int> place;
    } cases[] = {
        {"above, centred", {100, 200, 150, 200}, {300, 100}, {}, 600, {25, 96}},
        {"above the gold", {100, 200, 150, 200}, {300, 100}, {{100, 140, 80, 30}}, 600, {25, 36}},
        {"right of the gold", {100, 200, 150, 200}, {300, 160}, {{100, 140, 80, 30}}, 600, {184, 36}},
        {"left of the gold", {600, 200, 150, 200}, {300, 160}, {{650, 150, 100, 30}}, 600, {346, 36}},
        {"kept on the screen", {0, 300, 150, 200}, {300, 100}, {}, 600, {0, 196}},
        {"under the tile", {100, 50, 150, 200}, {300, 100}, {}, 600, {25, 254}},
        {"nowhere free", {100, 50, 150, 200}, {300, 100}, {}, 300, {25, 0}},
    };
    for (const auto& c : cases) {
        const Point2<int> place = velto::petalines::place_tile_tooltip(c.tile, c.size, c.keep_clear,
                                                                       {0, 0, 800, c.screen_height});
        EXPECT_EQ(place, c.place) << c.name;
    }
}

}  // namespace
