#pragma once
// The effects a basic screen runs while it is pushed or popped, and the control that shows them:
// it forwards update and draw to the effect and swallows every event meanwhile, so nothing
// beneath reacts to input during the run.
#include "velto/kit/gui/control.h"

namespace velto::kit {

class BasicScreen;
class ScreenEffectControl;

class ScreenEffect {
public:
    explicit ScreenEffect(BasicScreen* screen) : screen_(screen) {}
    virtual ~ScreenEffect() = default;
    ScreenEffect(const ScreenEffect&) = delete;
    ScreenEffect& operator=(const ScreenEffect&) = delete;

    virtual void stop() {}
    virtual void start() {}
    // Polled by the screen each update; false ends the run.
    virtual bool is_running() { return false; }
    virtual void update(float seconds) { (void)seconds; }
    virtual void draw(Kit::Graphics* g) { (void)g; }

    BasicScreen* screen() const { return screen_; }
    ScreenEffectControl* control() const { return control_; }
    void set_control(ScreenEffectControl* control) { control_ = control; }
    void set_active(bool active) { active_ = active; }
    bool is_active() const { return active_; }

private:
    BasicScreen* screen_;
    ScreenEffectControl* control_ = nullptr;
    bool active_ = false;
};

// The base of the game's push and pop effects.
class PushScreenEffect : public ScreenEffect {
public:
    using ScreenEffect::ScreenEffect;
};

class ScreenEffectControl : public Control {
public:
    ScreenEffectControl() = default;

    void set_effect(ScreenEffect* effect) { effect_ = effect; }
    ScreenEffect* effect() const { return effect_; }

    void test_event(TestResult& result, const events::Event& event) override;
    void process_event(ProcessResult& result, const events::Event& event) override;
    void on_calculate(float seconds) override;
    void on_draw(Kit::Graphics* g) override;

private:
    ScreenEffect* effect_ = nullptr;
};

}  // namespace velto::kit
