#pragma once
// The survival level's clock: it counts down to 0 and stops there; from then on the player's gold
// drains at one coin for every full second of play.
#include <cstdint>

namespace velto::petalines {

class SurvivalClock {
public:
    explicit SurvivalClock(float time_left, float gold_countdown = 1.0f)
        : time_left_(time_left), gold_countdown_(gold_countdown)
    {}

    float time_left() const { return time_left_; }
    float gold_countdown() const { return gold_countdown_; }
    bool is_expired() const { return time_left_ <= 0; }

    // One frame of play; true when a coin falls due now and there is gold to take. The frame in
    // which the clock reaches 0 takes nothing.
    bool advance(float dt, std::int32_t gold)
    {
        if (!is_expired()) {
            time_left_ = time_left_ - dt > 0 ? time_left_ - dt : 0.0f;
            return false;
        }
        gold_countdown_ -= dt;
        if (gold_countdown_ > 0)
            return false;
        gold_countdown_ += 1.0f;
        return gold > 0;
    }

private:
    float time_left_;
    float gold_countdown_;
};

}  // namespace velto::petalines
