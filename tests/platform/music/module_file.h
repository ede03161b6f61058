#pragma once
// A tiny ProTracker module made byte by byte: one looped square-wave sample and two short
// patterns (order 0 plays a low note, order 1 a note an octave higher), each cut to 8 rows at
// speed 3, so the whole song lasts about a second.
#include <cstdint>
#include <string>

namespace music_test {

inline std::string protracker_module()
{
    std::string out(20, '\0');  // title
    const auto put16be = [&out](int v) {
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
        out.push_back(static_cast<char>(v & 0xFF));
    };
    constexpr int kSampleWords = 64;
    for (int s = 0; s < 31; ++s) {
        out.append(22, '\0');  // name
        const bool used = s == 0;
        put16be(used ? kSampleWords : 0);  // length in words
        out.push_back('\0');               // finetune
        out.push_back(static_cast<char>(used ? 64 : 0));
        put16be(0);                        // loop start
        put16be(used ? kSampleWords : 1);  // loop length
    }
    out.push_back(2);    // song length
    out.push_back(127);  // restart
    std::string orders(128, '\0');
    orders[1] = 1;
    out += orders;
    out += "M.K.";
    const auto pattern = [&out](int period) {
        std::string cells(64 * 4 * 4, '\0');
        const auto cell = [&cells](int row, int channel, int sample, int note, int effect, int param) {
            const std::size_t at = static_cast<std::size_t>((row * 4 + channel) * 4);
            cells[at] = static_cast<char>((sample & 0xF0) | ((note >> 8) & 0x0F));
            cells[at + 1] = static_cast<char>(note & 0xFF);
            cells[at + 2] = static_cast<char>(((sample & 0x0F) << 4) | effect);
            cells[at + 3] = static_cast<char>(param);
        };
        cell(0, 0, 1, period, 0xF, 3);  // the note, at speed 3
        cell(7, 1, 0, 0, 0xD, 0);       // next pattern after row 7
        out += cells;
    };
    pattern(428);
    pattern(214);
    for (int i = 0; i < kSampleWords * 2; ++i)
        out.push_back(static_cast<char>((i / 8) % 2 ? 100 : -100));
    return out;
}

}  // namespace music_test
