// The shop over the shipped data of each language: it builds without a missing key, its dialog
// lies on the screen with its tiles, gold and buttons inside and apart, each tile shows the
// bonus's picture above its card's count and price and its two buttons, and a bonus not on sale
// shows the picture's disabled look; the tiles' tooltips stand clear of what they describe and
// follow the pointer from tile to tile. With PETALINES_SCREEN_SHOTS naming a folder the drawn shop
// is written there.
#include "data/dialog_checks.h"
#include "data/shipped_skin.h"
#include "kit/graphics/memory_image.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/shop/shop_screen.h"
#include "petalines/screens/shop/tile_tooltip_place.h"
#include "petalines/stats/game_stat.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/image_spot.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velto::petalines;

struct Wallet : ShopGame {
    GameStat& stat() override { return game_stat; }
    BonusShop& shop() override { return catalogue; }
    BonusInventory& bonuses() override { return inventory; }
    std::int32_t price_of(const Bonus&) const override { return 60; }
    void clear_new_bonus_flag() override {}

    GameEventsListenerList listeners;
    GameStat game_stat{listeners, {}};
    BonusShop catalogue;
    BonusInventory inventory;
};

class ShippedShop : public ::testing::TestWithParam<const char*> {
protected:
    ShippedShop() { shipped.use_game_screen(100); }
    ~ShippedShop() override { system.discard_all(); }

    data_test::ShippedSkin shipped{GetParam()};
    data_test::LanguageProperties properties{GetParam()};
    velto::kit::ScreenSystem system{shipped.app().mWidgetManager, nullptr};
};

TEST_P(ShippedShop, EveryTileShowsItsCardTextsAndButtonsInsideTheDialog)
{
    Wallet wallet;
    wallet.game_stat.set_gold(1234);
    ASSERT_GE(wallet.catalogue.ids().size(), 3u);
    for (const std::string& id : wallet.catalogue.ids())
        if (id != wallet.catalogue.ids().back())
            wallet.catalogue.put_on_sale(id);
    auto shop = boost::make_shared<ShopScreen>(wallet);
    system.push_overlay(shop);
    for (int i = 0; i < 5; ++i)
        system.calculate();
    data_test::check_dialog(*shipped.app().mWidgetManager, *shop, std::string(GetParam()) + "_shop");

    velto::kit::Skin& skin = *velto::kit::skin();
    auto* panel = dynamic_cast<Kit::MemoryImage*>(skin.image("root/shop_screen/background").get());
    ASSERT_NE(panel, nullptr);
    // The panel's card under a place of the dialog: opaque and light.
    const auto on_card = [panel](int x, int y) {
        if (x < 0 || y < 0 || x >= panel->mWidth || y >= panel->mHeight)
            return false;
        const std::uint32_t pixel = panel->GetBits()[y * panel->mWidth + x];
        return pixel >> 24 == 0xFF && ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 &&
               (pixel & 0xFF) > 180;
    };
    for (const std::string& id : wallet.catalogue.ids()) {
        SCOPED_TRACE(id);
        const std::string path = "root/shop_screen/" + id;
        const bool on_sale = wallet.catalogue.is_on_sale(id);
        const Kit::ImagePtr picture = skin.image(on_sale ? path : path + "/disabled");
        ASSERT_TRUE(picture);
        const auto tile = skin.position(path);
        const auto size = skin.dimensions(path);
        // The picture stands at the tile's top, above its texts: the bonus alone, no card behind
        // the texts, so that the tooltip shows it at its own size.
        const auto image = skin.position(path + "/image");
        EXPECT_TRUE(image.x >= 0 && image.y >= 0 && image.x + picture->GetWidth() <= size.width)
            << image.x << "," << image.y;
        EXPECT_LE(image.y + picture->GetHeight(), skin.position(path + "/count_text").y);
        // The texts and the buttons stand on the tile's card, which the panel draws.
        for (const char* part : {"/count_text", "/price_text", "/buy", "/sell"}) {
            const auto at = skin.position(path + part);
            EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < size.width && at.y < size.height) << part;
            EXPECT_TRUE(on_card(tile.x + at.x, tile.y + at.y)) << part;
        }
        for (const char* button : {"/buy", "/sell"}) {
            const auto at = skin.position(path + button);
            const auto extent = skin.dimensions(path + button);
            EXPECT_LE(at.x + extent.width, size.width) << button;
            EXPECT_LE(at.y + extent.height, size.height) << button;
            EXPECT_TRUE(on_card(tile.x + at.x + extent.width - 1, tile.y + at.y + extent.height - 1)) << button;
        }
    }
}

