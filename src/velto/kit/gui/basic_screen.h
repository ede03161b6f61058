#pragma once
// The screen every page of the game derives from: the toolkit-free screen of the stack joined to
// the widget world. It owns a root control built from its skin path (normally a ScreenControl),
// an effect control for push and pop effects and an optional resource group; it switches the
// control on and off with the stack's hooks and shows it once its resource groups are loaded,
// behind a loading screen when there is anything to load.
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"
#include "velto/screens/screen.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <set>
#include <string>

namespace Kit {
class Graphics;
}

namespace velto::resources {
class GroupResourceManager;
}

namespace velto::kit {

class Control;
class GrmLoadingScreen;
class ScreenControl;
class ScreenEffect;
class ScreenSystem;

class BasicScreen : public velto::screens::Screen {
public:
    BasicScreen();
    // The system is not kept: the screen learns its system when it is pushed.
    BasicScreen(ScreenSystem* system, const std::string& skin_path);
    // Takes over the control, which is told the skin path when that is not empty.
    BasicScreen(ScreenSystem* system, const std::string& skin_path, ScreenControl* control);
    ~BasicScreen() override;

    void start() override;
    // Marks the root control hidden (notify_hidden).
    void stop() override;
    void acquire_resources() override;
    void release_resources() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_activated() override;
    void on_deactivated() override;
    void on_calculate() override;

    // Around the root control joining the widget manager, and after it left.
    virtual void on_pushing();
    virtual void on_pushed();
    virtual void on_popped();
    // Overlays centred on the screen, other screens at minus the screen offset.
    virtual void place_control();
    // Marks the root control shown once.
    virtual void show_control();
    // The screen shown in front of this one while its resource groups load (a new
    // GrmLoadingScreen); null shows the control at once.
    virtual boost::shared_ptr<GrmLoadingScreen> create_loading_screen();
    // Adds the resource group when there is one.
    virtual void collect_resource_groups(std::set<std::string>& groups);
    virtual void on_escape();
    virtual void on_enter();
    // A select press no other control took.
    virtual void on_background_click();
    // After the screen control drew its background.
    virtual void on_draw(Kit::Graphics* g);
    virtual void on_cursor_move(const math::Point2<int>& position);
    // Null: no effect. The screen does not own the effects it is given.
    virtual ScreenEffect* create_push_effect();
    virtual void on_push_effect_finished();
    virtual ScreenEffect* create_pop_effect();
    virtual void on_pop_effect_finished();

    // Raises a logic error when there is none.
    Control* control() const;
    ScreenSystem* screen_system() const;
    const std::string& skin_path() const;
    const std::string& resource_group() const;
    // Leaves the old group's context and enters the new one while the screen is in a system.
    void set_resource_group(const std::string& group);
    const std::set<std::string>& collected_groups() const;
    math::Dimensions2<int> control_dimensions() const;
    void set_control_visible(bool visible);
    void hide_control();
    void set_control_mouse_blocked(bool blocked);
    bool is_effect_shown() const;
    // Runs the pop effect and pops when it ends; without one, pops at once when asked to.
    void pop_self(bool pop_at_once);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// The group resource manager of the application, null without one.
velto::resources::GroupResourceManager* screen_group_manager();

}  // namespace velto::kit
