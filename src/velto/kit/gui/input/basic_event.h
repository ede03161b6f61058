#pragma once
// What every concrete event shares: a reference to the live input state. A control reads the
// state at the moment it looks, not a copy taken when the event was made.
#include "velto/kit/gui/input/input.h"

namespace velto::kit {

class BasicEvent {
public:
    explicit BasicEvent(const Input& input) : input_(&input) {}

    const Input& input() const { return *input_; }
    // The key's flag in the input state equals 1.
    bool is_key_down(int code) const { return input_->key_down(code); }

protected:
    ~BasicEvent() = default;

private:
    const Input* input_;
};

}  // namespace velto::kit
