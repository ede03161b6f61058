/*
 * Holds a screen's state behind a pointer to an implementation and turns the screen system's calls
 * into hooks. Each state changer flips a flag and calls its virtual hook only on a real change, so
 * the system may call it on every settle without repeating hooks. The system pointer, set with
 * set_system, is what close and is_top go through.
 */
#include "velto/screens/screen.h"

#include "velto/screens/screen_system.h"

namespace velto::screens {

class Screen::Screen_Impl_ {
public:
    // Null while the screen is in no system, which makes close do nothing and is_top false.
    ScreenSystem* system = nullptr;
    bool enabled = false;
    bool activated = false;
    bool overlay = false;
    bool started = false;
};

Screen::Screen() : impl_(std::make_unique<Screen_Impl_>()) {}

Screen::~Screen() = default;

void Screen::start() {}
void Screen::stop() {}
void Screen::acquire_resources() {}
void Screen::release_resources() {}
void Screen::on_enabled() {}
void Screen::on_disabled() {}
void Screen::on_activated() {}
void Screen::on_deactivated() {}
void Screen::on_calculate() {}

ScreenSystem* Screen::system() const { return impl_->system; }
bool Screen::is_enabled() const { return impl_->enabled; }
bool Screen::is_activated() const { return impl_->activated; }
bool Screen::is_overlay() const { return impl_->overlay; }
void Screen::set_overlay(bool overlay) { impl_->overlay = overlay; }
void Screen::set_system(ScreenSystem* system) { impl_->system = system; }

void Screen::activate()
{
    if (impl_->activated)
        return;
    // The flag is set before the hook, so a hook that calls back in sees the new state and returns
    // at once.
    impl_->activated = true;
    on_activated();
}

void Screen::deactivate()
{
    if (!impl_->activated)
        return;
    impl_->activated = false;
    on_deactivated();
}

void Screen::ensure_started()
{
    if (impl_->started)
        return;
    // Set first so that a start that leads back here is not run twice.
    impl_->started = true;
    start();
}

void Screen::set_enabled(bool enabled)
{
    if (impl_->enabled == enabled)
        return;
    // Calling with the current value, such as disable on an already disabled screen, returns above
    // without a hook.
    impl_->enabled = enabled;
    if (enabled)
        on_enabled();
    else
        on_disabled();
}

void Screen::close()
{
    if (impl_->system)
        impl_->system->pop_screen(this);
}

// Also false on an empty stack, where top() gives an empty pointer that matches no screen.
bool Screen::is_top() const { return impl_->system && impl_->system->top().get() == this; }

}  // namespace velto::screens
