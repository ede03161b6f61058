/*
 * Formats the statistics texts through wide string streams: plain decimals for counts, and for
 * play time a split into hours, minutes and seconds, each field written by write_field.
 */
#include "petalines/screens/dialogs/stat_texts.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace velto::petalines {

namespace {

// Puts one leading zero before values below 10, so 5 shows as 05; values from 10 up keep all their
// digits, so hours can take three or more.
void write_field(std::wostringstream& out, std::int64_t value)
{
    if (value < 10)
        out << L'0';
    out << value;
}

}  // namespace

std::wstring format_number(std::int32_t value)
{
    std::wostringstream out;
    out << value;
    return out.str();
}

std::wstring format_play_time(float seconds)
{
    // A time read from a damaged save may be anything: keep the conversions defined.
    double total = std::isfinite(seconds) ? seconds : 0.0;
    // The clamp keeps every quotient inside the int64 range, so the casts below stay defined.
    total = std::clamp(total, -1e15, 1e15);
    // Example: 125.7 s gives 0 hours, 2 minutes (125.7 / 60 truncated) and 5 seconds (5.7
    // truncated), which is "02:05".
    const auto hours = static_cast<std::int64_t>(total / 3600);
    const auto minutes = static_cast<std::int64_t>((total - static_cast<double>(hours) * 3600) / 60);
    const auto rest = static_cast<std::int64_t>(total - static_cast<double>(hours) * 3600 -
                                                static_cast<double>(minutes) * 60);
    std::wostringstream out;
    // The hours field and its colon appear only from one hour on.
    if (hours > 0) {
        write_field(out, hours);
        out << L':';
    }
    write_field(out, minutes);
    out << L':';
    write_field(out, rest);
    return out.str();
}

}  // namespace velto::petalines
