#pragma once
// The texts of the statistics tables: plain numbers and play times.
#include <cstdint>
#include <string>

namespace velto::petalines {

// Decimal digits, a leading "-" for negatives, no grouping.
std::wstring format_number(std::int32_t value);

// "mm:ss", or "hh:mm:ss" from one hour on; every field truncated and at least two digits
// (59.9 s gives "00:59", 3725 s "01:02:05", 36000 s "10:00:00").
std::wstring format_play_time(float seconds);

}  // namespace velto::petalines
