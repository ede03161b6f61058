// Running a list of controllers: stepping, dropping the finished ones a pass later, and
// controllers added while the list runs.
#include "petalines/anim/controller.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::petalines;

// Records its steps into a shared log and runs an action at a chosen step.
class Probe : public Controller {
public:
    // With `finish_at` 0 the probe never finishes by itself, since steps count from 1.
    Probe(std::string name, std::vector<std::string>& log, int finish_at = 0)
        : name_(std::move(name)), log_(&log), finish_at_(finish_at)
    {}
    void update(float dt) override
    {
        ++steps_;
        // `std::to_string` prints six decimals, so 0.5 is logged as "0.500000".
        log_->push_back(name_ + "@" + std::to_string(dt));
        // `on_step` runs before the finish check, so a callback sees the step number of the update
        // that may finish the probe.
        if (on_step)
            on_step(steps_);
        if (steps_ == finish_at_)
            finish();
    }
    boost::function<void(int)> on_step;

private:
    std::string name_;
    std::vector<std::string>* log_;
    int finish_at_;
    int steps_ = 0;
};

TEST(UpdateControllers, FinishedControllersLeaveOnTheNextPass)
{
    std::vector<std::string> log;
    ControllerList list;
    auto once = boost::make_shared<Probe>("once", log, 1);
    list.push_back(once);
    list.push_back(boost::make_shared<Probe>("always", log));

    update_controllers(list, 0.5f);
    EXPECT_TRUE(once->is_finished());
    // A controller that finishes during its own update is only removed on the next pass.
    EXPECT_EQ(list.size(), 2u) << "a controller that finishes in its update stays until the next pass";
    update_controllers(list, 0.25f);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"once@0.500000", "always@0.500000", "always@0.250000"}));
    // Only `once` itself still holds the object after the list let go of it.
    EXPECT_EQ(once.use_count(), 1) << "the creator's pointer keeps it alive after the list dropped it";
}

TEST(UpdateControllers, ControllersAddedDuringThePassRunInIt)
{
    std::vector<std::string> log;
    ControllerList list;
    auto first = boost::make_shared<Probe>("first", log, 1);
    // `first` adds `added`, and `added` adds `chained` in its first step, all within one pass.
    first->on_step = [&](int) {
        auto added = boost::make_shared<Probe>("added", log);
        added->on_step = [&](int step) {
            if (step == 1)
                list.push_back(boost::make_shared<Probe>("chained", log, 1));
        };
        list.push_back(added);
    };
    list.push_back(first);
    update_controllers(list, 0.032f);
    // Controllers pushed during the pass run in that pass with the same dt.
    EXPECT_EQ(log, (std::vector<std::string>{"first@0.032000", "added@0.032000", "chained@0.032000"}));
    update_controllers(list, 0.016f);
    // `first` and `chained` finished in the first pass and are dropped now; only `added` stays.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(log.back(), "added@0.016000");
}

TEST(Controller, StaysFinished)
{
    std::vector<std::string> log;
    Probe probe("p", log);
    EXPECT_FALSE(probe.is_finished());
    probe.finish();
    // An update after `finish` does not clear the finished state.
    probe.update(1.0f);
    EXPECT_TRUE(probe.is_finished());
}

}  // namespace
