/*
 * Both event hooks claim every event, and calculate and draw are passed to the effect only when
 * one is set.
 */
#include "velto/kit/gui/screen_effect.h"

namespace velto::kit {

void ScreenEffectControl::test_event(TestResult& result, const events::Event&) { result.set(1); }

void ScreenEffectControl::process_event(ProcessResult& result, const events::Event&) { result.set(1); }

void ScreenEffectControl::on_calculate(float seconds)
{
    if (effect_)
        effect_->update(seconds);
}

void ScreenEffectControl::on_draw(Kit::Graphics* g)
{
    if (effect_)
        effect_->draw(g);
}

}  // namespace velto::kit
