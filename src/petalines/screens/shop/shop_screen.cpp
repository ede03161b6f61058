/*
 * The shop screen shows one tile per bonus of the shop's catalogue, each with buy and sell buttons
 * and its count and price. A tile's buy or sell changes its own count of purchases and calls back
 * into _Impl_::on_bonus_changed, which moves the screen's working gold and enables each buy button
 * whose price that gold still covers. Nothing reaches the game until apply, which writes the
 * working gold to the game's stats and adds each tile's purchases to the bonus inventory before
 * popping the screen. Cancel and Escape only pop it, so the stats and inventory stay as they were.
 */
#include "petalines/screens/shop/shop_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/bonuses/bonus.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/detail/screen_skin.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/shop/tile_tooltip_place.h"
#include "petalines/stats/game_stat.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/image_spot.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/tooltips/tooltip.h"
#include "velto/text/placeholders.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace velto::petalines {

namespace {

const std::string shop_path = "root/shop_screen";
const Kit::Color black(0, 0, 0);

using detail::current_skin;
using detail::white;

using detail::center_on_position;

// Sizes the spot to its new text, so that the positions and boxes computed from it later (the gold
// text's centring, fit_to_content, gold_counter_box) use the text's real extent.
void set_text_fitted(velto::kit::StringSpot& spot, const std::wstring& text)
{
    spot.set_text(text);
    spot.set_dimensions(spot.get_text_dimensions());
}

}  // namespace

// The buy and sell buttons take their look from the shared shop skin paths, but their places and
// sizes come from the tile's own skin path. The tile leaves the gold check to its owner, which
// sets the buy button's state after construction.
ShopScreen::BonusControl::BonusControl(velto::kit::Control* parent, const Bonus& bonus, std::int32_t price,
                                       std::int32_t owned, OnChange on_change, bool not_on_sale)
    : Control(parent, shop_path + "/" + bonus.id(), velto::kit::lang_property_manager_id),
      buy_button_(this, shop_path + "/buy", velto::kit::lang_property_manager_id),
      sell_button_(this, shop_path + "/sell", velto::kit::lang_property_manager_id),
      bonus_(&bonus),
      price_(price),
      owned_(owned),
      not_on_sale_(not_on_sale),
      on_change_(std::move(on_change))
{
    velto::kit::Skin& skin = current_skin();
    const std::string& path = get_skin_path();
    image_position_ = skin.position(path + "/image");
    // A bonus not on sale gets a disabled buy button and the disabled image; build_tiles and
    // on_bonus_changed never enable that button again.
    if (not_on_sale_) {
        buy_button_.disable();
        image_ = skin.image(path + "/disabled");
    } else {
        image_ = skin.image(path);
    }
    buy_button_.set_position(skin.position(path + "/buy"));
    buy_button_.set_dimensions(skin.dimensions(path + "/buy"));
    sell_button_.set_position(skin.position(path + "/sell"));
    sell_button_.set_dimensions(skin.dimensions(path + "/sell"));
    buy_button_.set_on_click(boost::bind(&BonusControl::buy, this));
    sell_button_.set_on_click(boost::bind(&BonusControl::sell, this));

    const Kit::FontPtr font = skin.font(shop_path + "/bonuses/font");
    for (velto::kit::StringSpot* text : {&count_text_, &price_text_}) {
        text->set_font(font);
        text->set_color(black);
    }
    count_text_.set_position(skin.position(path + "/count_text"));
    price_text_.set_position(skin.position(path + "/price_text"));
    update_texts();
    // Only buy enables sell, so a purchase can be undone only within this visit.
    sell_button_.disable();
    // The properties files size the tile; without an entry there it would be empty, and an empty
    // control neither shows its children nor lets the pointer reach its buttons.
    if (get_dimensions().width <= 0 || get_dimensions().height <= 0)
        fit_to_content();
}

