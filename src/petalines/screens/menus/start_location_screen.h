#pragma once
// The introduction of an adventure location, shown by the map before a level of it is played: a
// dialog with a picture and a text, possibly over several pages turned with previous and next
// arrows. The last page reveals accept and decline (accepting makes the level current) or a
// single ok; an introduction paged to its end once shows them at once the next time. Players who
// have never turned a page get hint balloons at the arrows after a delay.
//
//   auto dialog = boost::make_shared<StartLocationScreen>(session, "forest", 2, read_intros, true);
//   screen_system->push_overlay(dialog);
#include "petalines/screens/effects/delayed_widget_fader.h"
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/spots/image_spot.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace velto::petalines {

struct User;

// For each location, the level indices whose introduction has been paged to its end; the map
// screen owns it and shares it with all its dialogs.
using IntroReadMap = std::map<std::string, std::set<std::int32_t>>;

// What the dialog needs of the game session.
class StartLocationSession {
public:
    virtual ~StartLocationSession() = default;
    // The current user, null without one.
    virtual User* current_user() = 0;
    // Makes the location's level current in the session's game; the result does not matter here.
    virtual void switch_level(const std::string& location, std::int32_t level_index) = 0;
};

class StartLocationScreen : public velto::kit::BasicScreen {
public:
    // Offer: the dialog ends with accept and decline, else with ok.
    StartLocationScreen(StartLocationSession& session, const std::string& location, std::int32_t level_index,
                        IntroReadMap& read_map, bool offer);
    // The hint balloons go first.
    ~StartLocationScreen() override;

    void on_calculate() override;
    // Closes while a closing button that declines is shown, and with an offer at any page.
    void on_escape() override;
    // Accepts while accept or ok is shown.
    void on_enter() override;
    void on_draw(Kit::Graphics* g) override;
    velto::kit::ScreenEffect* create_push_effect() override;

    static bool is_intro_read(const IntroReadMap& read_map, const std::string& location, std::int32_t level_index);

    std::int32_t page() const { return page_; }
    velto::kit::BasicButton& accept_button() { return accept_; }
    velto::kit::BasicButton& decline_button() { return decline_; }
    velto::kit::BasicButton& ok_button() { return ok_; }
    velto::kit::BasicButton& prev_button() { return prev_; }
    velto::kit::BasicButton& next_button() { return next_; }
    const velto::kit::ImageSpot& page_image() const { return page_image_; }
    const velto::kit::TextSpot& page_text() const { return page_text_; }
    // The balloons' delayed faders, null when none is pending or shown.
    const DelayedWidgetFader* next_hint() const { return next_hint_.get(); }
    const DelayedWidgetFader* prev_hint() const { return prev_hint_.get(); }

private:
    void on_accept();
    void on_close();
    void on_prev();
    void on_next();
    void show_page();
    void show_closing_buttons();
    // Keys of the location's level under the dialog's path: P + "/" + L + "/p" + N + "/@" + name.
    std::string level_key(const std::string& name) const;
    std::unique_ptr<DelayedWidgetFader> make_hint(float delay, bool next);
    boost::shared_ptr<velto::kit::Control> make_next_hint();
    boost::shared_ptr<velto::kit::Control> make_prev_hint();
    boost::shared_ptr<velto::kit::Control> make_balloon(velto::kit::Control& button, const std::string& text_key);
    void pop();

    StartLocationSession& session_;
    IntroReadMap& read_map_;
    std::string location_;
    std::int32_t level_index_;
    std::int32_t page_ = 0;
    bool offer_;
    float frame_step_ = 0;
    velto::kit::ImageSpot page_image_;
    velto::kit::TextSpot page_text_;
    velto::kit::StringPushButton accept_, decline_, ok_;
    velto::kit::ImagePushButton prev_, next_;
    velto::kit::ImageSpot prev_back_, next_back_;
    FaderPushScreenEffect push_effect_;
    std::unique_ptr<DelayedWidgetFader> next_hint_;
    std::unique_ptr<DelayedWidgetFader> prev_hint_;
};

}  // namespace velto::petalines
