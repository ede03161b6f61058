#pragma once
// The adventure map: one large background that scrolls under the view, a spot for every location
// (open ones lit under the pointer and clickable, closed ones with a tooltip only), sparkles over
// the open ones, the navigator bar, the shop and menu buttons and two delayed hint balloons. Each
// time it becomes the top screen again it decides from the screens it pushed what comes next: an
// unlocked mode announced, the adventure finished, the game left, the accepted level started, or
// the start screen the session asked for opened.
//
//   auto map = boost::make_shared<GlobalMapScreen>(session);
//   map->set_map_position(saved_position);
//   screen_system->push(map);
#include "petalines/controls/hud/menu_button.h"
#include "petalines/map/location_highlights.h"
#include "petalines/map/map_scroller.h"
#include "petalines/map/map_session.h"
#include "petalines/screens/effects/delayed_widget_fader.h"
#include "petalines/screens/effects/non_modal_fader_push_screen_effect.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/image_spot.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace velto::petalines {

class LocationControl;
class MapNavigatorControl;

class GlobalMapScreen : public velto::kit::BasicScreen, public ScrollableMap {
public:
    // Draws the sparkles over the map.
    class DrawHighlightLocationsControl : public velto::kit::Control {
    public:
        DrawHighlightLocationsControl();
        ~DrawHighlightLocationsControl() override;
        void on_draw(Kit::Graphics* g) override;
        LocationHighlights& highlights() { return highlights_; }

    private:
        LocationHighlights highlights_;
    };

    // Opens centred on the spot of "grandma_home".
    explicit GlobalMapScreen(MapSession& session);
    ~GlobalMapScreen() override;

    math::Point2<int> map_position() const override { return map_position_; }
    // Keeps half a view from every edge of the background (the lower bounds first).
    math::Point2<int> clamp_map_position(const math::Point2<int>& position) const override;
    // Clamps, stores and moves every control with the map.
    void set_map_position(const math::Point2<int>& position) override;
    math::Dimensions2<int> map_size() const;

    void set_enabled_mode(const std::string& mode) { enabled_mode_ = mode; }
    // The start screen the next activation without a level opens.
    void set_focus_location(const std::string& location, bool offer_start);
    // After a won level: its start screen above the level screen, and the next level without zoom.
    void show_start_location(const std::string& location, bool offer_start);
    void open_location(const std::string& location, bool offer_start);
    void open_shop();
    void open_game_menu();

    void on_activated() override;
    void on_deactivated() override;
    void on_calculate() override;
    void on_pushed() override;
    void on_escape() override;
    void on_draw(Kit::Graphics* g) override;
    velto::kit::ScreenEffect* create_push_effect() override;

    // What the screen shows and holds.
    const std::string& focus_location() const { return focus_location_; }
    const std::string& current_location() const { return current_location_; }
    bool skip_zoom() const { return skip_zoom_; }
    const std::vector<boost::shared_ptr<LocationControl>>& location_controls() const { return location_controls_; }
    const std::vector<boost::shared_ptr<velto::kit::Control>>& closed_controls() const { return closed_controls_; }
    const velto::kit::ImageSpot& background() const { return background_; }
    velto::kit::ImagePushButton& shop_button() { return shop_button_; }
    MenuButton& menu_button() { return menu_button_; }
    MapNavigatorControl* navigator() const { return navigator_.get(); }
    MapScroller& scroller() { return scroller_; }
    LocationHighlights& highlights() { return highlights_control_->highlights(); }
    DelayedWidgetFader& locations_hint() { return locations_hint_; }
    DelayedWidgetFader& new_bonus_hint() { return new_bonus_hint_; }
    const IntroReadMap& read_intros() const { return read_intros_; }
    // The screen of the shop hint while the map holds it.
    const MapHeldScreen& tutorial_screen() const { return tutorial_screen_; }

private:
    void build_locations();
    void update_shop_button();
    bool is_top() const;
    void start_level();
    boost::shared_ptr<velto::kit::Control> make_locations_hint();
    boost::shared_ptr<velto::kit::Control> make_new_bonus_hint();
    boost::shared_ptr<velto::kit::Control> make_hint_balloon(const std::string& text_key, const std::string& point_key);
    math::Point2<int> half_view() const;

    MapSession& session_;
    velto::kit::ImagePushButton shop_button_;
    math::Point2<int> map_position_;
    std::string focus_location_;
    bool focus_offer_start_ = true;
    float step_ = 0;
    std::vector<boost::shared_ptr<LocationControl>> location_controls_;
    std::vector<boost::shared_ptr<velto::kit::Control>> cursor_overlays_;
    std::vector<math::Point2<int>> location_positions_;
    std::vector<boost::shared_ptr<velto::kit::Control>> closed_controls_;
    std::vector<math::Point2<int>> closed_positions_;
    MapHeldScreen game_screen_, shop_screen_, start_location_screen_, adventure_complete_screen_, message_screen_,
        tutorial_screen_;
    MapGameMenu game_menu_screen_;
    std::string enabled_mode_;
    velto::kit::ImageSpot background_;
    MapScroller scroller_;
    std::unique_ptr<MapNavigatorControl> navigator_;
    NonModalFaderPushScreenEffect push_effect_;
    MenuButton menu_button_;
    DelayedWidgetFader locations_hint_;
    DelayedWidgetFader new_bonus_hint_;
    IntroReadMap read_intros_;
    velto::kit::Control locations_layer_;
    std::string current_location_;
    bool skip_zoom_ = false;
    std::unique_ptr<DrawHighlightLocationsControl> highlights_control_;
};

}  // namespace velto::petalines
