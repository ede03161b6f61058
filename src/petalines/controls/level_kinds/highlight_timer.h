#pragma once
// When the highlight of the last special cells plays its next wave: off until shown, then a wave
// `period` seconds after the previous one ended (or after a click cleared it).
namespace velto::petalines {

class HighlightTimer {
public:
    void show(float period)
    {
        shown_ = true;
        period_ = period;
        countdown_ = period;
    }
    bool is_shown() const { return shown_; }
    float period() const { return period_; }
    float countdown() const { return countdown_; }

    // A frame in which no animation of a wave runs; true when the next wave starts now.
    bool wait(float dt)
    {
        if (!shown_)
            return false;
        countdown_ -= dt;
        if (countdown_ > 0)
            return false;
        countdown_ = period_;
        return true;
    }
    // The running wave was cleared: the wait starts over.
    void restart() { countdown_ = period_; }

private:
    bool shown_ = false;
    float period_ = 1.0f;
    float countdown_ = 0;
};

}  // namespace velto::petalines
