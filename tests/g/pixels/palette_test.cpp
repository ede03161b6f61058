// Palette: nearest-entry search, converted cache, entry reads.

#include "g/pixels/pel_fmt.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velto::g;

namespace {

// Rgb888 entries from 0xRRGGBB values.
Palette rgb_palette(std::initializer_list<uint32_t> colours)
{
    // Each 0xRRGGBB is stored low byte first, as blue, green, red; type 1 is Rgb888 with three
    // bytes per entry.
    std::vector<uint8_t> bytes;
    for (uint32_t c : colours) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
        bytes.push_back(uint8_t(c >> 16));
    }
    return Palette(1, uint32_t(colours.size()), bytes.data());
}

}  // namespace

TEST(Palette, NearestEntry)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> entries;
        uint32_t colour;
        uint32_t expected;
    };
    // Squared distances decide the result. Grey 0x20 is 3 × 32² = 3072 from black and grey 0xF0 is
    // 3 × 15² = 675 from white, both under 10000. Grey 0x80 is 49152 from black and 48387 from
    // white, so nothing beats the start distance and index 0 comes back. For 0x804000, entries 2
    // and 5 each differ by 0x10 in green only.
    const Case cases[] = {
        {"dark grey is nearer black", {0x000000, 0xFFFFFF}, 0xFF202020, 0},
        {"light grey is nearer white", {0x000000, 0xFFFFFF}, 0xFFF0F0F0, 1},
        // Both squared distances exceed the start distance of 10000: index 0.
        {"mid grey matches nothing", {0x000000, 0xFFFFFF}, 0xFF808080, 0},
        {"alpha is ignored", {0x000000, 0xFFFFFF}, 0x00F0F0F0, 1},
        // Entries 2 and 5 at equal distance: the earlier one wins.
        {"earlier of equal distances", {0xFFFFFF, 0x000000, 0x803000, 0x0000FF, 0x00FF00, 0x805000}, 0xFF804000, 2},
        {"exact match returns at once", {0x000000, 0x112233, 0x112233}, 0xFF112233, 1},
        {"empty palette", {}, 0xFF112233, 0},
    };
    for (const Case& c : cases) {
        const Palette palette = rgb_palette(c.entries);
        EXPECT_EQ(palette.nearest(c.colour), c.expected) << c.what;
    }
}

TEST(Palette, NearestReadsSixteenBitEntriesThroughTheirChannels)
{
    const uint16_t entries[] = {0x0000, 0xF800, 0x07E0, 0x001F};  // Rgb565 black, red, green, blue
    Palette palette(4, 4, entries);
    // Each query lies near one pure channel and picks the 5-6-5 entry with that channel full, so
    // entries are compared through their channels, not as raw 16-bit numbers.
    EXPECT_EQ(palette.nearest(0xFF00F800), 2u);
    EXPECT_EQ(palette.nearest(0xFF0000F0), 3u);
    EXPECT_EQ(palette.nearest(0xFFF00000), 1u);
}

TEST(Palette, ConvertedIsCachedPerTargetType)
{
    const uint32_t entries[] = {0x00FF0000, 0x0000FF00};  // Rgbx8888 red, green
    Palette palette(2, 2, entries);
    EXPECT_EQ(palette.converted(0), nullptr);  // never converted

    const uint8_t* as565 = palette.converted(4);
    ASSERT_NE(as565, nullptr);
    uint16_t got[2];
    std::memcpy(got, as565, sizeof got);
    // Rgbx8888 red and green become 0xF800 and 0x07E0 in 5-6-5; the conversion to Rgba8888 below
    // fills the alpha byte with 0xFF.
    EXPECT_EQ(got[0], 0xF800);
    EXPECT_EQ(got[1], 0x07E0);
    EXPECT_EQ(palette.converted(4), as565);  // same array, not rebuilt

    const uint8_t* as8888 = palette.converted(3);
    uint32_t argb[2];
    std::memcpy(argb, as8888, sizeof argb);
    EXPECT_EQ(argb[0], 0xFFFF0000u);
    EXPECT_EQ(argb[1], 0xFF00FF00u);

    // After an assignment a request rebuilds from the new entries.
    const uint32_t blue[] = {0x000000FF};
    palette = Palette(2, 1, blue);
    std::memcpy(got, palette.converted(4), 2);
    EXPECT_EQ(got[0], 0x001F);
}

TEST(Palette, ConvertedToTheEntryTypeKeepsTheEntriesWhole)
{
    const uint32_t entries[] = {0x12345678};
    Palette palette(2, 1, entries);
    uint32_t out;
    // Converting to the entries' own type, Rgbx8888, keeps the 0x12 filler byte, while Rgba8888
    // replaces that byte with alpha 0xFF.
    std::memcpy(&out, palette.converted(2), 4);
    EXPECT_EQ(out, 0x12345678u);
    std::memcpy(&out, palette.converted(3), 4);
    EXPECT_EQ(out, 0xFF345678u);
}

TEST(Palette, EntryRgbaWritesWindowsOrder)
{
    const uint32_t argb[] = {0x80102030};
    uint8_t out[4] = {9, 9, 9, 9};
    // Output order is red, green, blue, alpha. Rgbx8888 entries leave byte 3 untouched, and the
    // 5-6-5 entry gives four zero bytes.
    Palette(3, 1, argb).entry_rgba(out, 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x80}));

    uint8_t keep[4] = {9, 9, 9, 9};
    Palette(2, 1, argb).entry_rgba(keep, 0);
    EXPECT_EQ(std::vector<uint8_t>(keep, keep + 4), (std::vector<uint8_t>{0x10, 0x20, 0x30, 9}));

    const uint16_t rgb565[] = {0xFFFF};
    uint8_t zero[4] = {9, 9, 9, 9};
    Palette(4, 1, rgb565).entry_rgba(zero, 0);
    EXPECT_EQ(std::vector<uint8_t>(zero, zero + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(Palette, IndexPastTheEntriesReadsEntryZero)
{
    const uint32_t entries[] = {0x00112233, 0x00445566};
    Palette palette(2, 2, entries);
    // Indexes 7, 255 and 200 lie past the two entries and read entry 0, here converted to Rgba8888
    // with alpha 0xFF or kept as Rgbx8888. A type 9 PelFmt with this palette reads it the same
    // way.
    EXPECT_EQ(palette.convert_entry(7, 3), 0xFF112233u);
    EXPECT_EQ(palette.convert_entry(255, 2), 0x00112233u);
    EXPECT_EQ(PelFmt(9, &palette).convert_pixel(200, 3), 0xFF112233u);
    EXPECT_EQ(Palette(2, 0, entries).convert_entry(0, 2), 0u);  // empty: reads 0
}
