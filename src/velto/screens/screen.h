#pragma once
// One page of the user interface (a menu, the game board, a dialog) as the screen stack sees it:
// started once, enabled while uncovered, active while on top. The screen system calls the hooks;
// derived screens override them. Screens never change the stack themselves: close() queues a
// pop like every other change.
#include <memory>

namespace velto::screens {

class ScreenSystem;

class Screen {
public:
    Screen();
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The first time the stack settles with the screen on top or uncovered by overlays only.
    virtual void start();
    // Never called by the screen system; derived screens hide their content in it.
    virtual void stop();
    // When a push of the screen is applied, and when it leaves the stack.
    virtual void acquire_resources();
    virtual void release_resources();
    virtual void on_enabled();
    virtual void on_disabled();
    virtual void on_activated();
    virtual void on_deactivated();
    // The per-update work of an enabled screen.
    virtual void on_calculate();

    ScreenSystem* system() const;
    bool is_in_system() const { return system() != nullptr; }
    bool is_enabled() const;
    bool is_activated() const;
    bool is_overlay() const;
    void set_overlay(bool overlay);
    void set_system(ScreenSystem* system);

    // Each calls its hook only when the state changes.
    void activate();
    void deactivate();
    void ensure_started();
    void set_enabled(bool enabled);
    void disable() { set_enabled(false); }

    void calculate() { on_calculate(); }
    // Queues a pop of this screen; nothing when the screen is in no system.
    void close();
    bool is_top() const;

private:
    class Screen_Impl_;
    std::unique_ptr<Screen_Impl_> impl_;
};

}  // namespace velto::screens
