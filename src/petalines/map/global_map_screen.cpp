/*
 * Shows the adventure map and decides, each time the map becomes the top screen again, which
 * screen comes next. The constructor loads the background and stacks the spot layer, the highlight
 * layer and the buttons. build_locations rebuilds all spots from the session's level descriptions,
 * and set_map_position then moves them by the current scroll. location_controls_, cursor_overlays_
 * and location_positions_ are parallel vectors that must keep one entry per open location at the
 * same index; closed_controls_ and closed_positions_ pair the same way. The handles to pushed
 * screens are the state on_activated reads to tell which screen has just closed.
 */
#include "petalines/map/global_map_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/io/game_log.h"
#include "petalines/map/location_control.h"
#include "petalines/map/map_navigator_control.h"
#include "petalines/screens/effects/adventure_start_level_push_screen_effect.h"
#include "petalines/screens/effects/screen_image.h"
#include "petalines/tutorial/fader_image.h"
#include "petalines/tutorial/tutorial_keys.h"
#include "petalines/tutorial/tutorial_simple_screen.h"
#include "petalines/ui/text_tooltips.h"
#include "petalines/users/user.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <ostream>

namespace velto::petalines {

namespace {

const std::string map_path = "root/global_map";

// Dereferences the global skin, so a skin must be loaded before any screen here is built.
velto::kit::Skin& current_skin() { return *velto::kit::skin(); }

// A null image counts as 0 by 0, so a missing skin image gives an empty size instead of a crash.
math::Dimensions2<int> image_size(const Kit::ImagePtr& image)
{
    return image ? math::Dimensions2<int>{image->GetWidth(), image->GetHeight()} : math::Dimensions2<int>{0, 0};
}

}  // namespace

MapHeldScreen MapSession::make_start_location_screen(const std::string& location, std::int32_t level_index,
                                                     IntroReadMap& read_intros, bool offer_start)
{
    return boost::make_shared<StartLocationScreen>(start_location_session(), location, level_index, read_intros,
                                                   offer_start);
}

// Returns an empty handle, which the save-failure check in on_activated reads as false, so
// activation goes on.
MapHeldScreen MapSession::make_saved_file_box() { return {}; }

GlobalMapScreen::DrawHighlightLocationsControl::DrawHighlightLocationsControl() = default;

GlobalMapScreen::DrawHighlightLocationsControl::~DrawHighlightLocationsControl() { highlights_.clear(); }

void GlobalMapScreen::DrawHighlightLocationsControl::on_draw(Kit::Graphics* g) { highlights_.draw(g); }

// Members are built in the header's declaration order, not in this list's order; half_view reads
// only the window size, so map_position_ can be set before the background exists.
GlobalMapScreen::GlobalMapScreen(MapSession& session)
    : BasicScreen(nullptr, map_path),
      session_(session),
      shop_button_(control(), map_path + "/shop", velto::kit::lang_property_manager_id),
      map_position_(half_view()),
      scroller_(*this),
      push_effect_(this, Kit::kit_app_instance, 0.75f),
      menu_button_(control(), map_path + "/menu_button"),
      highlights_control_(std::make_unique<DrawHighlightLocationsControl>())
{
    // Each fader builds its balloon by calling the bound factory on this screen.
    locations_hint_.init(Kit::kit_app_instance, 2.0f, boost::bind(&GlobalMapScreen::make_locations_hint, this));
    new_bonus_hint_.init(Kit::kit_app_instance, 2.0f, boost::bind(&GlobalMapScreen::make_new_bonus_hint, this));

    shop_button_.set_on_click(boost::bind(&GlobalMapScreen::open_shop, this));
    menu_button_.set_on_click(boost::bind(&GlobalMapScreen::open_game_menu, this));
    shop_button_.use_own_hand_cursor();
    shop_button_.set_tooltip(
        make_text_tooltip("root/tooltips/tooltip", current_skin().text("root/tooltips/@shop_button")));

    // The spot takes a MemoryImage; the dimensions come from the skin image itself, so they hold
    // even if the cast yields null.
    const Kit::ImagePtr background = current_skin().image(map_path + "/bkg");
    background_.set_image(boost::dynamic_pointer_cast<Kit::MemoryImage>(background));
    background_.set_dimensions(image_size(background));

    const auto [width, height] = window_size(Kit::kit_app_instance);
    const math::Dimensions2<int> view{width, height};
    // Both layers cover the whole window at the origin, and the highlight layer is added after the
    // spots so its sparkles sit above them.
    locations_layer_.set_position({0, 0});
    locations_layer_.set_dimensions(view);
    control()->add_child(&locations_layer_);
    highlights_control_->set_position({0, 0});
    highlights_control_->set_dimensions(view);
    control()->add_child(highlights_control_.get());
    // The screen's own buttons stay over the scrolling spots, whichever spot passes under them.
    control()->add_child(&shop_button_);
    control()->add_child(&menu_button_);

    // Centres the view on the start spot. For a spot at (400, 300) with a 100 by 60 image, the
    // centre is (450, 330) before clamping. No spots exist yet, so only the background moves.
    const std::string start = map_path + "/locations/grandma_home";
    const math::Point2<int> spot = current_skin().position(start);
    const math::Dimensions2<int> spot_size = image_size(current_skin().image(start));
    set_map_position({spot.x + spot_size.width / 2, spot.y + spot_size.height / 2});
}

// Drops the screen's handles to the spots and overlays before their parent layer is detached.
GlobalMapScreen::~GlobalMapScreen()
{
    location_controls_.clear();
    cursor_overlays_.clear();
    closed_controls_.clear();
    locations_layer_.detach();
    highlights_control_.reset();
    navigator_.reset();
}

// For a 1024 by 768 window this gives (512, 384).
math::Point2<int> GlobalMapScreen::half_view() const
{
    // The root control takes the screen's size only when it is placed; the screen's size is known now.
    const auto [width, height] = window_size(Kit::kit_app_instance);
    return {width / 2, height / 2};
}

math::Dimensions2<int> GlobalMapScreen::map_size() const { return background_.get_image_dimensions(); }

// For a 2000 by 1500 map and a 1024 by 768 view, x stays within 512 to 1488 and y within 384 to
// 1116, so (100, 1400) becomes (512, 1116). On a map narrower than the view the upper bound wins:
// with an 800 wide map, x ends at 800 - 512 = 288.
math::Point2<int> GlobalMapScreen::clamp_map_position(const math::Point2<int>& position) const
{
    const math::Point2<int> half = half_view();
    const math::Dimensions2<int> size = map_size();
    math::Point2<int> p = position;
    if (p.x < half.x)
        p.x = half.x;
    if (p.y < half.y)
        p.y = half.y;
    if (p.x > size.width - half.x)
        p.x = size.width - half.x;
    if (p.y > size.height - half.y)
        p.y = size.height - half.y;
    return p;
}

void GlobalMapScreen::set_map_position(const math::Point2<int>& position)
{
    map_position_ = clamp_map_position(position);
    // Map coordinates become screen coordinates through this offset. At position (900, 600) with
    // half view (512, 384), the shift is (-388, -216), so a spot placed by the skin at (1000, 700)
    // lands at (612, 484).
    const math::Point2<int> shift = half_view() - map_position_;
    for (std::size_t i = 0; i < location_controls_.size(); ++i) {
        location_controls_[i]->set_position(location_positions_[i] + shift);
        // Each overlay follows its spot so that the hand cursor keeps the same rectangle.
        cursor_overlays_[i]->set_position(location_controls_[i]->get_position());
    }
    for (std::size_t j = 0; j < closed_controls_.size(); ++j)
        closed_controls_[j]->set_position(closed_positions_[j] + shift);
    background_.set_position(shift);
    // Requests a repaint, since only positions changed.
    control()->mark_dirty();
}

// Only stored here; the next activation without a pending level opens it and then resets it.
void GlobalMapScreen::set_focus_location(const std::string& location, bool offer_start)
{
    focus_location_ = location;
    focus_offer_start_ = offer_start;
}

// False as well when the screen is not yet in a screen system.
bool GlobalMapScreen::is_top() const
{
    const velto::kit::ScreenSystem* system = screen_system();
    return system && system->top().get() == this;
}

void GlobalMapScreen::build_locations()
{
    const std::string path = map_path + "/locations/";
    navigator_.reset();
    // The navigator scrolls through the scroller and opens a location with a start offered.
    navigator_ = std::make_unique<MapNavigatorControl>(
        map_path + "/map_navigator", boost::bind(&MapScroller::scroll_to, &scroller_, boost::placeholders::_1),
        boost::bind(&GlobalMapScreen::open_location, this, boost::placeholders::_1, true), session_.game_stat());

    // Rebuilding from empty keeps the parallel vectors the same length, which set_map_position and
    // start_level index together.
    location_controls_.clear();
    cursor_overlays_.clear();
    location_positions_.clear();
    closed_controls_.clear();
    closed_positions_.clear();
    // Cleared before the old spots are replaced, so no highlight keeps pointing at them.
    highlights().clear();
    const auto& locations = session_.levels_desc().locations();
    location_controls_.reserve(locations.size());
    cursor_overlays_.reserve(locations.size());
    location_positions_.reserve(locations.size());

    for (const auto& [name, desc] : locations) {
        // The skin key falls back to the location's name. A location "lake" with an empty map uses
        // "root/global_map/locations/lake".
        const std::string& map = desc.map.empty() ? name : desc.map;
        if (session_.is_location_open(name)) {
            const std::string location = name;
            auto spot = boost::make_shared<LocationControl>(
                &locations_layer_, map, path + map, boost::bind(&GlobalMapScreen::open_location, this, location, true));
            spot->set_position(current_skin().position(path + map));
            LocationControl* raw = spot.get();
            const math::Point2<int> position = spot->get_position();
            const math::Dimensions2<int> size = spot->get_dimensions();
            // The navigator points at the spot's centre in map coordinates. Its highlight
            // callbacks hold a raw pointer that location_controls_ keeps alive.
            navigator_->add_point(name, map, {position.x + size.width / 2, position.y + size.height / 2},
                                  boost::bind(&LocationControl::set_highlighted, raw, true),
                                  boost::bind(&LocationControl::set_highlighted, raw, false));
            location_controls_.push_back(spot);
            // A plain control on the spot's rectangle that gives the hand cursor there.
            auto overlay = boost::make_shared<velto::kit::Control>();
            overlay->set_position(position);
            overlay->set_dimensions(size);
            overlay->set_hand_cursor();
            locations_layer_.add_child(overlay.get());
            cursor_overlays_.push_back(overlay);
            location_positions_.push_back(position);
            highlights().add_location(name, raw);
        } else if (const Kit::ImagePtr image = current_skin().find_image(path + map)) {
            auto closed = boost::make_shared<velto::kit::Control>(&locations_layer_, path + map,
                                                                  velto::kit::lang_property_manager_id);
            closed->set_dimensions(image_size(image));
            closed->set_position(current_skin().position(path + map));
            closed->set_tooltip(
                make_text_tooltip("root/tooltips/tooltip", current_skin().text("root/locations/tooltips/@" + map)));
            closed_positions_.push_back(closed->get_position());
            closed_controls_.push_back(closed);
        }
    }
    control()->add_child(navigator_.get());
}

void GlobalMapScreen::on_activated()
{
    log_line(game_log(), "GlobalMapScreen::on_activated") << std::endl;
    BasicScreen::on_activated();
    // The new-bonus balloon may appear only while a game runs and the session reports a new bonus.
    new_bonus_hint_.set_enabled(session_.has_game() && session_.new_bonus_flag());

    // A freshly unlocked mode is announced first; the message closing brings the map back here
    // with enabled_mode_ already empty.
    if (!enabled_mode_.empty()) {
        message_screen_ = session_.make_message_screen(current_skin().text("root/mode_enabled/@" + enabled_mode_));
        screen_system()->push_overlay(message_screen_);
        enabled_mode_.clear();
        return;
    }
    // Any message or tutorial screen has closed by now, so their handles are dropped.
    message_screen_.reset();
    tutorial_screen_.reset();
    // A held completion screen means it was shown and closed: the game ends and the map leaves the
    // stack.
    if (adventure_complete_screen_) {
        adventure_complete_screen_.reset();
        session_.finish_game();
        screen_system()->pop();
        return;
    }
    // is_exit_chosen is a callable that may be empty, so it is tested before it is called.
    if (game_menu_screen_.screen && game_menu_screen_.is_exit_chosen && game_menu_screen_.is_exit_chosen()) {
        session_.set_exit_flag(true);
        screen_system()->pop();
        return;
    }
    if (!session_.has_game() || session_.exit_flag())
        return;
    // While no push effect runs, the controls show when no level is pending or when the player
    // comes back from a start screen.
    if (!push_effect_.is_active())
        set_control_visible(!session_.has_level() || start_location_screen_ != nullptr);
    // The player hears of a save that failed before the game goes on, one box at a time; each
    // activation after one goes on from here as this one would have.
    if (MapHeldScreen box = session_.make_saved_file_box()) {
        message_screen_ = box;
        screen_system()->push_overlay(message_screen_);
        return;
    }
    // The screens these handles held have closed, so they are released before the next one is
    // chosen.
    game_screen_.reset();
    shop_screen_.reset();
    start_location_screen_.reset();
    game_menu_screen_ = {};

    build_locations();
    // Places the new spots at the current scroll; without this call they would keep their raw skin
    // positions.
    set_map_position(map_position_);
    // An adventure with no open location left is finished.
    if (location_controls_.empty() && session_.mode_name() == "adventure") {
        adventure_complete_screen_ = session_.make_adventure_complete_screen();
        screen_system()->push_overlay(adventure_complete_screen_);
        return;
    }
    if (session_.has_level()) {
        start_level();
    } else if (!focus_location_.empty()) {
        open_location(focus_location_, focus_offer_start_);
        focus_location_.clear();
        // Back to the default, so a later focus given without a value offers the start.
        focus_offer_start_ = true;
    }
    // The no-zoom request from show_start_location applies to one activation only.
    skip_zoom_ = false;
    update_shop_button();
}

void GlobalMapScreen::start_level()
{
    MapGameScreen launch = session_.make_game_screen();
    game_screen_ = launch.screen;
    // After show_start_location the push effect is switched off, if the launch offers a way to do
    // so.
    if (skip_zoom_) {
        if (launch.disable_push_effect)
            launch.disable_push_effect();
    } else if (session_.mode_name() == "adventure" && !current_location_.empty() && launch.adventure_start_effect) {
        AdventureStartLevelPushScreenEffect& effect = *launch.adventure_start_effect;
        const LocationDesc& desc = session_.levels_desc().location(current_location_);
        const std::string& map = desc.map.empty() ? desc.name : desc.map;
        // The zoom works on a snapshot of the background. It starts centred on the view, and the
        // offset is the negated background origin: a background at (-388, -216) gives (388, 216).
        // The offset is taken before the map scrolls.
        effect.set_map_snapshot(background_.get_image());
        effect.set_max_zoom(2.5f);
        const math::Point2<int> half = half_view();
        effect.set_zoom_center(half.x, half.y);
        const math::Point2<int> origin = background_.get_position();
        effect.set_map_offset(-origin.x, -origin.y);
        // Spots are matched by skin key. When one matches, both the zoom and the map centre on it,
        // in map coordinates.
        for (std::size_t i = 0; i < location_controls_.size(); ++i)
            if (location_controls_[i]->name() == map) {
                const math::Dimensions2<int> size = location_controls_[i]->get_dimensions();
                const math::Point2<int> centre{location_positions_[i].x + size.width / 2,
                                               location_positions_[i].y + size.height / 2};
                effect.set_zoom_center(centre.x, centre.y);
                set_map_position(centre);
                break;
            }
    }
    screen_system()->push(game_screen_);
}

void GlobalMapScreen::open_location(const std::string& location, bool offer_start)
{
    current_location_ = location;
    // A location with no levels counts as completed as soon as it opens, and its screen offers no
    // start.
    if (session_.levels_desc().level_count(location) == 0) {
        offer_start = false;
        session_.complete_location(location);
    }
    start_location_screen_ = session_.make_start_location_screen(location, session_.location_progress(location),
                                                                 read_intros_, offer_start);
    screen_system()->push_overlay(start_location_screen_);
}

void GlobalMapScreen::show_start_location(const std::string& location, bool offer_start)
{
    // Leaves current_location_ unchanged; the next start_level skips the zoom.
    skip_zoom_ = true;
    start_location_screen_ = session_.make_start_location_screen(location, session_.location_progress(location),
                                                                 read_intros_, offer_start);
    screen_system()->push_overlay(start_location_screen_);
}

void GlobalMapScreen::open_shop()
{
    shop_screen_ = session_.make_shop_screen();
    screen_system()->push_overlay(shop_screen_);
}

void GlobalMapScreen::open_game_menu()
{
    game_menu_screen_ = session_.make_game_menu_screen();
    screen_system()->push_overlay(game_menu_screen_.screen);
}

void GlobalMapScreen::update_shop_button()
{
    // The button hides when the shop is empty; the tutorial runs only once per user flag, in
    // adventure mode, and only while the map is on top.
    shop_button_.set_visible(session_.shop_size() != 0);
    const User* user = session_.current_user();
    if (!is_top() || !shop_button_.is_visible() || !user || user->has_flag(tutorial_keys::shop_button) ||
        session_.mode_name() != "adventure")
        return;
    session_.clear_new_bonus_flag();
    const auto [width, height] = window_size(Kit::kit_app_instance);
    // The fader covers the whole window, with a hole cut for the button at fixed screen
    // coordinates.
    auto fader = boost::make_shared<Kit::MemoryImage>();
    fader->Create(width, height);
    fader->Clear();
    fill_fader_image(*fader);
    cut_fader_hole(*fader, {650, 380}, current_skin().image("root/tutorial/shop_button_fader").get());
    tutorial_screen_ = boost::make_shared<TutorialSimpleScreen>(
        session_.tutorial_session(), fader, current_skin().text("root/tutorial/@shop_button"),
        math::Point2<int>{700, 430}, tutorial_keys::shop_button);
    screen_system()->push_overlay(tutorial_screen_);
}

boost::shared_ptr<velto::kit::Control> GlobalMapScreen::make_hint_balloon(const std::string& text_key,
                                                                          const std::string& point_key)
{
    const TextBalloon balloon = make_text_balloon("root/tooltips/baloon", current_skin().text(text_key), 300);
    if (!balloon.control)
        return {};
    const math::Point2<int> point = current_skin().position(map_path + point_key);
    const math::Dimensions2<int> size = balloon.control->get_dimensions();
    // The balloon's bottom edge sits on the skin point and its right edge is shifted by the
    // padding. At point (800, 100) with a 200 by 80 balloon and padding 10, it goes to (610, 20).
    // The handle is empty when no balloon could be made.
    balloon.control->set_position({point.x - size.width + balloon.padding_left, point.y - size.height});
    return balloon.control;
}

boost::shared_ptr<velto::kit::Control> GlobalMapScreen::make_locations_hint()
{
    // Runs each time the fader asks for the balloon, setting the delay to 10 from then on.
    locations_hint_.set_delay(10.0f);
    return make_hint_balloon("root/tooltips/@global_map_show_locations_hint", "/locations_hint_baloon");
}

boost::shared_ptr<velto::kit::Control> GlobalMapScreen::make_new_bonus_hint()
{
    return make_hint_balloon("root/tooltips/@global_map_new_bonus_hint", "/new_bonus_hint_baloon");
}

void GlobalMapScreen::on_calculate()
{
    BasicScreen::on_calculate();
    // The frame time is kept in step_; the scroller and sparkles advance every frame, the hints
    // only while the map is on top.
    step_ = frame_seconds(Kit::kit_app_instance);
    scroller_.update(step_);
    if (is_top()) {
        locations_hint_.update(step_);
        new_bonus_hint_.update(step_);
    }
    highlights().update(step_);
}

void GlobalMapScreen::on_deactivated()
{
    log_line(game_log(), "GlobalMapScreen::on_deactivated") << std::endl;
    BasicScreen::on_deactivated();
    // Hints stop and sparkles clear while another screen covers the map.
    locations_hint_.stop();
    new_bonus_hint_.stop();
    highlights().clear();
}

void GlobalMapScreen::on_pushed()
{
    log_line(game_log(), "GlobalMapScreen::on_pushed") << std::endl;
    // Spots and the shop button are ready before the base class handles the push.
    build_locations();
    update_shop_button();
    BasicScreen::on_pushed();
}

velto::kit::ScreenEffect* GlobalMapScreen::create_push_effect()
{
    // With a level pending there is no push effect, since the level screen follows at once.
    return session_.has_level() ? nullptr : &push_effect_;
}

void GlobalMapScreen::on_draw(Kit::Graphics* g)
{
    if (background_.is_visible())
        background_.draw(g);
}

// Escape acts like the menu button.
void GlobalMapScreen::on_escape() { open_game_menu(); }

}  // namespace velto::petalines
