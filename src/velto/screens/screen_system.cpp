#include "velto/screens/screen_system.h"

#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <algorithm>
#include <ostream>

namespace velto::screens {

namespace {

LogChannel& screen_system_channel()
{
    static LogChannel channel("ScreenSystem", 4, 0);
    return channel;
}

enum CommandKind { PUSH = 0, PUSH_OVERLAY = 1, POP_SCREEN = 2, POP_TO = 3, CLEAR = 4 };

// The batches of commands one call applies at most. Screens whose hooks queue changes for ever (one
// that closes itself on activation under one that pushes it again on its own) must not hold the
// frame: the application reads its messages between calls, so a close request still ends the
// program. A change of screens takes a few batches; what is left waits for the next call.
constexpr int max_batches_per_call = 64;

struct ScreenCommand {
    int kind;
    Screen* target;                  // the screen to push, to pop or to pop down to; or null
    ScreenSystem::ScreenPtr screen;  // keeps a queued push's screen alive
};

bool contains(const ScreenSystem::Screens& screens, const Screen* screen)
{
    return std::any_of(screens.begin(), screens.end(),
                       [screen](const ScreenSystem::ScreenPtr& s) { return s.get() == screen; });
}

}  // namespace

class ScreenSystem::ScreenSystem_Impl_ {
public:
    explicit ScreenSystem_Impl_(ScreenSystem& owner) : owner(owner) {}
    ~ScreenSystem_Impl_() { log_line(screen_system_channel(), "screens::~ScreenSystem_Impl_") << std::endl; }

    void apply(const ScreenCommand& command);
    void apply_push(const ScreenPtr& screen);
    void apply_push_overlay(const ScreenPtr& screen);
    void apply_pop(Screen* target);
    void apply_pop_to(Screen* target);
    void apply_clear();
    void remove_top();
    void remove_from_stack(const Screen* screen);
    // The top, the overlays above the topmost full screen and that screen, top first.
    Screens uncovered() const;
    void settle();
    // Applies batches while the owner lets it, at most `budget` of them; the number applied.
    int process_batches(int budget);
    // Empties the queue and the stack without screen hooks; the screens forget the system.
    void discard();

    ScreenSystem& owner;
    Screens stack;  // bottom first
    std::vector<ScreenCommand> commands;
    bool frozen = false;
};

void ScreenSystem::ScreenSystem_Impl_::apply(const ScreenCommand& command)
{
    switch (command.kind) {
    case PUSH:
        apply_push(command.screen);
        break;
    case PUSH_OVERLAY:
        apply_push_overlay(command.screen);
        break;
    case POP_SCREEN:
        apply_pop(command.target);
        break;
    case POP_TO:
        apply_pop_to(command.target);
        break;
    case CLEAR:
        apply_clear();
        break;
    default:
        break;
    }
}

ScreenSystem::Screens ScreenSystem::ScreenSystem_Impl_::uncovered() const
{
    Screens range;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        range.push_back(*it);
        if (!(*it)->is_overlay())
            break;
    }
    return range;
}

void ScreenSystem::ScreenSystem_Impl_::remove_from_stack(const Screen* screen)
{
    const auto it = std::find_if(stack.begin(), stack.end(),
                                 [screen](const ScreenPtr& s) { return s.get() == screen; });
    if (it != stack.end())
        stack.erase(it);
}

void ScreenSystem::ScreenSystem_Impl_::apply_push(const ScreenPtr& screen)
{
    // The full screen covers the old top, the overlays and the full screen below them.
    for (const ScreenPtr& covered : uncovered()) {
        covered->deactivate();
        covered->disable();
    }
    // A screen already on the stack moves to the top.
    remove_from_stack(screen.get());
    stack.push_back(screen);
    screen->set_system(&owner);
    owner.on_screen_pushed(screen);
    screen->acquire_resources();
}

