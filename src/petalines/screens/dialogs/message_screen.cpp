/*
 * Implements the message dialog. A private constructor makes all three buttons hidden, reads the
 * text rectangle, font and colour from the skin, and shows only the buttons of the chosen set; the
 * public constructors then lay the text out through _Impl_::show. For a NamedText, fit_name tries
 * candidate texts through show, and the one it returns is laid out again, so the spot holds it
 * rather than whichever candidate was tried last. A button press calls the result call-back before
 * asking the screen system to pop.
 */
#include "petalines/screens/dialogs/message_screen.h"

#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/menu_services.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/log/log.h"

#include <boost/bind/bind.hpp>

#include <stdexcept>

namespace velto::petalines {

namespace {
// Skin path under which the buttons, the text rectangle, the font and the colour are all read.
const std::string message_root = "root/message_screen";
}

struct MessageScreen::_Impl_ {
    MenuApp& app;
    ResultCallback on_result;
    ButtonSet buttons;
    kit::TextSpot text;
    // The text rectangle from the skin; show centres the spot inside it on every call.
    math::Point2<int> place;
    math::Dimensions2<int> area;
    // All three buttons always exist; the button set only decides which of them are visible.
    std::unique_ptr<kit::StringPushButton> ok, yes, no;
    // Made in the constructor; create_push_effect hands out the raw pointer, which stays valid as
    // long as the screen does.
    std::unique_ptr<kit::ScreenEffect> fader;

    _Impl_(MenuApp& app_, ResultCallback callback, ButtonSet buttons_)
        : app(app_), on_result(std::move(callback)), buttons(buttons_)
    {}

    // Lays the text out at the width of its rectangle and centres the block in it; true when the
    // lines, as they are drawn, lie inside the rectangle.
    bool show(const std::wstring& shown, bool plain)
    {
        // The spot is reset to the full rectangle before each layout, so every trial from fit_name
        // starts at the same width and not at a width fitted earlier.
        text.set_position(place);
        text.set_dimensions(area);
        // plain keeps the text exactly as given; set_text lets the data set's escapes take effect.
        if (plain)
            text.set_plain_text(shown);
        else
            text.set_text(shown);
        text.fit_to_text();
        const math::Dimensions2<int> block = text.get_dimensions();
        // Example: a 400x200 area at (100,50) and a 300x80 block give (150,110); a block wider
        // than the area gives a negative offset, so at.x falls left of place.x and show returns
        // false.
        const math::Point2<int> at{place.x + (area.width - block.width) / 2,
                                   place.y + (area.height - block.height) / 2};
        text.set_position(at);
        // Fitting made the spot as wide as its widest line: the lines are laid out again there.
        const math::Dimensions2<int> drawn = text.get_text_block_size();
        return at.x >= place.x && at.y >= place.y && at.x + drawn.width <= place.x + area.width &&
               at.y + drawn.height <= place.y + area.height;
    }
};

MessageScreen::MessageScreen(MenuApp& app, ButtonSet buttons, ResultCallback on_result)
    : BasicScreen(&app.screen_system(), message_root),
      impl_(std::make_unique<_Impl_>(app, std::move(on_result), buttons))
{
    _Impl_& d = *impl_;
    // Each button is placed under message_root plus its name and labelled with the text under
    // root/buttons; it stays hidden until the switch below shows it, and its click reports its own
    // ButtonType.
    const auto make_button = [&](const std::string& name, const std::string& label, ButtonType type) {
        auto button = std::make_unique<kit::StringPushButton>(control(), message_root + "/" + name,
                                                              "root/button/normal", "root/buttons/" + label);
        button->hide();
        button->set_on_click(boost::bind(&MessageScreen::on_button, this, type));
        return button;
    };
    d.ok = make_button("ok", "ok", ButtonType::ok);
    d.yes = make_button("yes", "yes", ButtonType::yes);
    d.no = make_button("no", "no", ButtonType::no);

    kit::Skin& s = *kit::skin();
    d.place = s.position(message_root + "/text");
    d.area = s.dimensions(message_root + "/text");
    d.text.set_font(s.font(message_root + "/font"));
    d.text.set_color(s.color(message_root + "/text"));

    switch (buttons) {
    case ButtonSet::ok:
        d.ok->set_visible(true);
        break;
    case ButtonSet::yes_no:
        d.yes->set_visible(true);
        d.no->set_visible(true);
        break;
    // The two enum values are the only sets handled; any other value cast into ButtonSet ends
    // here.
    default:
        throw std::runtime_error("unknown button set type");
    }
    d.fader = app.create_fader_effect(*this, 0.25f);
}

MessageScreen::MessageScreen(MenuApp& app, ButtonSet buttons, const std::wstring& text, ResultCallback on_result)
    : MessageScreen(app, buttons, std::move(on_result))
{
    // false: the text goes through set_text, so its escapes are applied.
    impl_->show(text, false);
    log_line(game_log(), "MessageScreen constructed: text - ") << Kit::WStringToString(text) << std::endl;
}

MessageScreen::MessageScreen(MenuApp& app, ButtonSet buttons, const NamedText& text, ResultCallback on_result)
    : MessageScreen(app, buttons, std::move(on_result))
{
    _Impl_& d = *impl_;
    // The callback answers whether a candidate fits the rectangle; the result is laid out once
    // more below, so the spot shows the text that was chosen.
    const std::wstring shown = fit_name(text, [&d](const std::wstring& candidate) { return d.show(candidate, true); });
    d.show(shown, true);
    log_line(game_log(), "MessageScreen constructed: text - ") << Kit::WStringToString(shown) << std::endl;
}

MessageScreen::~MessageScreen() = default;

void MessageScreen::on_button(ButtonType button)
{
    // An empty boost::function converts to false, so a dialog without a call-back just closes.
    if (impl_->on_result)
        impl_->on_result(button);
    // The call-back runs before the pop, while this screen is still on top.
    impl_->app.screen_system().pop();
}

void MessageScreen::on_escape() { on_button(impl_->buttons == ButtonSet::ok ? ButtonType::ok : ButtonType::no); }

void MessageScreen::on_enter() { on_button(impl_->buttons == ButtonSet::ok ? ButtonType::ok : ButtonType::yes); }

void MessageScreen::on_draw(Kit::Graphics* g) { impl_->text.draw(g); }

kit::TextSpot& MessageScreen::text_spot() { return impl_->text; }

kit::ScreenEffect* MessageScreen::create_push_effect() { return impl_->fader.get(); }

}  // namespace velto::petalines
