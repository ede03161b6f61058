/*
 * Shows one level's introduction from skin entries keyed by the location, the level index and a
 * page number, with paging arrows and closing buttons. The constructor hides the closing buttons,
 * shows them at once if the shared read map already records this level, and then renders page
 * zero. show_page runs on every turn; when the last page is reached it records the level as read
 * and reveals the closing buttons. The hint balloons are DelayedWidgetFaders advanced in
 * on_calculate, and building the next-arrow balloon sets a user flag that lengthens later delays.
 * Accept switches the session's level and then pops; decline and ok only pop.
 */
#include "petalines/screens/menus/start_location_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/detail/screen_skin.h"
#include "petalines/screens/effects/screen_image.h"
#include "petalines/ui/text_tooltips.h"
#include "petalines/users/user.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>

#include <ostream>

namespace velto::petalines {

namespace {

const std::string dialog_path = "root/start_location";
using detail::button_style;
// A user flag, set when a next-arrow balloon is built; with it, the next hint waits 60 seconds
// instead of 2 and turning a page arms no previous-arrow hint.
const std::string page_flag = "dialog_page";

using detail::current_skin;

using detail::center_on_position;

// Places an arrow's backdrop image and sizes the spot to that image.
void set_back(velto::kit::ImageSpot& back, const std::string& path)
{
    current_skin().image(path);  // raises the skin's "Image resource not found" for a missing one
    back.set_image(velto::kit::find_skin_memory_image(path));
    back.set_position(current_skin().position(path));
    back.set_dimensions(back.get_image_dimensions());
}

}  // namespace

StartLocationScreen::StartLocationScreen(StartLocationSession& session, const std::string& location,
                                         std::int32_t level_index, IntroReadMap& read_map, bool offer)
    : BasicScreen(nullptr, dialog_path),
      session_(session),
      read_map_(read_map),
      location_(location),
      level_index_(level_index),
      offer_(offer),
      accept_(control(), dialog_path + "/yes", button_style, "root/buttons/accept_location"),
      decline_(control(), dialog_path + "/no", button_style, "root/buttons/decline_location"),
      ok_(control(), dialog_path + "/ok", button_style, "root/buttons/ok"),
      prev_(control(), dialog_path + "/dialog_prev", velto::kit::lang_property_manager_id),
      next_(control(), dialog_path + "/dialog_next", velto::kit::lang_property_manager_id),
      push_effect_(this, Kit::kit_app_instance, 0.25f)
{
    accept_.set_on_click(boost::bind(&StartLocationScreen::on_accept, this));
    decline_.set_on_click(boost::bind(&StartLocationScreen::on_close, this));
    ok_.set_on_click(boost::bind(&StartLocationScreen::on_close, this));
    prev_.set_on_click(boost::bind(&StartLocationScreen::on_prev, this));
    next_.set_on_click(boost::bind(&StartLocationScreen::on_next, this));

    center_on_position(accept_);
    center_on_position(decline_);
    center_on_position(ok_);
    set_back(prev_back_, dialog_path + "/prev_back");
    set_back(next_back_, dialog_path + "/next_back");

    accept_.hide();
    decline_.hide();
    ok_.hide();
    // An introduction that was already read offers its closing buttons from the first page on.
    if (is_intro_read(read_map_, location_, level_index_))
        show_closing_buttons();
    show_page();

    // show_page hides the arrows when the introduction has no pages, so only a paged introduction
    // gets a hint.
    if (next_.is_visible()) {
        const User* user = session_.current_user();
        const float delay = user && user->has_flag(page_flag) ? 60.0f : 2.0f;
        next_hint_ = make_hint(delay, true);
    }
    log_line(game_log(), "StartLocationScreen Constructed. LocName: " + location_) << std::endl;
}

StartLocationScreen::~StartLocationScreen()
{
    next_hint_.reset();
    prev_hint_.reset();
}

bool StartLocationScreen::is_intro_read(const IntroReadMap& read_map, const std::string& location,
                                        std::int32_t level_index)
{
    const auto found = read_map.find(location);
    // A location absent from the map counts as unread; find avoids creating an entry for it.
    return found != read_map.end() && found->second.count(level_index) != 0;
}

std::string StartLocationScreen::level_key(const std::string& name) const
{
    // For location forest, level 2 and name ph1 this gives root/start_location/forest/p2/@ph1.
    return dialog_path + "/" + location_ + "/p" + std::to_string(level_index_) + "/@" + name;
}

void StartLocationScreen::show_closing_buttons()
{
    if (offer_) {
        accept_.set_visible(true);
        decline_.set_visible(true);
    } else {
        ok_.set_visible(true);
    }
}

void StartLocationScreen::show_page()
{
    velto::kit::Skin& skin = current_skin();
    const std::string page = std::to_string(page_);

    // The page's own picture, else the level's, else the location's; a missing one stays empty.
    std::string image_id = dialog_path + "/" + location_;
    // The first key that exists wins: image1 for page 1 is tried before the level's plain image
    // key, and its text names an image under the dialog path.
    for (const std::string& key : {level_key("image" + page), level_key("image")})
        if (skin.text_exists(key)) {
            image_id = dialog_path + "/" + Kit::WStringToString(skin.text(key));
            break;
        }
    page_image_.set_position(skin.position(dialog_path + "/image"));
    page_image_.set_image(velto::kit::find_skin_memory_image(image_id));
    page_image_.set_dimensions(page_image_.get_image_dimensions());

    const std::string text_path = dialog_path + "/text";
    page_text_.set_position(skin.position(text_path));
    page_text_.set_dimensions(skin.dimensions(text_path));
    page_text_.set_color(skin.color(text_path));
    page_text_.set_font(skin.font(dialog_path + "/font"));

    // Paged texts are ph0, ph1 and so on; when page 0 has no ph key, the level's single text key
    // is used instead.
    const std::string page_key = level_key("ph" + page);
    if (skin.text_exists(page_key)) {
        page_text_.set_text(skin.text(page_key));
        prev_.set_enabled(page_ > 0);
        // The page is last when the following ph key is missing; for example, page 2 is last when
        // only ph0 to ph2 exist.
        const bool last = !skin.text_exists(level_key("ph" + std::to_string(page_ + 1)));
        next_.set_enabled(!last);
        // The level is recorded once; for an already-read level the constructor has shown the
        // closing buttons already.
        if (last && !is_intro_read(read_map_, location_, level_index_)) {
            read_map_[location_].insert(level_index_);
            show_closing_buttons();
        }
    } else {
        page_text_.set_text(skin.text(level_key("text")));
        next_.hide();
        prev_.hide();
        show_closing_buttons();
    }
    page_text_.get_line_count();  // lays the text out
    control()->mark_dirty();
}

void StartLocationScreen::on_next()
{
    // page_ has no bound here; it relies on the next arrow being disabled on the last page.
    ++page_;
    show_page();
    if (next_hint_) {
        // The player found the arrow before its balloon came: point at the way back instead.
        const User* user = session_.current_user();
        if (!user || !user->has_flag(page_flag))
            prev_hint_ = make_hint(2.0f, false);
        next_hint_.reset();
    }
}

void StartLocationScreen::on_prev()
{
    --page_;
    show_page();
    // Using the previous arrow drops any pending or shown previous-arrow hint.
    prev_hint_.reset();
}

std::unique_ptr<DelayedWidgetFader> StartLocationScreen::make_hint(float delay, bool next)
{
    auto hint = std::make_unique<DelayedWidgetFader>();
    // The fader is given the delay and the builder that creates the balloon control.
    hint->init(Kit::kit_app_instance, delay,
               next ? boost::bind(&StartLocationScreen::make_next_hint, this)
                    : boost::bind(&StartLocationScreen::make_prev_hint, this));
    return hint;
}

boost::shared_ptr<velto::kit::Control> StartLocationScreen::make_next_hint()
{
    // Later dialogs wait a minute before they hint.
    if (User* user = session_.current_user())
        user->flags.insert(page_flag);
    return make_balloon(next_, "root/tooltips/@dialog_next_hint");
}

boost::shared_ptr<velto::kit::Control> StartLocationScreen::make_prev_hint()
{
    return make_balloon(prev_, "root/tooltips/@dialog_prev_hint");
}

boost::shared_ptr<velto::kit::Control> StartLocationScreen::make_balloon(velto::kit::Control& button,
                                                                         const std::string& text_key)
{
    const TextBalloon balloon = make_text_balloon("root/tooltips/baloon", current_skin().text(text_key), 300);
    // The balloon's bottom on the button's top, its right edge near the button's centre.
    const math::Point2<int> at = button.get_position() + control()->get_position();
    const math::Dimensions2<int> size = balloon.control->get_dimensions();
    balloon.control->set_position(
        {at.x + button.get_dimensions().width / 2 + balloon.padding_left - size.width, at.y - size.height});
    return balloon.control;
}

void StartLocationScreen::on_calculate()
{
    BasicScreen::on_calculate();
    // One frame's time, shared by both faders.
    frame_step_ = frame_seconds(Kit::kit_app_instance);
    if (next_hint_)
        next_hint_->update(frame_step_);
    if (prev_hint_)
        prev_hint_->update(frame_step_);
}

void StartLocationScreen::on_draw(Kit::Graphics* g)
{
    page_image_.draw(g);
    page_text_.draw(g);
    // Also behind a disabled arrow.
    if (prev_.is_visible())
        prev_back_.draw(g);
    if (next_.is_visible())
        next_back_.draw(g);
}

velto::kit::ScreenEffect* StartLocationScreen::create_push_effect() { return &push_effect_; }

void StartLocationScreen::on_accept()
{
    // The level is switched before the dialog pops; the session's result is not looked at.
    session_.switch_level(location_, level_index_);
    pop();
}

void StartLocationScreen::on_close() { pop(); }

void StartLocationScreen::on_escape()
{
    if (decline_.is_visible() || ok_.is_visible() || offer_)
        pop();
}

void StartLocationScreen::on_enter()
{
    // ok is shown only without an offer, so Enter on ok also runs on_accept and switches the
    // level, exactly as accept does.
    if (accept_.is_visible() || ok_.is_visible())
        on_accept();
}

void StartLocationScreen::pop()
{
    if (velto::kit::ScreenSystem* system = screen_system())
        system->pop();
}

}  // namespace velto::petalines