void ScreenSystem::ScreenSystem_Impl_::apply_push_overlay(const ScreenPtr& screen)
{
    // What lies below an overlay stays enabled.
    if (!stack.empty())
        stack.back()->deactivate();
    remove_from_stack(screen.get());
    screen->set_system(&owner);
    screen->set_overlay(true);
    stack.push_back(screen);
    owner.on_screen_pushed_overlay(screen);
    screen->acquire_resources();
}

void ScreenSystem::ScreenSystem_Impl_::remove_top()
{
    const ScreenPtr top = stack.back();  // alive until the stack has let go
    top->deactivate();
    top->disable();
    top->release_resources();
    top->set_system(nullptr);
    owner.on_top_removed();
    remove_from_stack(top.get());
}

void ScreenSystem::ScreenSystem_Impl_::apply_pop(Screen* target)
{
    // A pop of a covered screen is dropped.
    if (stack.empty() || (target && target != stack.back().get()))
        return;
    remove_top();
}

void ScreenSystem::ScreenSystem_Impl_::apply_pop_to(Screen* target)
{
    if (!contains(stack, target))
        return;
    for (auto it = stack.rbegin(); it->get() != target; ++it)
        owner.pop();
}

void ScreenSystem::ScreenSystem_Impl_::apply_clear()
{
    while (!stack.empty()) {
        owner.on_pop();
        if (!stack.empty())
            remove_top();
    }
}

void ScreenSystem::ScreenSystem_Impl_::settle()
{
    // A hook that queues a command abandons the settling: the next batch settles again.
    if (!commands.empty())
        return;
    const Screens range = uncovered();
    for (const ScreenPtr& screen : range) {
        screen->ensure_started();
        if (!commands.empty())
            return;
    }
    for (const ScreenPtr& screen : range) {
        screen->set_enabled(true);
        if (!commands.empty())
            return;
    }
    if (!stack.empty() && !frozen)
        stack.back()->activate();
}

void ScreenSystem::ScreenSystem_Impl_::discard()
{
    std::vector<ScreenCommand> queued;
    queued.swap(commands);
    Screens screens;
    screens.swap(stack);
    for (const ScreenPtr& screen : screens)
        if (screen->system() == &owner)
            screen->set_system(nullptr);
    for (const ScreenCommand& command : queued)
        if (command.screen && command.screen->system() == &owner)
            command.screen->set_system(nullptr);
    // The screens go when the copies do, after the system has let go of them.
}

ScreenSystem::ScreenSystem() : impl_(std::make_unique<ScreenSystem_Impl_>(*this)) {}

ScreenSystem::~ScreenSystem() { impl_->discard(); }

void ScreenSystem::push(const ScreenPtr& screen)
{
    if (!screen)
        return;
    screen->set_system(this);
    on_push(screen);
    impl_->commands.push_back({PUSH, screen.get(), screen});
}

void ScreenSystem::push_overlay(const ScreenPtr& screen)
{
    if (!screen)
        return;
    screen->set_system(this);
    on_push_overlay(screen);
    impl_->commands.push_back({PUSH_OVERLAY, screen.get(), screen});
}

void ScreenSystem::pop_screen(Screen* screen)
{
    on_pop();
    impl_->commands.push_back({POP_SCREEN, screen, ScreenPtr()});
}

void ScreenSystem::pop_to(Screen* screen) { impl_->commands.push_back({POP_TO, screen, ScreenPtr()}); }

void ScreenSystem::clear() { impl_->commands.push_back({CLEAR, nullptr, ScreenPtr()}); }

ScreenSystem::ScreenPtr ScreenSystem::top() const { return impl_->stack.empty() ? ScreenPtr() : impl_->stack.back(); }

bool ScreenSystem::is_empty() const { return impl_->stack.empty(); }

bool ScreenSystem::commands_done() const { return impl_->commands.empty(); }

const ScreenSystem::Screens& ScreenSystem::screens() const { return impl_->stack; }

