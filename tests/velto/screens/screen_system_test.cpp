// The screen stack: queued commands, the settling order of start, enable and activate, passes
// of calculate, freezing and held commands, and the bound on the changes one call applies.
#include "velto/screens/screen_system.h"

#include "support/bounded_child.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using velto::screens::Screen;
using velto::screens::ScreenSystem;
using Lines = std::vector<std::string>;

// Every hook appends "name hook" to the log shared with the fixture, so a test can compare the
// exact order of screen and system hooks; on_calc and on_activate let a test queue commands from
// inside a hook.
class RecordingScreen : public Screen {
public:
    RecordingScreen(Lines& log, const std::string& name) : log_(log), name_(name) {}

    void start() override { add("start"); }
    void acquire_resources() override { add("acquire"); }
    void release_resources() override { add("release"); }
    void on_enabled() override { add("enabled"); }
    void on_disabled() override { add("disabled"); }
    void on_activated() override
    {
        add("activated");
        if (on_activate)
            on_activate();
    }
    void on_deactivated() override { add("deactivated"); }
    void on_calculate() override
    {
        add("calc");
        if (on_calc)
            on_calc();
    }

    const std::string& name() const { return name_; }
    std::function<void()> on_calc;
    std::function<void()> on_activate;

private:
    void add(const std::string& what) { log_.push_back(name_ + " " + what); }

    Lines& log_;
    std::string name_;
};

std::string name_of(const ScreenSystem::ScreenPtr& screen)
{
    // Every screen in these tests is a RecordingScreen, which makes the cast hold; a null screen
    // prints as "-".
    return screen ? static_cast<RecordingScreen*>(screen.get())->name() : "-";
}

// System hooks are logged with a "sys" prefix in the same log as the screens' hooks; setting
// can_process to false holds the queued commands back.
class RecordingSystem : public ScreenSystem {
public:
    explicit RecordingSystem(Lines& log) : log_(log) {}

    bool can_process_commands() override { return can_process; }
    bool can_process = true;

protected:
    void on_push(const ScreenPtr& s) override { log_.push_back("sys push " + name_of(s)); }
    void on_push_overlay(const ScreenPtr& s) override { log_.push_back("sys push_overlay " + name_of(s)); }
    void on_pop() override { log_.push_back("sys pop"); }
    void on_commands_processed() override { log_.push_back("sys processed"); }
    void on_screen_pushed(const ScreenPtr& s) override { log_.push_back("sys pushed " + name_of(s)); }
    void on_screen_pushed_overlay(const ScreenPtr& s) override { log_.push_back("sys pushed_overlay " + name_of(s)); }
    // The log shows the removed screen's name here, so top() still returns that screen while this
    // hook runs.
    void on_top_removed() override { log_.push_back("sys top_removed " + name_of(top())); }
    void on_calculated() override { log_.push_back("sys calculated"); }
    void on_compacted() override { log_.push_back("sys compacted"); }

private:
    Lines& log_;
};

class Screens : public ::testing::Test {
protected:
    boost::shared_ptr<RecordingScreen> make(const std::string& name)
    {
        return boost::make_shared<RecordingScreen>(log, name);
    }
    // Swapping returns the lines so far and leaves the log empty for the next step.
    Lines take()
    {
        Lines lines;
        lines.swap(log);
        return lines;
    }
    // Names run bottom to top, so "A B" means B is on top.
    std::string stack() const
    {
        std::string names;
        for (const auto& s : system.screens())
            names += (names.empty() ? "" : " ") + name_of(s);
        return names;
    }
    // Screens pushed full one after the other, each started; the log is emptied.
    void start_with(std::initializer_list<boost::shared_ptr<RecordingScreen>> screens)
    {
        for (const auto& s : screens) {
            system.push(s);
            system.calculate();
        }
        // The log is cleared afterwards so each test compares only the hooks of its own steps.
        system.calculate();
        log.clear();
    }

    Lines log;
    // Declared after log because it keeps a reference to it; members are built in declaration
    // order, so log exists first.
    RecordingSystem system{log};
};

