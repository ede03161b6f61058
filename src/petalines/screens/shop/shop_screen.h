#pragma once
// The bonus shop: a tile per bonus of the game's catalogue with its picture, the number the player
// will own, its price, and buttons to buy one and to give one back; a gold counter; apply and
// cancel. Everything done in the shop is provisional: the gold shown is a working copy and the
// purchases are held per tile. Apply (or Enter) sets the game's gold to the working gold and adds
// the bought bonuses to the inventory; cancel (or Escape) leaves the game as it was.
#include "kit/graphics/image.h"
#include "kit/graphics/rect.h"
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace velto::kit {
class ImageSpot;
}

namespace velto::petalines {

class Bonus;
class ShopGame;

class ShopScreen : public velto::kit::BasicScreen {
public:
    // One bonus of the catalogue.
    class BonusControl : public velto::kit::Control {
    public:
        // Told about each buy (true) and give-back (false).
        using OnChange = boost::function<void(const Bonus& bonus, bool bought)>;
        // What the tile's tooltip leaves uncovered besides the tile, in screen coordinates.
        using KeepClear = boost::function<std::vector<Kit::Rect>()>;

        // price: the unit price shown on the tile.
        BonusControl(velto::kit::Control* parent, const Bonus& bonus, std::int32_t price, std::int32_t owned,
                     OnChange on_change, bool not_on_sale);
        ~BonusControl() override;

        // The bonus's picture and description, and why it is greyed when it is not on sale; it
        // stands on the screen above the tile, clear of the tile and of what the shop keeps clear.
        boost::shared_ptr<velto::kit::Tooltip> get_tooltip() override;
        void set_tooltip_keep_clear(KeepClear keep_clear);
        void on_draw(Kit::Graphics* g) override;

        void buy();
        // Undoes one buy of this visit.
        void sell();

        const Bonus& bonus() const { return *bonus_; }
        std::int32_t price() const { return price_; }
        std::int32_t bought() const { return bought_; }
        bool is_on_sale() const { return !not_on_sale_; }
        velto::kit::ImagePushButton& buy_button() { return buy_button_; }
        velto::kit::ImagePushButton& sell_button() { return sell_button_; }
        const Kit::ImagePtr& image() const { return image_; }
        const velto::kit::StringSpot& count_text() const { return count_text_; }
        const velto::kit::StringSpot& price_text() const { return price_text_; }

    private:
        void update_texts();
        // The smallest size from the tile's origin that holds its picture, buttons and texts.
        void fit_to_content();

        velto::kit::ImagePushButton buy_button_;
        velto::kit::ImagePushButton sell_button_;
        const Bonus* bonus_;
        std::int32_t price_;
        Kit::ImagePtr image_;
        std::int32_t bought_ = 0;
        std::int32_t owned_;
        bool not_on_sale_;
        OnChange on_change_;
        KeepClear keep_clear_;
        math::Point2<int> image_position_;
        velto::kit::StringSpot count_text_;
        velto::kit::StringSpot price_text_;
    };

    explicit ShopScreen(ShopGame& game);
    ~ShopScreen() override;

    // Logged, then the game's new-bonus flag is cleared.
    void on_activated() override;
    // The apply button is enabled exactly while some tile holds a purchase.
    void on_calculate() override;
    // Cancels.
    void on_escape() override;
    // Applies.
    void on_enter() override;
    void on_draw(Kit::Graphics* g) override;
    velto::kit::ScreenEffect* create_push_effect() override;

    // Writes the visit back and closes.
    void apply();
    void cancel();

    std::int32_t gold() const;
    const velto::kit::StringSpot& gold_text() const;
    const velto::kit::ImageSpot& gold_icon() const;
    int tile_count() const;
    BonusControl& tile(int index);
    velto::kit::StringPushButton& apply_button() { return apply_; }
    velto::kit::StringPushButton& cancel_button() { return cancel_; }

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
    velto::kit::StringPushButton apply_;
    velto::kit::StringPushButton cancel_;
    FaderPushScreenEffect fader_;
};

}  // namespace velto::petalines