// The far corner of the image, buttons and texts, measured from the tile's origin: an image at
// (4,4) of 64x64 reaches (68,68), and a button at (10,70) of 50x20 reaches (60,90), giving 68x90.
// The origin stays put, so any margin at the left or top counts in the size.
void ShopScreen::BonusControl::fit_to_content()
{
    math::Point2<int> far{0, 0};
    const auto reach = [&far](const math::Point2<int>& place, const math::Dimensions2<int>& size) {
        far.x = std::max(far.x, place.x + size.width);
        far.y = std::max(far.y, place.y + size.height);
    };
    if (image_)
        reach(image_position_, {image_->GetWidth(), image_->GetHeight()});
    for (velto::kit::Control* part : std::initializer_list<velto::kit::Control*>{&buy_button_, &sell_button_})
        reach(part->get_position(), part->get_dimensions());
    for (const velto::kit::StringSpot* text : {&count_text_, &price_text_})
        reach(text->get_position(), text->get_dimensions());
    set_dimensions({far.x, far.y});
}

ShopScreen::BonusControl::~BonusControl() = default;

// The count shows what is owned plus what is bought now: 2 owned and 1 bought show 3. The price is
// per unit and stays fixed.
void ShopScreen::BonusControl::update_texts()
{
    velto::WPlaceholderMap values;
    values[L"%count%"] = std::to_wstring(owned_ + bought_);
    values[L"%price%"] = std::to_wstring(price_);
    set_text_fitted(count_text_, current_skin().format_text("root/shop/count/@text", values));
    set_text_fitted(price_text_, current_skin().format_text("root/shop/price/@text", values));
}

// The gold is not checked here: the owner disables the buy button when the price exceeds the
// working gold. on_change_ runs first, so the owner's gold is current before the texts are
// redrawn.
void ShopScreen::BonusControl::buy()
{
    ++bought_;
    if (on_change_)
        on_change_(*bonus_, true);
    sell_button_.set_enabled(true);
    update_texts();
}

void ShopScreen::BonusControl::sell()
{
    // The sell button is disabled without a purchase; a stray call changes nothing.
    if (bought_ <= 0)
        return;
    --bought_;
    if (on_change_)
        on_change_(*bonus_, false);
    // Sell stays enabled while any purchase of this visit remains.
    sell_button_.set_enabled(bought_ > 0);
    update_texts();
}

// The tooltip is built anew on each request, with a text 200 wide, the bonus image and the
// description found under the bonus id's skin key.
boost::shared_ptr<velto::kit::Tooltip> ShopScreen::BonusControl::get_tooltip()
{
    velto::kit::Skin& skin = current_skin();
    auto tooltip = boost::make_shared<velto::kit::Tooltip>("root/tooltips/tooltip",
                                                           velto::kit::common_property_manager_id);
    auto text = boost::make_shared<velto::kit::TextSpot>();
    text->set_dimensions({200, 0});
    text->set_font(skin.font("root/tooltips/tooltip/font"));
    std::wstring description = skin.text("root/tooltips/@bonus_desc_" + bonus_->id());
    // A greyed tile says why it cannot be bought.
    if (not_on_sale_)
        description += L"\n" + skin.text("root/tooltips/@bonus_not_on_sale");
    text->set_text(description);
    tooltip->set_target(boost::make_shared<ImageWithTextControl>(image_, 1.0f, text, 5));

    // Placed off the pointer, it hides neither the tile's texts and buttons nor the gold.
    const math::Point2<int> at = get_absolute_position();
    const math::Dimensions2<int> size = get_dimensions();
    const auto [screen_width, screen_height] = velto::kit::screen_size();
    // Placement gets the tile's rectangle in screen coordinates, the tooltip's size, the
    // rectangles to avoid (the gold counter when a keep-clear callback is set, none otherwise) and
    // the whole screen as bounds.
    tooltip->set_fixed_position(place_tile_tooltip({at.x, at.y, size.width, size.height}, tooltip->get_dimensions(),
                                                   keep_clear_ ? keep_clear_() : std::vector<Kit::Rect>(),
                                                   {0, 0, screen_width, screen_height}));
    return tooltip;
}

