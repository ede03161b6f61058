/*
 * Keeps the last pointer position and a table of 256 key flags. The position is set outright or
 * moved by an offset. valid_key filters every key write and read, so out-of-range codes never
 * touch the table.
 */
#include "velto/kit/gui/input/input.h"

namespace velto::kit {

namespace {

bool valid_key(int code) { return code >= 0 && code < 256; }

}  // namespace

Input::Input() = default;

Input::~Input() = default;

void Input::set_position(const math::Point2<int>& position)
{
    state_.x = position.x;
    state_.y = position.y;
}

void Input::move_by(const math::Point2<int>& offset)
{
    state_.x += offset.x;
    state_.y += offset.y;
}

void Input::set_key(int code, std::uint8_t value)
{
    if (valid_key(code))
        state_.keys[code] = value;
}

// Only a stored value of exactly 1 counts as down.
bool Input::key_down(int code) const { return valid_key(code) && state_.keys[code] == 1; }

}  // namespace velto::kit
