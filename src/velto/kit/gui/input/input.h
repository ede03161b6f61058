#pragma once
// The live input state of the GUI layer: the last pointer position in application coordinates
// and which keys are down, by Windows virtual-key code. The input processor owns the one
// instance and updates it; events refer to it rather than copying it.
#include "velto/math/point2.h"

#include <cstdint>

namespace velto::kit {

class Input {
public:
    struct State {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint8_t keys[256] = {};  // 1 down, 0 up
    };

    Input();
    virtual ~Input();

    const State& data() const { return state_; }
    math::Point2<int> position() const { return {state_.x, state_.y}; }
    void set_position(const math::Point2<int>& position);
    void move_by(const math::Point2<int>& offset);
    // Codes outside 0..255 are neither recorded nor ever reported down.
    void set_key(int code, std::uint8_t value);
    bool key_down(int code) const;

private:
    State state_;
};

}  // namespace velto::kit