void ShopScreen::BonusControl::set_tooltip_keep_clear(KeepClear keep_clear) { keep_clear_ = std::move(keep_clear); }

void ShopScreen::BonusControl::on_draw(Kit::Graphics* g)
{
    if (image_)
        g->DrawImage(image_, image_position_.x, image_position_.y);
    count_text_.draw(g);
    price_text_.draw(g);
}

// Holds the gold counter and the tiles. gold is a working copy of the stats' gold, moved by every
// buy and sell and written back only by commit.
struct ShopScreen::_Impl_ {
    velto::kit::ImageSpot gold_icon;
    velto::kit::StringSpot gold_text;
    ShopGame& game;
    velto::kit::Control* root;
    std::int32_t gold;
    std::vector<boost::shared_ptr<BonusControl>> tiles;

    // The gold is read once, here, so a change to the stats while the shop is open is not seen and
    // commit overwrites it.
    _Impl_(velto::kit::Control* root_, ShopGame& game_) : game(game_), root(root_), gold(game_.stat().gold())
    {
        velto::kit::Skin& skin = current_skin();
        const std::string& path = root->get_skin_path();
        gold_icon.set_image(boost::dynamic_pointer_cast<Kit::MemoryImage>(skin.image(path + "/gold")));
        gold_icon.set_position(skin.position(path + "/money"));
        gold_icon.set_dimensions(gold_icon.get_image_dimensions());
        gold_text.set_font(skin.font(path + "/font"));
        gold_text.set_color(white);
        update_gold_text();
    }

    // Tiles follow the catalogue's order, each starting with the inventory's count of its bonus.
    // The callbacks bind this _Impl_, and the tiles live in it, so they go together.
    void build_tiles()
    {
        tiles.clear();
        const BonusShop& shop = game.shop();
        tiles.reserve(shop.ids().size());
        velto::kit::Skin& skin = current_skin();
        for (const std::string& id : shop.ids()) {
            const BonusPtr bonus = shop.find_bonus(id);
            // The catalogue lists known bonuses only; an unknown id gets no tile.
            if (!bonus)
                continue;
            const bool not_on_sale = !shop.is_on_sale(id);
            const std::int32_t price = game.price_of(*bonus);
            auto tile = boost::make_shared<BonusControl>(
                root, *bonus, price, game.bonuses().count(id),
                boost::bind(&_Impl_::on_bonus_changed, this, boost::placeholders::_1, boost::placeholders::_2),
                not_on_sale);
            // At opening, a buy button is enabled only when the price fits the gold: with 50 gold,
            // a bonus priced 60 starts disabled.
            if (!not_on_sale)
                tile->buy_button().set_enabled(price <= gold);
            tile->set_tooltip_keep_clear(boost::bind(&_Impl_::gold_counter_box, this));
            tile->set_position(skin.position(root->get_skin_path() + "/" + id));
            tiles.push_back(tile);
        }
    }

    // With 100 gold and a price of 30, a buy leaves 70 and disables every tile on sale whose price
    // is above 70, and a sell gives the 30 back. Tiles not on sale are skipped, so their buy
    // buttons stay disabled.
    void on_bonus_changed(const Bonus& bonus, bool bought)
    {
        const std::int32_t price = game.price_of(bonus);
        gold += bought ? -price : price;
        for (const auto& tile : tiles)
            if (tile->is_on_sale())
                tile->buy_button().set_enabled(tile->price() <= gold);
        update_gold_text();
        root->mark_dirty();
    }

    // The gold icon and its number, on the screen.
    std::vector<Kit::Rect> gold_counter_box() const
    {
        const math::Point2<int> origin = root->get_absolute_position();
        const math::Point2<int> icon = gold_icon.get_position(), text = gold_text.get_position();
        const math::Dimensions2<int> icon_size = gold_icon.get_dimensions(), text_size = gold_text.get_dimensions();
        const int left = std::min(icon.x, text.x), top = std::min(icon.y, text.y);
        const int right = std::max(icon.x + icon_size.width, text.x + text_size.width);
        const int bottom = std::max(icon.y + icon_size.height, text.y + text_size.height);
        return {Kit::Rect(origin.x + left, origin.y + top, right - left, bottom - top)};
    }

