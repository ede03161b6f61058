#pragma once
// The stack of screens. Every change is queued as a command and applied by calculate(), which
// the application calls once per update: pushes (full or overlay), pops, pops down to a screen
// and clears. After each batch of commands the stack settles: the top screen and the overlays
// above the topmost full screen, down to and including that screen, are started and enabled,
// and only the top is active. Enabled screens are calculated once per call. A call applies a
// bounded number of batches, so hooks that queue commands for ever cannot hold the update; the
// rest waits for the next call. The stack owns its screens. Main thread only; hooks may queue
// commands.
#include "velto/screens/screen.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

namespace velto::screens {

class ScreenSystem {
public:
    typedef boost::shared_ptr<Screen> ScreenPtr;
    typedef std::vector<ScreenPtr> Screens;

    ScreenSystem();
    // Empties the queue and the stack without calling any screen hook.
    virtual ~ScreenSystem();
    ScreenSystem(const ScreenSystem&) = delete;
    ScreenSystem& operator=(const ScreenSystem&) = delete;

    // Queueing; nothing changes before calculate() or process_commands(). An empty pointer is
    // not queued.
    void push(const ScreenPtr& screen);
    void push_overlay(const ScreenPtr& screen);
    // Pops the screen when it is the top at that time; null pops whatever is the top then.
    void pop_screen(Screen* screen);
    void pop() { pop_screen(nullptr); }
    // Pops every screen above the given one.
    void pop_to(Screen* screen);
    void clear();

    ScreenPtr top() const;
    bool is_empty() const;
    bool commands_done() const;
    // Bottom first.
    const Screens& screens() const;
    // The stack as the queued commands will leave it.
    Screens pending_stack() const;
    // A queued command will change the full screen (not only overlays above it).
    bool is_screen_change_pending() const;

    // Applies the queue and calculates the enabled screens, in passes until the queue stays
    // empty or the call's batches are spent; nothing at all while frozen.
    void calculate();
    // Applies the queue, the commands queued meanwhile included, within the same bound.
    void process_commands();
    // While frozen the top is inactive and nothing is applied; commands can still be queued.
    void freeze();
    void unfreeze();
    bool is_frozen() const;
    // Empties the queue and the stack at once, calling no screen hook.
    void discard_all();

    // A derived system answers false to hold the queue (while a screen change effect runs).
    virtual bool can_process_commands();

protected:
    // Queueing.
    virtual void on_push(const ScreenPtr& screen);
    virtual void on_push_overlay(const ScreenPtr& screen);
    // A pop was queued, and before each screen a clear removes.
    virtual void on_pop();
    // Applying.
    virtual void on_commands_processed();
    virtual void on_screen_pushed(const ScreenPtr& screen);
    virtual void on_screen_pushed_overlay(const ScreenPtr& screen);
    // The top was deactivated, disabled, released and detached; top() still returns it.
    virtual void on_top_removed();
    // After each pass of calculate().
    virtual void on_calculated();
    virtual void on_compacted();

private:
    class ScreenSystem_Impl_;
    std::unique_ptr<ScreenSystem_Impl_> impl_;
};

}  // namespace velto::screens