TEST_F(Screens, AnOverlayIsStartedFirstAndAloneActiveWhileTheScreenBelowStaysEnabled)
{
    auto a = make("A");
    auto b = make("B");
    system.push(a);
    system.push_overlay(b);
    EXPECT_EQ(take(), (Lines{"sys push A", "sys push_overlay B"}));
    EXPECT_TRUE(system.is_empty());   // nothing applied yet
    EXPECT_EQ(a->system(), &system);  // but the screens know their system
    system.calculate();
    // Pushes are applied in queue order, each followed by its acquire; start and enabled then run
    // top first, only the top is activated, and after "sys processed" the screens are calculated
    // bottom to top.
    EXPECT_EQ(take(),
              (Lines{"sys pushed A", "A acquire", "sys pushed_overlay B", "B acquire", "B start", "A start",
                     "B enabled", "A enabled", "B activated", "sys processed", "A calc", "B calc", "sys calculated"}));
    EXPECT_TRUE(a->is_enabled());
    EXPECT_FALSE(a->is_activated());
    EXPECT_TRUE(b->is_activated());
    EXPECT_TRUE(b->is_overlay());
    EXPECT_TRUE(b->is_top());
    EXPECT_FALSE(a->is_top());
}

TEST_F(Screens, AFullPushCoversAndAPopUncoversWithoutASecondStart)
{
    auto a = make("A");
    auto b = make("B");
    system.push(a);
    system.push_overlay(b);
    system.calculate();
    log.clear();

    auto c = make("C");
    system.push(c);
    system.calculate();
    EXPECT_EQ(take(), (Lines{"sys push C", "B deactivated", "B disabled", "A disabled", "sys pushed C", "C acquire",
                             "C start", "C enabled", "C activated", "sys processed", "C calc", "sys calculated"}));

    // The test drops its own reference before the pop, so the expiry shows that the stack held the
    // last one and let it go.
    boost::weak_ptr<RecordingScreen> gone = c;
    c.reset();
    system.pop();
    system.calculate();
    EXPECT_EQ(take(), (Lines{"sys pop", "C deactivated", "C disabled", "C release", "sys top_removed C", "B enabled",
                             "A enabled", "B activated", "sys processed", "A calc", "B calc", "sys calculated"}));
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(stack(), "A B");
}

TEST_F(Screens, PushingAScreenOnTheStackMovesItToTheTop)
{
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    start_with({a, b, c});
    system.push(a);
    system.calculate();
    EXPECT_EQ(stack(), "B C A");
    // A is taken from the bottom to the top: it acquires again, is enabled and activated, but gets
    // no second start.
    EXPECT_EQ(take(), (Lines{"sys push A", "C deactivated", "C disabled", "sys pushed A", "A acquire", "A enabled",
                             "A activated", "sys processed", "A calc", "sys calculated"}));
}

TEST_F(Screens, PopsOfCoveredScreensAndOfAnEmptyStackAreDropped)
{
    auto a = make("A");
    auto b = make("B");
    start_with({a, b});
    // A is covered, so this pop is logged as "sys pop" when applied but changes nothing; only the
    // top can be popped.
    system.pop_screen(a.get());
    system.calculate();
    EXPECT_EQ(stack(), "A B");
    EXPECT_EQ(take(), (Lines{"sys pop", "sys processed", "B calc", "sys calculated"}));
    // Closing the top is a pop of that screen.
    b->close();
    system.calculate();
    EXPECT_EQ(stack(), "A");
    EXPECT_EQ(b->system(), nullptr);
    // b was already removed and knows no system, so closing it again queues nothing; of the two
    // pops below, the one on the empty stack is dropped.
    b->close();  // in no system: nothing
    system.pop();
    system.pop();
    system.calculate();
    EXPECT_TRUE(system.is_empty());
    EXPECT_EQ(system.top(), nullptr);
}

TEST_F(Screens, APushFromOnCalculateEndsThePassAndIsCalculatedInTheNextOne)
{
    auto a = make("A");
    auto b = make("B");
    start_with({a});
    int pushes = 0;
    a->on_calc = [&] {
        if (pushes++ == 0)
            system.push_overlay(b);
    };
    // The push queued during A's calculate ends that pass with "sys calculated"; the change is
    // applied and a second pass calculates only B, since A was calculated already in this call.
    system.calculate();
    // Below the overlay A stays enabled, but it was calculated in this call already.
    EXPECT_EQ(take(),
              (Lines{"A calc", "sys push_overlay B", "sys calculated", "A deactivated", "sys pushed_overlay B",
                     "B acquire", "B start", "B enabled", "B activated", "sys processed", "B calc", "sys calculated"}));
    system.calculate();
    EXPECT_EQ(take(), (Lines{"A calc", "B calc", "sys calculated"}));
}

