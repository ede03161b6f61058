/*
 * Formats a time in seconds as minutes and two-digit seconds and shows it in a centred string
 * spot. clock_of splits a float into whole minutes and whole seconds by truncation. set_time and
 * advance change the time and then call update_text_. update_text_ rebuilds the text only when the
 * minute and second pair differs from the one shown.
 */
#include "petalines/controls/hud/time_control.h"

#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

namespace {

struct Clock {
    std::int32_t minutes;
    std::int32_t seconds;
};

Clock clock_of(float time)
{
    const auto minutes = static_cast<std::int32_t>(time / 60.0f);
    // Example: 125.7 gives 2 minutes, then 125.7 - 120 = 5.7, truncated to 5, so the text is
    // "2:05".
    return {minutes, static_cast<std::int32_t>(time - static_cast<float>(minutes) * 60.0f)};
}

}  // namespace

std::wstring clock_text(float seconds)
{
    const Clock clock = clock_of(seconds);
    return std::to_wstring(clock.minutes) + L":" + (clock.seconds < 10 ? L"0" : L"") + std::to_wstring(clock.seconds);
}

TimeControl::TimeControl(const std::string& skin_path) : kit::Control(skin_path, kit::lang_property_manager_id)
{
    text_.set_color(kit::skin()->color(skin_path));
    text_.set_font(kit::skin()->font(skin_path + "/font"));
    text_.set_position(kit::skin()->offset(skin_path));
    text_.set_centered();
}

TimeControl::~TimeControl() = default;

void TimeControl::set_time(float seconds)
{
    time_ = seconds;
    update_text_();
}

void TimeControl::advance(float dt)
{
    if (counting_down_) {
        time_ -= dt;
        // The time is clamped at 0, so the clock stops at "0:00" and is_expired holds.
        if (time_ < 0)
            time_ = 0;
    } else {
        time_ += dt;
    }
    update_text_();
}

void TimeControl::update_text_()
{
    const Clock clock = clock_of(time_);
    // The shown values start at -1, so the first call always builds the text.
    if (clock.minutes == shown_minutes_ && clock.seconds == shown_seconds_)
        return;
    shown_minutes_ = clock.minutes;
    shown_seconds_ = clock.seconds;
    text_.set_text(clock_text(time_));
    // The spot is resized to each new text, so its centring uses the current width.
    text_.set_dimensions(text_.get_text_dimensions());
    mark_dirty();
}

void TimeControl::on_draw(Kit::Graphics* g) { text_.draw(g); }

}  // namespace velto::petalines
