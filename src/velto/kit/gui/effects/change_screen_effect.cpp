/*
 * Runs the screen-change effect as a state machine over four phases, driven by the screen system's
 * hooks. While idle, update waits for a pending change on a non-empty stack. start_before_ then
 * freezes the system and either plays the animation forward or goes straight on to
 * complete_before_, which applies the held commands. on_commands_processed freezes the system
 * again and marks the change applied, and the next update runs the animation backward to zero,
 * unfreezes the system and restores the one-shot settings. Throughout, place_ keeps the control
 * attached to the top screen's root control while a phase runs.
 */
#include "velto/kit/gui/effects/change_screen_effect.h"

#include "kit/app/kit_app_base.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/log/log.h"

#include <algorithm>

namespace velto::kit {

namespace {

// These values are the ints that the phase field holds, that phase() reports and that progress()
// switches on.
enum Phase { idle = 0, before = 1, change = 2, after = 3 };

}  // namespace

ChangeScreenEffect::_Impl_::_Impl_(ScreenSystem* system_, const std::string& animation_path) : system(system_)
{
    // With an empty path, no animation is set on the render.
    if (!animation_path.empty())
        animation.set_animation(get_a3d_animation_resource(animation_path));
    set_position({0, 0});
    // Without an application instance, the control keeps the dimensions that Control gave it.
    if (Kit::kit_app_instance)
        set_dimensions({Kit::kit_app_instance->mWidth, Kit::kit_app_instance->mHeight});
}

ChangeScreenEffect::_Impl_::~_Impl_() = default;

void ChangeScreenEffect::_Impl_::on_draw(Kit::Graphics* g)
{
    Control::on_draw(g);
    // While idle, only the base control is drawn.
    if (enabled && phase != idle)
        animation.render(*g);
}

void ChangeScreenEffect::_Impl_::on_calculate(float seconds)
{
    Control::on_calculate(seconds);
    if (system->is_frozen())
        update(seconds);
}

// This is the gate the screen system asks before it applies queued commands. When disabled, the
// answer is always yes. While running, the answer is yes only in the change phase, so commands
// wait through the before and after phases. When idle, the answer is yes if nothing is pending or
// the stack is empty; otherwise it is yes only when the pending stack is empty, so a real change
// is held until update starts the effect.
bool ChangeScreenEffect::_Impl_::can_process_commands()
{
    if (!enabled)
        return true;
    if (phase != idle)
        return phase == change;
    if (system->is_empty() || !system->is_screen_change_pending())
        return true;
    return system->pending_stack().empty();
}

void ChangeScreenEffect::_Impl_::start_before_()
{
    log_line(message_log, "ChangeScreenEffect::Impl::before_change_effect_start()") << std::endl;
    system->freeze();
    // This flag is cleared here and set only by on_commands_processed, so the change phase waits
    // for this change's commands.
    change_applied = false;
    if (play_forward) {
        animation.set_time(0.0f);
        phase = before;
    } else {
        // With play_forward off there is no forward part, and the change is applied within this
        // same call.
        complete_before_();
    }
}

void ChangeScreenEffect::_Impl_::complete_before_()
{
    log_line(message_log, "ChangeScreenEffect::Impl::before_change_effect_complete()") << std::endl;
    animation.set_time(animation.get_time());
    phase = change;
    // The popped top must outlive this call: the effect may be running inside its control's update.
    const screens::ScreenSystem::ScreenPtr keep_alive = system->top();
    // The phase stays at change until on_commands_processed reports that the commands were
    // applied.
    if (change_callback)
        change_callback();
    else
        system->process_commands();
}

void ChangeScreenEffect::_Impl_::update(float seconds)
{
    if (enabled) {
        switch (phase) {
        case idle:
            // This is the same test as is_starting, so that query predicts this step.
            if (system->is_screen_change_pending() && !system->is_empty())
                start_before_();
            break;
        case before:
            animation.update(seconds);
            // A finished forward part applies the change within the same update.
            if (animation.is_finished())
                complete_before_();
            break;
        case change:
            if (change_applied) {
                log_line(message_log, "ChangeScreenEffect::Impl::after_change_effect_start()") << std::endl;
                phase = after;
                // Jumping to the end lets the after case count down to zero, playing the animation
                // backward. Example: with a play time of 0.5 s and 0.2 s frames, the time goes
                // 0.3, then 0.1, then max(-0.1, 0) = 0, which ends the effect on the third frame.
                animation.set_time(animation.play_time());
            }
            break;
        case after: {
            const float time = std::max(animation.get_time() - seconds, 0.0f);
            animation.set_time(time);
            if (time <= 0.0f) {
                log_line(message_log, "ChangeScreenEffect::Impl::after_change_effect_completed") << std::endl;
                system->unfreeze();
                phase = idle;
                // One-shot values fall back only here, after the whole effect, so each covers
                // exactly one change.
                if (restore_play_forward) {
                    play_forward = saved_play_forward;
                    restore_play_forward = false;
                }
                if (restore_color) {
                    animation.set_color(saved_color);
                    restore_color = false;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // place_ runs in every phase, even when the effect is disabled, so disabling it in the middle
    // of an effect detaches the control at the next update.
    place_();
}

void ChangeScreenEffect::_Impl_::place_()
{
    // Only a BasicScreen on top can host the control. With an empty stack, get() yields null and
    // the dynamic_cast yields null too.
    BasicScreen* top = enabled && phase != idle ? dynamic_cast<BasicScreen*>(system->top().get()) : nullptr;
    if (!top) {
        detach();
        return;
    }
    Control* root = top->control();
    // If the control is already under this root, it is neither re-parented nor moved.
    if (get_parent() == root)
        return;
    detach();
    root->add_child(this);
    const math::Point2<int> origin = root->get_position();
    // Taking positions as relative to the parent, negating the root's offset puts the control's
    // origin at the application's 0,0, so the full-screen size covers the window. Example: a root
    // at (100, 50) gives (-100, -50).
    set_position({-origin.x, -origin.y});
}

void ChangeScreenEffect::_Impl_::on_commands_processed()
{
    // Commands processed while idle, or while disabled, leave the effect alone.
    if (!enabled || phase != change)
        return;
    system->freeze();
    change_applied = true;
    // The old top took the control with it: it joins the new top at once, so its update goes on.
    place_();
}

void ChangeScreenEffect::_Impl_::on_top_removed(BasicScreen* screen)
{
    // Removing any screen other than the one hosting the control leaves the control where it is.
    if (screen && get_parent() == screen->control())
        detach();
}

float ChangeScreenEffect::_Impl_::progress() const
{
    const float play_time = animation.play_time();
    switch (phase) {
    case before:
        // This is the fraction of the forward play done: 0.25 s of 0.5 s gives 0.5. A zero play
        // time counts as complete.
        return play_time > 0.0f ? animation.get_time() / play_time : 1.0f;
    case change:
        return 1.0f;
    case after:
        // Time counts down from the play time, so 0.4 s left of 0.5 s gives 1 - 0.8 = 0.2.
        return play_time > 0.0f ? 1.0f - animation.get_time() / play_time : 1.0f;
    default:
        return 0.0f;
    }
}

ChangeScreenEffect::ChangeScreenEffect(ScreenSystem* system, const std::string& animation_path)
    : impl_(std::make_unique<_Impl_>(system, animation_path))
{}

ChangeScreenEffect::~ChangeScreenEffect() = default;

bool ChangeScreenEffect::is_enabled() const { return impl_->enabled; }
void ChangeScreenEffect::set_enabled(bool enabled) { impl_->enabled = enabled; }

void ChangeScreenEffect::set_play_forward(bool play_forward, bool once)
{
    // With an unchanged value nothing is saved, so any pending one-shot restore stays as it was.
    if (play_forward == impl_->play_forward)
        return;
    // A second one-shot call before the effect ends saves the value set in between, not the one
    // from before the first call.
    impl_->saved_play_forward = impl_->play_forward;
    impl_->restore_play_forward = once;
    impl_->play_forward = play_forward;
}

void ChangeScreenEffect::set_color(const Kit::Color& colour, bool once)
{
    const Kit::Color current = impl_->animation.get_color();
    // Colours count as equal when their packed ToInt values match.
    if (colour.ToInt() == current.ToInt())
        return;
    impl_->saved_color = current;
    impl_->restore_color = once;
    impl_->animation.set_color(colour);
}

bool ChangeScreenEffect::is_running() const { return impl_->phase != idle; }

bool ChangeScreenEffect::is_starting() const
{
    return impl_->enabled && impl_->phase == idle && impl_->system->is_screen_change_pending() &&
           !impl_->system->is_empty();
}

int ChangeScreenEffect::phase() const
{
    const int p = impl_->phase;
    // Any stored value outside 1..3 is reported as idle.
    return p >= before && p <= after ? p : idle;
}

void ChangeScreenEffect::set_change_callback(const ChangeCallback& callback) { impl_->change_callback = callback; }

}  // namespace velto::kit
