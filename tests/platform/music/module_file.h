#pragma once
// Tiny ProTracker modules made byte by byte, each with one looped square-wave sample.
#include <cstdint>
#include <string>
#include <vector>

namespace music_test {

// One effect in a pattern: the row, the channel, an optional note (sample 1 at that period) and
// the effect command with its parameter.
struct ModuleCell {
    int row, channel, period, effect, param;
};

// A module that plays the patterns (64 rows of 4 channels each) in order.
inline std::string protracker_module_of(const std::vector<std::vector<ModuleCell>>& patterns)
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
    out.push_back(static_cast<char>(patterns.size()));  // song length
    out.push_back(127);                                 // restart
    std::string orders(128, '\0');
    for (std::size_t p = 0; p < patterns.size(); ++p)
        orders[p] = static_cast<char>(p);
    out += orders;
    out += "M.K.";
    for (const auto& pattern : patterns) {
        std::string cells(64 * 4 * 4, '\0');
        for (const ModuleCell& c : pattern) {
            const std::size_t at = static_cast<std::size_t>((c.row * 4 + c.channel) * 4);
            const int sample = c.period ? 1 : 0;
            cells[at] = static_cast<char>((sample & 0xF0) | ((c.period >> 8) & 0x0F));
            cells[at + 1] = static_cast<char>(c.period & 0xFF);
            cells[at + 2] = static_cast<char>(((sample & 0x0F) << 4) | c.effect);
            cells[at + 3] = static_cast<char>(c.param);
        }
        out += cells;
    }
    for (int i = 0; i < kSampleWords * 2; ++i)
        out.push_back(static_cast<char>((i / 8) % 2 ? 100 : -100));
    return out;
}

// Two short patterns (order 0 plays a low note, order 1 a note an octave higher), each cut to 8
// rows at speed 3, so the whole song lasts about a second.
inline std::string protracker_module()
{
    return protracker_module_of({
        {{0, 0, 428, 0xF, 3}, {7, 1, 0, 0xD, 0}},  // the note at speed 3; next pattern after row 7
        {{0, 0, 214, 0xF, 3}, {7, 1, 0, 0xD, 0}},
    });
}

// A song of over 40 minutes in about 2 KB: one note held through 64 rows at speed 31 and tempo
// 32, each row delayed 15 times over.
inline std::string protracker_long_module()
{
    std::vector<ModuleCell> pattern{{0, 0, 428, 0xF, 31}, {0, 1, 0, 0xF, 32}};
    for (int row = 0; row < 64; ++row)
        pattern.push_back({row, 2, 0, 0xE, 0xEF});
    return protracker_module_of({pattern});
}

}  // namespace music_test