    void update_gold_text()
    {
        set_text_fitted(gold_text, L"x" + std::to_wstring(gold));
        const math::Point2<int> icon = gold_icon.get_position();
        const math::Dimensions2<int> size = gold_icon.get_dimensions();
        const int height = gold_text.get_dimensions().height;
        // The text sits 10 pixels into the icon's right edge and is centred on it by integer
        // division: an icon at (20,10) of 32x32 with a text 16 high gives (42,18).
        gold_text.set_position({icon.x + size.width - 10, icon.y + (size.height - height) / 2});
    }

    // Gold first, then each tile's purchases added to the inventory; tiles with no purchase add
    // nothing.
    void commit()
    {
        game.stat().set_gold(gold);
        for (const auto& tile : tiles)
            if (tile->bought() > 0)
                game.bonuses().add(tile->bonus(), tile->bought());
    }
};

// The screen is built without a screen system, so apply and cancel check before popping. The fader
// is returned as the push effect.
ShopScreen::ShopScreen(ShopGame& game)
    : BasicScreen(nullptr, shop_path),
      impl_(std::make_unique<_Impl_>(control(), game)),
      apply_(control(), shop_path + "/ok", "root/button/normal", "root/buttons/shop_apply"),
      cancel_(control(), shop_path + "/cancel", "root/button/normal", "root/buttons/shop_cancel"),
      fader_(this, Kit::kit_app_instance, 0.25f)
{
    apply_.set_on_click(boost::bind(&ShopScreen::apply, this));
    cancel_.set_on_click(boost::bind(&ShopScreen::cancel, this));
    center_on_position(apply_);
    center_on_position(cancel_);
    impl_->build_tiles();
    log_line(game_log(), "ShopScreen Constructed") << std::endl;
}

ShopScreen::~ShopScreen() = default;

void ShopScreen::on_activated()
{
    log_line(game_log(), "ShopScreen::on_activated") << std::endl;
    BasicScreen::on_activated();
    // Opening the shop clears the game's new-bonus flag.
    impl_->game.clear_new_bonus_flag();
}

// Apply is enabled only while some tile holds a purchase; cancel always is.
void ShopScreen::on_calculate()
{
    BasicScreen::on_calculate();
    bool pending = false;
    for (const auto& tile : impl_->tiles)
        pending = pending || tile->bought() > 0;
    apply_.set_enabled(pending);
}

void ShopScreen::on_escape() { cancel(); }

// Enter applies even when the apply button is disabled. With no purchase left, the working gold is
// back at its opening value, so commit writes the same gold and adds nothing.
void ShopScreen::on_enter() { apply(); }

void ShopScreen::on_draw(Kit::Graphics* g)
{
    impl_->gold_icon.draw(g);
    impl_->gold_text.draw(g);
}

velto::kit::ScreenEffect* ShopScreen::create_push_effect() { return &fader_; }

void ShopScreen::apply()
{
    impl_->commit();
    if (velto::kit::ScreenSystem* system = screen_system())
        system->pop();
}

void ShopScreen::cancel()
{
    if (velto::kit::ScreenSystem* system = screen_system())
        system->pop();
}

std::int32_t ShopScreen::gold() const { return impl_->gold; }

const velto::kit::StringSpot& ShopScreen::gold_text() const { return impl_->gold_text; }

const velto::kit::ImageSpot& ShopScreen::gold_icon() const { return impl_->gold_icon; }

int ShopScreen::tile_count() const { return static_cast<int>(impl_->tiles.size()); }

// at() throws std::out_of_range for an index outside the tiles.
ShopScreen::BonusControl& ShopScreen::tile(int index) { return *impl_->tiles.at(index); }

}  // namespace velto::petalines