TEST_F(Screens, ACalculatedScreenThatCoversTheOnesAboveItIsNotCalculatedTwice)
{
    auto a = make("A");
    auto b = make("B");
    start_with({a});
    system.push_overlay(b);
    system.calculate();
    log.clear();
    int pushes = 0;
    a->on_calc = [&] {
        if (pushes++ == 0)
            system.push(a);  // A moves above B
    };
    system.calculate();
    EXPECT_EQ(stack(), "B A");
    const Lines lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "A calc"), 1);
    // The push from A's hook starts a second pass, yet A is calculated once across both passes of
    // the call.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "sys calculated"), 2);
}

// A screen that pushes the next on its activation: a chain of such changes settles in one call.
TEST_F(Screens, AChainOfChangesQueuedByHooksSettlesInOneCall)
{
    std::vector<boost::shared_ptr<RecordingScreen>> chain;
    for (int i = 0; i < 20; ++i)
        chain.push_back(make("S" + std::to_string(i)));
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->on_activate = [&, i] { system.push_overlay(chain[i + 1]); };
    system.push(chain.front());
    system.calculate();
    EXPECT_EQ(system.screens().size(), chain.size());
    EXPECT_EQ(system.top(), chain.back());
    EXPECT_TRUE(system.commands_done());
}

// Hooks that never let the stack settle (the screen below pushes an overlay on each activation,
// and the overlay closes itself on its own): each call still returns, so the application goes on
// reading its messages between calls, and the changes go on in the next call.
TEST_F(Screens, HooksThatNeverSettleStillLetEachCallReturn)
{
    EXPECT_FINISHES_IN_CHILD({
        auto a = make("A");
        auto b = make("B");
        start_with({a});
        a->on_activate = [&] { system.push_overlay(b); };
        b->on_activate = [&] { system.pop_screen(b.get()); };
        const auto rounds = [&] { return std::count(log.begin(), log.end(), "B activated"); };
        system.push_overlay(b);
        system.calculate();
        const auto first = rounds();
        EXPECT_GT(first, 0);
        EXPECT_LT(first, 1000);
        EXPECT_FALSE(system.commands_done());
        system.calculate();
        EXPECT_GT(rounds(), first);
        // Whatever the hooks do, a clear empties the stack.
        a->on_activate = nullptr;
        b->on_activate = nullptr;
        system.clear();
        system.calculate();
        EXPECT_TRUE(system.is_empty());
    });
}

TEST_F(Screens, ClearRemovesEveryScreenTopFirst)
{
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    start_with({a, b, c});
    system.clear();
    EXPECT_TRUE(log.empty());  // no hook when queued
    system.calculate();
    // A pop is applied per screen, top first; only C is deactivated and disabled, since B and A
    // were already disabled beneath full screens, and each screen is released.
    EXPECT_EQ(take(), (Lines{"sys pop", "C deactivated", "C disabled", "C release", "sys top_removed C", "sys pop",
                             "B release", "sys top_removed B", "sys pop", "A release", "sys top_removed A",
                             "sys processed", "sys calculated"}));
    EXPECT_TRUE(system.is_empty());
}

TEST_F(Screens, PopToQueuesOnePopPerScreenAbove)
{
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    auto d = make("D");
    start_with({a, b, c, d});
    // One pop is queued for each of D and C; nothing is logged until the calculate applies them,
    // and B, uncovered, is enabled and activated.
    system.pop_to(b.get());
    auto outsider = make("X");
    system.pop_to(outsider.get());  // not on the stack: nothing
    EXPECT_TRUE(log.empty());
    system.calculate();
    EXPECT_EQ(stack(), "A B");
    EXPECT_EQ(take(),
              (Lines{"sys pop", "sys pop", "D deactivated", "D disabled", "D release", "sys top_removed D", "C release",
                     "sys top_removed C", "B enabled", "B activated", "sys processed", "B calc", "sys calculated"}));
}

TEST_F(Screens, AFrozenSystemAppliesAndCalculatesNothing)
{
    auto a = make("A");
    auto b = make("B");
    start_with({a});
    // Freezing deactivates the top at once; while frozen, calculate neither applies the queued
    // push nor calculates any screen, and unfreezing reactivates A before the next calculate
    // applies B.
    system.freeze();
    EXPECT_EQ(take(), Lines{"A deactivated"});
    system.push(b);
    log.clear();
    system.calculate();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(system.commands_done());
    system.unfreeze();
    EXPECT_EQ(take(), Lines{"A activated"});
    system.calculate();
    EXPECT_EQ(stack(), "A B");
    EXPECT_TRUE(b->is_activated());
    // Applied by hand while frozen, the new top is not activated.
    system.freeze();
    system.pop();
    // process_commands still applies the pop while frozen, but the uncovered top stays inactive
    // until unfreeze.
    system.process_commands();
    EXPECT_EQ(stack(), "A");
    EXPECT_FALSE(a->is_activated());
    system.unfreeze();
    EXPECT_TRUE(a->is_activated());
}

