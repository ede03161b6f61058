#pragma once
// The screen controls a level holds through its small interfaces: the dead-flower counter, the
// end effect and the panels it steps (lives, bonus bar) or only keeps (game statistics). Each
// adapter owns its control, which is a child of the root it was placed on until it goes.
#include "petalines/controls/hud/dead_limit_control.h"
#include "petalines/controls/hud/level_complete_effect_control.h"
#include "petalines/levels/level_parts.h"

#include <memory>
#include <utility>

namespace velto::petalines {

class LevelDeadCounterControl : public LevelDeadCounter {
public:
    explicit LevelDeadCounterControl(std::unique_ptr<DeadLimitControl> control) : control_(std::move(control)) {}
    void add_dead() override { control_->add_dead(); }
    void remove_dead() override { control_->remove_dead(); }
    bool is_limit_reached() const override { return control_->is_limit_reached(); }
    DeadLimitControl& control() { return *control_; }

private:
    std::unique_ptr<DeadLimitControl> control_;
};

class LevelCompleteEffectOf : public LevelCompleteEffect {
public:
    explicit LevelCompleteEffectOf(std::unique_ptr<LevelCompleteEffectControl> control) : control_(std::move(control))
    {}
    bool is_running() const override { return control_->is_running(); }
    void update(float dt) override { control_->update(dt); }
    void start() override { control_->start(); }
    bool salutes_finished() const override { return control_->salutes_finished(); }
    LevelCompleteEffectControl& control() { return *control_; }

private:
    std::unique_ptr<LevelCompleteEffectControl> control_;
};

// A panel control; the ones with a step (`calculate`) or a way out (`is_removed`) get them called.
template <class C>
class LevelPanelOf : public LevelPanel {
public:
    explicit LevelPanelOf(std::unique_ptr<C> control) : control_(std::move(control)) {}
    void calculate(float dt) override
    {
        if constexpr (requires(C & c) { c.calculate(dt); })
            control_->calculate(dt);
    }
    bool is_removed() const override
    {
        if constexpr (requires(const C& c) { c.is_removed(); })
            return control_->is_removed();
        else
            return false;
    }
    C& control() { return *control_; }

private:
    std::unique_ptr<C> control_;
};

}  // namespace velto::petalines
