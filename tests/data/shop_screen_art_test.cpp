// The shop over the shipped data of each language: it builds without a missing key, its dialog
// lies on the screen with its tiles, gold and buttons inside and apart, each tile shows its card
// with the count and the price on it and its two buttons, and a bonus not on sale shows the card's
// disabled look. With PETALINES_SCREEN_SHOTS naming a folder the drawn shop is written there.
#include "dialog_checks.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/shop/shop_screen.h"
#include "petalines/stats/game_stat.h"
#include "shipped_skin.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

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
    for (const std::string& id : wallet.catalogue.ids()) {
        SCOPED_TRACE(id);
        const std::string path = "root/shop_screen/" + id;
        const bool on_sale = wallet.catalogue.is_on_sale(id);
        const Kit::ImagePtr card = skin.image(on_sale ? path : path + "/disabled");
        const auto tile = skin.dimensions(path);
        ASSERT_TRUE(card);
        EXPECT_LE(card->GetWidth(), tile.width);
        EXPECT_LE(card->GetHeight(), tile.height);
        // The texts and the buttons stand on the card.
        for (const char* part : {"/count_text", "/price_text", "/buy", "/sell"}) {
            const auto at = skin.position(path + part);
            EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < card->GetWidth() && at.y < card->GetHeight()) << part;
        }
        for (const char* button : {"/buy", "/sell"}) {
            const auto at = skin.position(path + button);
            const auto size = skin.dimensions(path + button);
            EXPECT_LE(at.x + size.width, card->GetWidth()) << button;
            EXPECT_LE(at.y + size.height, card->GetHeight()) << button;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedShop, ::testing::Values("en", "ru"));

}  // namespace