TEST_F(Screens, HeldCommandsWaitWhileTheScreensGoOnCalculating)
{
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    start_with({a});
    system.push_overlay(b);
    system.calculate();
    log.clear();
    system.can_process = false;
    system.push(c);
    log.clear();
    system.calculate();
    // While can_process is false, calculate still calculates the screens and process_commands
    // applies nothing; the held push of C goes in once processing is allowed again.
    system.process_commands();
    EXPECT_EQ(take(), (Lines{"A calc", "B calc", "sys calculated"}));
    EXPECT_EQ(stack(), "A B");
    EXPECT_FALSE(system.commands_done());
    system.can_process = true;
    system.calculate();
    EXPECT_EQ(stack(), "A B C");
    EXPECT_TRUE(system.commands_done());
}

TEST_F(Screens, PendingChangesSimulateTheQueue)
{
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    start_with({a});
    struct Step {
        std::function<void()> queue;
        bool change_pending;
        const char* pending;
    };
    // Only a queued change that adds or removes a full screen counts as pending: the overlay push
    // and its pop do not, and popping A does.
    const Step steps[] = {
        {[&] { system.push_overlay(b); }, false, "A B"},
        {[&] { system.pop(); }, false, "A"},  // pops the queued overlay
        {[&] { system.pop(); }, true, "-"},   // then the full screen A
    };
    for (const Step& step : steps) {
        step.queue();
        EXPECT_EQ(system.is_screen_change_pending(), step.change_pending);
        std::string names;
        for (const auto& s : system.pending_stack())
            names += (names.empty() ? "" : " ") + name_of(s);
        EXPECT_EQ(names.empty() ? "-" : names, step.pending);
    }
    system.calculate();
    EXPECT_TRUE(system.is_empty());

    start_with({a});
    system.push_overlay(b);
    system.calculate();
    system.clear();
    // A full screen goes with the clear, so a change is pending; below, a clear that removes only
    // overlay B is not, and the push of full screen C is.
    EXPECT_TRUE(system.is_screen_change_pending());  // the clear reaches A under overlay B
    system.calculate();
    // With an empty list this is one calculate that applies the clear, then a log clear.
    start_with({});
    system.push_overlay(b);
    system.calculate();
    system.clear();
    EXPECT_FALSE(system.is_screen_change_pending());  // only an overlay goes
    system.push(c);
    EXPECT_TRUE(system.is_screen_change_pending());
    system.calculate();
    EXPECT_EQ(stack(), "C");
}

TEST_F(Screens, DiscardingCallsNoScreenHookAndTheScreensForgetTheSystem)
{
    auto a = make("A");
    auto b = make("B");
    start_with({a});
    system.push(b);
    log.clear();
    // Discarding empties the stack and the queue with only the system's "sys compacted" hook; the
    // screens lose their system but keep their own state, so A still reports activated.
    system.discard_all();
    EXPECT_EQ(take(), Lines{"sys compacted"});
    EXPECT_TRUE(system.is_empty());
    EXPECT_TRUE(system.commands_done());
    EXPECT_EQ(a->system(), nullptr);
    EXPECT_EQ(b->system(), nullptr);
    EXPECT_TRUE(a->is_activated());  // not told
}

TEST(ScreenSystemLifetime, DestructionLogsAndCallsNoHook)
{
    Lines log;
    auto kept = boost::make_shared<RecordingScreen>(log, "kept");
    // The capture is made before the system and outlives it, so the destructor's log line is
    // caught.
    DefaultLogCapture capture;
    {
        RecordingSystem system(log);
        system.push(kept);
        system.calculate();
        log.clear();
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kept->system(), nullptr);
    kept->close();  // the system is gone: nothing
    // The system's destructor runs no hook, leaves kept without a system, and writes a line to the
    // default log naming the destructor.
    EXPECT_NE(capture.text().find("screens::~ScreenSystem_Impl_"), std::string::npos) << capture.text();
}

}  // namespace