// Resting on a tile shows its tooltip: the bonus's picture at its own size beside the text, on the
// screen, clear of the tile's texts and buttons and of the gold counter, whether the bonus is on
// sale or says why not. Moving on to the next tile shows that tile's text on the next update.
TEST_P(ShippedShop, TileTooltipsStandClearOfTheTilesAndTheGoldAndFollowThePointer)
{
    // The longer text of a bonus not on sale, on every tile or on the last one.
    for (const bool none_on_sale : {false, true}) {
        SCOPED_TRACE(none_on_sale ? "nothing on sale" : "the last not on sale");
        Wallet wallet;
        wallet.game_stat.set_gold(98765);
        for (const std::string& id : wallet.catalogue.ids())
            if (!none_on_sale && id != wallet.catalogue.ids().back())
                wallet.catalogue.put_on_sale(id);
        auto shop = boost::make_shared<ShopScreen>(wallet);
        system.push_overlay(shop);
        for (int i = 0; i < 5; ++i)
            system.calculate();
        test_support::GuiDriver driver(*shipped.app().mWidgetManager);
        const Kit::Rect screen(0, 0, 800, 600);
        const auto box_of = [](const velto::math::Point2<int>& at, const velto::math::Dimensions2<int>& size) {
            return Kit::Rect(at.x, at.y, size.width, size.height);
        };
        const velto::math::Point2<int> origin = shop->control()->get_absolute_position();
        const std::vector<Kit::Rect> gold = {
            box_of(origin + shop->gold_icon().get_position(), shop->gold_icon().get_dimensions()),
            box_of(origin + shop->gold_text().get_position(), shop->gold_text().get_dimensions())};
        const auto text_of = [](const velto::kit::Tooltip& tooltip) {
            auto content = boost::dynamic_pointer_cast<ImageWithTextControl>(tooltip.get_target());
            return content ? dynamic_cast<const velto::kit::TextSpot&>(content->text_spot()).get_text()
                           : std::wstring();
        };

        ASSERT_EQ(shop->tile_count(), 3);
        for (int i = 0; i < shop->tile_count(); ++i) {
            ShopScreen::BonusControl& tile = shop->tile(i);
            SCOPED_TRACE(tile.bonus().id());
            const velto::math::Point2<int> at = tile.get_absolute_position();
            const velto::math::Point2<int> middle = at + velto::math::Point2<int>{tile.get_dimensions().width / 2, 30};
            driver.move(middle.x, middle.y);
            driver.hover(middle.x, middle.y);
            const boost::shared_ptr<velto::kit::Tooltip> tooltip = system.current_tooltip();
            ASSERT_TRUE(tooltip);
            ASSERT_TRUE(tooltip->is_shown());
            const std::wstring text = text_of(*tooltip);
            EXPECT_EQ(text.rfind(velto::kit::skin()->text("root/tooltips/@bonus_desc_" + tile.bonus().id()), 0), 0u);
            EXPECT_EQ(text.find(velto::kit::skin()->text("root/tooltips/@bonus_not_on_sale")) != std::wstring::npos,
                      !tile.is_on_sale());

            const Kit::Rect place = box_of(tooltip->get_position(), tooltip->get_dimensions());
            EXPECT_EQ(place.Intersection(screen), place) << "off the screen";
            std::vector<std::pair<std::string, Kit::Rect>> covered = {{"gold icon", gold[0]}, {"gold number", gold[1]}};
            for (const velto::kit::Control* button : {static_cast<const velto::kit::Control*>(&tile.buy_button()),
                                                      static_cast<const velto::kit::Control*>(&tile.sell_button())})
                covered.emplace_back("button", box_of(button->get_absolute_position(), button->get_dimensions()));
            for (const velto::kit::StringSpot* spot : {&tile.count_text(), &tile.price_text()})
                covered.emplace_back("text", box_of(at + spot->get_position(), spot->get_dimensions()));
            for (const auto& [name, box] : covered)
                EXPECT_FALSE(rects_meet(place, box)) << "over the " << name;

            // Its size is the content's: the picture at its own size beside the text, and the paddings.
            auto content = boost::dynamic_pointer_cast<ImageWithTextControl>(tooltip->get_target());
            ASSERT_TRUE(content);
            EXPECT_EQ(content->image_spot().get_dimensions(),
                      (velto::math::Dimensions2<int>{tile.image()->GetWidth(), tile.image()->GetHeight()}));
            EXPECT_EQ(content->get_dimensions().height,
                      std::max(tile.image()->GetHeight(), content->text_spot().get_dimensions().height));
            EXPECT_EQ(tooltip->get_dimensions(), tooltip->get_padded_content_size());

            // On to the next tile, the pointer crossing the panel between them, without a rest.
            if (i + 1 < shop->tile_count()) {
                ShopScreen::BonusControl& next = shop->tile(i + 1);
                const velto::math::Point2<int> to = next.get_absolute_position() +
                                                    velto::math::Point2<int>{next.get_dimensions().width / 2, 30};
                for (int step = 1; step <= 8; ++step)
                    driver.move(middle.x + (to.x - middle.x) * step / 8, middle.y);
                driver.update();
                system.calculate();
                const boost::shared_ptr<velto::kit::Tooltip> moved = system.current_tooltip();
                ASSERT_TRUE(moved);
                EXPECT_TRUE(moved->is_shown());
                EXPECT_FALSE(tooltip->is_shown());
                EXPECT_EQ(text_of(*moved).rfind(
                              velto::kit::skin()->text("root/tooltips/@bonus_desc_" + next.bonus().id()), 0),
                          0u);
            }
            // Off the tiles, resting: no tooltip until the pointer rests on a tile again.
            driver.move(origin.x + 5, origin.y + 5);
            driver.hover(origin.x + 5, origin.y + 5);
            EXPECT_FALSE(system.current_tooltip());
        }
        system.discard_all();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedShop, ::testing::Values("en", "ru"));

}  // namespace