ScreenSystem::Screens ScreenSystem::pending_stack() const
{
    Screens pending = impl_->stack;
    for (const ScreenCommand& command : impl_->commands) {
        switch (command.kind) {
        case PUSH:
        case PUSH_OVERLAY:
            pending.push_back(command.screen);
            break;
        case POP_SCREEN:
            if (!pending.empty())
                pending.pop_back();
            break;
        case CLEAR:
            pending.clear();
            break;
        default:
            break;
        }
    }
    return pending;
}

bool ScreenSystem::is_screen_change_pending() const
{
    // Null stands for a queued overlay.
    std::vector<const Screen*> pending;
    for (const ScreenPtr& screen : impl_->stack)
        pending.push_back(screen.get());
    // Removes the top; true when that changes the full screen.
    auto pop_changes_screen = [&pending] {
        if (pending.empty())
            return false;
        const Screen* top = pending.back();
        if (top && !top->is_overlay())
            return true;
        pending.pop_back();
        return false;
    };
    for (const ScreenCommand& command : impl_->commands) {
        switch (command.kind) {
        case PUSH:
            return true;
        case PUSH_OVERLAY:
            pending.push_back(nullptr);
            break;
        case POP_SCREEN:
            if (pop_changes_screen())
                return true;
            break;
        case CLEAR:
            while (!pending.empty())
                if (pop_changes_screen())
                    return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void ScreenSystem::calculate()
{
    if (impl_->frozen)
        return;
    ProfileScope scope("screens::ScreenSystem::calculate()");
    // Each screen is calculated once per call, also when commands change the stack meanwhile;
    // the list keeps them alive, so no address is reused within the call.
    Screens calculated;
    int budget = max_batches_per_call;
    do {
        budget -= impl_->process_batches(budget);
        const std::size_t held = impl_->commands.size();  // held back by can_process_commands
        const Screens screens = impl_->stack;
        for (const ScreenPtr& screen : screens) {
            if (screen->is_enabled() && !contains(calculated, screen.get())) {
                calculated.push_back(screen);
                screen->calculate();
            }
            if (impl_->commands.size() != held)
                break;
        }
        on_calculated();
    } while (!impl_->commands.empty() && can_process_commands() && !impl_->frozen && budget > 0);
}

void ScreenSystem::process_commands() { impl_->process_batches(max_batches_per_call); }

int ScreenSystem::ScreenSystem_Impl_::process_batches(int budget)
{
    if (commands.empty() || !owner.can_process_commands())
        return 0;
    int applied = 0;
    while (!commands.empty() && owner.can_process_commands() && applied < budget) {
        // Commands queued while the batch is applied form the next batch.
        std::vector<ScreenCommand> batch;
        batch.swap(commands);
        for (const ScreenCommand& command : batch)
            apply(command);
        settle();
        ++applied;
    }
    owner.on_commands_processed();
    return applied;
}

void ScreenSystem::freeze()
{
    impl_->frozen = true;
    if (!impl_->stack.empty())
        impl_->stack.back()->deactivate();
}

void ScreenSystem::unfreeze()
{
    impl_->frozen = false;
    if (!impl_->stack.empty())
        impl_->stack.back()->activate();
}

bool ScreenSystem::is_frozen() const { return impl_->frozen; }

void ScreenSystem::discard_all()
{
    impl_->discard();
    on_compacted();
}

bool ScreenSystem::can_process_commands() { return true; }

void ScreenSystem::on_push(const ScreenPtr&) {}
void ScreenSystem::on_push_overlay(const ScreenPtr&) {}
void ScreenSystem::on_pop() {}
void ScreenSystem::on_commands_processed() {}
void ScreenSystem::on_screen_pushed(const ScreenPtr&) {}
void ScreenSystem::on_screen_pushed_overlay(const ScreenPtr&) {}
void ScreenSystem::on_top_removed() {}
void ScreenSystem::on_calculated() {}
void ScreenSystem::on_compacted() {}

}  // namespace velto::screens
