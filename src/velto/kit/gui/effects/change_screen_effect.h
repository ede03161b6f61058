#pragma once
// The screen-change effect a game can install in the kit screen system: before a full-screen
// change it freezes the system and plays a 3D animation forward while the queued commands are
// held, then applies the change through its change call-back (without one it applies the queue
// itself), freezes again and plays the animation backward over the new screen. Phases: 0 idle,
// 1 before, 2 change, 3 after. Each phase start and end is written to the message log. Main
// thread only.
#include "kit/graphics/color.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace velto::kit {

class BasicScreen;
class ScreenSystem;

class ChangeScreenEffect {
public:
    using ChangeCallback = boost::function<void()>;

    // The effect's control: it covers the top screen while the effect runs and draws the
    // animation over it.
    class _Impl_ : public Control {
    public:
        _Impl_(ScreenSystem* system, const std::string& animation_path);
        ~_Impl_() override;

        void on_draw(Kit::Graphics* g) override;
        // While the system is frozen its calculate runs nothing, so the effect keeps moving with
        // the update of its control.
        void on_calculate(float seconds) override;

        // Hooks of the kit screen system.
        void on_commands_processed();
        bool can_process_commands();
        void update(float seconds);
        void on_top_removed(BasicScreen* screen);
        // 0 idle, time over play time before, 1 in the change, falling back to 0 after it.
        float progress() const;

        ScreenSystem* system;
        int phase = 0;
        bool change_applied = false;
        a3d::AnimationRender animation;
        bool enabled = true;
        bool play_forward = true;
        bool saved_play_forward = false;
        bool restore_play_forward = false;
        Kit::Color saved_color;
        bool restore_color = false;
        ChangeCallback change_callback;

    private:
        void start_before_();
        void complete_before_();
        // The control covers the top screen while the effect runs and leaves the tree otherwise.
        void place_();
    };

    // Loads the animation of the path through the group resource manager (none when missing: the
    // forward and backward parts then end at once).
    ChangeScreenEffect(ScreenSystem* system, const std::string& animation_path);
    ~ChangeScreenEffect();
    ChangeScreenEffect(const ChangeScreenEffect&) = delete;
    ChangeScreenEffect& operator=(const ChangeScreenEffect&) = delete;

    bool is_enabled() const;
    void set_enabled(bool enabled);
    // With once set, the value holds for the next change only.
    void set_play_forward(bool play_forward, bool once);
    void set_color(const Kit::Color& colour, bool once);
    bool is_running() const;
    // Enabled, idle, a full-screen change pending and the stack not empty.
    bool is_starting() const;
    int phase() const;
    // Replaces the call that applies the held commands in the change phase.
    void set_change_callback(const ChangeCallback& callback);

    _Impl_& impl() { return *impl_; }
    const _Impl_& impl() const { return *impl_; }

private:
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
