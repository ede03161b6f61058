#pragma once
// The screen stack bound to the framework's widget manager: the root control of each pushed basic
// screen joins the manager and leaves it when the screen is popped, and every input event the
// input processor makes is offered to the controls, front to back and inner before outer. Events
// are dropped while a screen command is queued.
#include "velto/kit/app/window_screens.h"
#include "velto/kit/gui/input/input.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"
#include "velto/screens/screen_system.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>

namespace Kit {
class WidgetManager;
}

namespace velto::kit {

class ChangeScreenEffect;
class Control;
class KitInputProcessor;
class Tooltip;
class ResourceManager;
namespace events {
class Event;
}

class ScreenSystem : public velto::screens::ScreenSystem, public WindowScreens {
public:
    // Installs its input processor as the manager's input hook.
    ScreenSystem(Kit::WidgetManager* widget_manager, ResourceManager* resource_manager);
    ~ScreenSystem() override;

    Kit::WidgetManager* widget_manager() const;
    ResourceManager* resource_manager() const;
    // The live input state.
    const Input& input() const;

    // The effect that holds and animates full-screen changes; none by default.
    void set_change_effect(const boost::shared_ptr<ChangeScreenEffect>& effect);
    const boost::shared_ptr<ChangeScreenEffect>& change_effect() const;
    // The change effect holds the queue while it animates; true without one.
    bool can_process_commands() override;

    // The tooltip becomes the widget manager's popup widget (at the pointer for the _at form:
    // centred above it, inside the application's width; unless its placement or its maker gave it
    // a fixed position).
    void show_tooltip(const boost::shared_ptr<Tooltip>& tooltip);
    void show_tooltip_at(const boost::shared_ptr<Tooltip>& tooltip, int x, int y);
    // Runs the shown tooltip's closing hook and removes it.
    void hide_tooltip();
    // The tooltip shown now, empty when none lives.
    boost::shared_ptr<Tooltip> current_tooltip() const;
    // The control the shown tooltip explains, when the pointer found it there; null otherwise.
    Control* current_tooltip_control() const;
    // Closes the shown tooltip when the point is not on it.
    void hide_tooltip_outside(int x, int y);

    // Every basic screen on the stack, bottom first, places its control.
    void place_controls() override;
    // Passes every message on to on_window_message.
    void handle_window_message(UINT message, WPARAM wparam, LPARAM lparam) override;
    virtual void on_window_message(UINT message, WPARAM wparam, LPARAM lparam);

    // Offers one event to the controls; a control destroyed meanwhile is skipped.
    void dispatch(const events::Event& event);
    // A shown tooltip closes when the pointer leaves it. One with a fixed position explains the
    // control it came from alone: it stays while that control is the one under the pointer with a
    // tooltip, wherever the tooltip stands, and goes as soon as the pointer is on another control.
    // Once such a tooltip showed, each control with one of fixed position that the pointer reaches
    // shows its own at once, until the pointer rests where none is or a click or a change of the
    // screens takes the tooltip away. Then asks for the next hover notification.
    void on_cursor_move(int x, int y);
    // Shows the tooltip of the control under the resting pointer (only the top screen and what
    // lies in front of it), or closes the shown one when there is none; one at the pointer stays
    // while the pointer rests on it. A tooltip the control made for this hover is kept while it
    // shows; a push or pop of a screen closes the shown tooltip.
    void on_hover(int x, int y);
    void track_hover();

    int cursor_kind() const;
    // Changes the application's cursor only when the kind differs.
    void set_cursor_kind(int kind);
    // false remembers the kind and hides the cursor (kind 11); true brings the kind back.
    void show_cursor(bool show);
    void set_force_custom_cursor(bool force);
    bool is_custom_cursor_forced() const;
    bool is_windowed() const;
    static bool is_3d_mode() { return true; }
    // Switches the framework's screen mode only when it differs.
    void set_screen_mode(bool windowed, bool is_3d);
    float frame_seconds() const;
    static bool is_key_repeat(LPARAM lparam) { return (lparam & (1 << 30)) != 0; }

protected:
    void on_screen_pushed(const ScreenPtr& screen) override;
    void on_screen_pushed_overlay(const ScreenPtr& screen) override;
    void on_top_removed() override;
    // Forwarded to the change effect when one is installed.
    void on_commands_processed() override;
    void on_calculated() override;

private:
    // Shows the tooltip found under the pointer, its placement applied, and remembers the control
    // it came from.
    void show_hover_tooltip_(boost::shared_ptr<Tooltip> tooltip, Control* owner, int x, int y);
    // show_tooltip_at for a tooltip whose placement was applied.
    void show_placed_tooltip_(const boost::shared_ptr<Tooltip>& tooltip, int x, int y);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// Where a tooltip of the size goes for the pointer at (x, y) on an application area of width
// area_width: centred above the pointer with its bottom 2 pixels below it, kept inside the area
// horizontally and below its top edge, less the tooltip's offset.
math::Point2<int> place_tooltip(const math::Dimensions2<int>& size, int x, int y, int area_width,
                                const math::Point2<int>& offset = {0, 0});

}  // namespace velto::kit
