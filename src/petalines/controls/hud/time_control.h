#pragma once
// The clock of a survival level as minutes and seconds ("2:05"; minutes are never folded into
// hours). The level pushes the time and asks whether it ran out; the text is built anew, and a
// redraw asked for, only when the whole second changes.
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <cstdint>
#include <string>

namespace velto::petalines {

// Minutes, ":", the seconds in two digits; seconds and minutes truncated toward zero.
std::wstring clock_text(float seconds);

class TimeControl : public kit::Control {
public:
    explicit TimeControl(const std::string& skin_path);
    ~TimeControl() override;

    void set_time(float seconds);
    // Down to 0 at least while counting down, up without bound otherwise.
    void advance(float dt);
    float time() const { return time_; }
    // Also for a control never given a time.
    bool is_expired() const { return time_ <= 0; }
    void set_count_up() { counting_down_ = false; }
    const kit::StringSpot& text() const { return text_; }

    void on_draw(Kit::Graphics* g) override;

private:
    void update_text_();

    float time_ = 0;
    bool counting_down_ = true;
    kit::StringSpot text_;
    std::int32_t shown_minutes_ = -1;
    std::int32_t shown_seconds_ = -1;
};

}  // namespace velto::petalines
