// Converting copy between every pair of formats, plain and keyed, from
// palettised sources, and the index copy.

#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "g/pixel_reference.h"

#include <gtest/gtest.h>

using namespace velto::g;
namespace ref = pixel_reference;

namespace {

// The bits a colour-key comparison looks at, per source type.
uint32_t key_mask(int type)
{
    // Types 1 and 2 compare the low 24 bits, so the type-2 filler byte is ignored. Type 3 compares
    // all 32 bits, type 5 the low 15, type 7 the low 12, and every other type the whole 16-bit
    // word.
    switch (type) {
    case 1:
    case 2:
        return 0x00FFFFFF;
    case 3:
        return 0xFFFFFFFF;
    case 5:
        return 0x7FFF;
    case 7:
        return 0x0FFF;
    default:
        return 0xFFFF;
    }
}

}  // namespace

// Covers every pair of struct types, 64 pixels each. The expected value also depends on the old
// target pixel, because some target bits are kept.
TEST(AssignCopy, EveryPairConvertsLikeTheLayoutModel)
{
    const int count = 64;
    for (int target_type : ref::struct_types())
        for (int source_type : ref::struct_types()) {
            ImageRow target, source;
            const std::vector<uint32_t> before = ref::sample_values(target_type, count);
            const std::vector<uint32_t> values = ref::sample_values(source_type + 20, count);
            std::vector<uint32_t> source_values;
            for (uint32_t v : values)
                source_values.push_back(v & ref::value_mask(source_type));
            ref::make_image(target, target_type, 8, 8, before);
            ref::make_image(source, source_type, 8, 8, source_values);
            // The key is a value that really occurs (pixel 5), so a key that still acted would
            // show as a wrong pixel.
            source.set_color_key(source_values[5]);
            source.clear_color_key();  // a key that is off copies everything

            target.assign_from(0, 0, source);
            const std::vector<uint32_t> after = ref::pixels_of(target);
            // ASSERT stops at the first wrong pixel, so a broken conversion is reported once
            // rather than for all 64 pixels.
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(after[i], ref::copy(source_type, source_values[i], target_type, before[i]))
                    << ref::type_name(target_type) << " <- " << ref::type_name(source_type) << " pixel " << i
                    << std::hex << " source " << source_values[i] << " old " << before[i];
        }
}

TEST(AssignCopy, KeyedPairsSkipPixelsThatMatchUnderTheKeyMask)
{
    for (int target_type : ref::struct_types())
        for (int source_type : ref::struct_types()) {
            // The key is cut to the source type's stored bits.
            const uint32_t key = 0x5A5A5A5A & ref::value_mask(source_type);
            // These are the stored bits that the key comparison ignores, such as bit 15 of type 5.
            // Where there are none this is 0, and the second test value is the exact key again.
            const uint32_t flip_ignored = ~key_mask(source_type) & ref::value_mask(source_type);
            // Exact key, key with only ignored bits changed, key with one compared bit changed, others.
            const std::vector<uint32_t> source_values{key,      key ^ flip_ignored,
                                                      key ^ 1u, (key ^ 0x8000u) & ref::value_mask(source_type),
                                                      0u,       0xFFFFFFFFu & ref::value_mask(source_type)};
            const std::vector<uint32_t> before = ref::sample_values(target_type, 6);
            ImageRow target, source;
            ref::make_image(target, target_type, 6, 1, before);
            ref::make_image(source, source_type, 6, 1, source_values);
            source.set_color_key(key);

            target.assign_from(0, 0, source);
            const std::vector<uint32_t> after = ref::pixels_of(target);
            for (size_t i = 0; i < source_values.size(); ++i) {
                // A pixel is skipped when it differs from the key only in ignored bits. For type
                // 5, key ^ 0x8000 is skipped. For a type that compares bit 15, the same value is
                // copied.
                const bool keyed = ((source_values[i] ^ key) & key_mask(source_type)) == 0;
                // A skipped pixel leaves the old target value in place.
                const uint32_t expected = keyed ? before[i]
                                                : ref::copy(source_type, source_values[i], target_type, before[i]);
                ASSERT_EQ(after[i], expected) << ref::type_name(target_type) << " <- " << ref::type_name(source_type)
                                              << std::hex << " source " << source_values[i] << " key " << key;
            }
        }
}

TEST(AssignCopy, WorkedValues)
{
    struct Case {
        const char* what;
        int target_type;
        uint32_t old_target;
        int source_type;
        uint32_t source;
        uint32_t expected;
    };
    // Type-4 green 0x07E0 fills its six-bit field, so it becomes 0xFF in type 2, and the old 0xAB
    // top byte stays. Into type 6, green 0xFF becomes 0x1F, shifted up to 0x03E0, and bit 15 adds
    // opaque alpha, giving 0x83E0.
    const Case cases[] = {
        {"green 63 -> 255, unused byte kept", 2, 0xAB000000, 4, 0x07E0, 0xAB00FF00},
        {"5551 green into x8888", 2, 0, 6, 0x03E0, 0x0000FF00},
        {"green through 8->5, alpha opaque", 6, 0, 2, 0x0000FF00, 0x83E0},
        {"blue into bits 0-3, unused nibble kept", 7, 0xA000, 4, 0x001F, 0xA00F},
        {"red 15 in bits 8-11, alpha 15", 8, 0, 4, 0xF800, 0xFF00},
        {"alpha lands in the unused byte", 2, 0x11000000, 3, 0x80FF0000, 0x80FF0000},
        {"three bytes only", 1, 0x123456, 3, 0x80FF0000, 0xFF0000},
        {"same struct copies the unused byte", 2, 0, 2, 0x12345678, 0x12345678},
        {"x8888 into a8888 is opaque", 3, 0, 2, 0x12345678, 0xFF345678},
        {"5551 alpha bit into 4444 alpha", 8, 0, 6, 0x8000, 0xF000},
        {"4444 alpha 7 into 5551 alpha 0", 6, 0xFFFF, 8, 0x7FFF, 0x7FFF},
        {"x5551 filler kept from the target", 5, 0x8000, 4, 0x0000, 0x8000},
    };
    for (const Case& c : cases) {
        ImageRow target, source;
        // One pixel each, so raw_pixel(target, 0, 0) is the whole result.
        ref::make_image(target, c.target_type, 1, 1, {c.old_target});
        ref::make_image(source, c.source_type, 1, 1, {c.source});
        target.assign_from(0, 0, source);
        EXPECT_EQ(ref::raw_pixel(target, 0, 0), c.expected) << c.what;
    }
}

TEST(AssignCopy, KeyExamples)
{
    struct Case {
        const char* what;
        int source_type;
        uint32_t key;
        uint32_t pixel;
        bool skipped;
    };
    // A pixel counts as skipped when the target still holds 0x1111. The Rgb888 key has 0xFF in
    // bits 24-31, yet 0x102030 matches because only bits 0-23 are compared.
    const Case cases[] = {
        {"x8888 unused byte ignored", 2, 0x00FF00FF, 0x12FF00FF, true},
        {"x5551 bit 15 ignored", 5, 0x7C00, 0xFC00, true},
        {"a5551 alpha bit compared", 6, 0x7C00, 0xFC00, false},
        {"a8888 alpha compared", 3, 0x00FF00FF, 0xFFFF00FF, false},
        {"Rgb888 against bits 0-23", 1, 0xFF102030, 0x102030, true},
        {"x4444 top nibble ignored", 7, 0x0123, 0xF123, true},
    };
    for (const Case& c : cases) {
        ImageRow target, source;
        ref::make_image(target, 4, 1, 1, {0x1111});
        ref::make_image(source, c.source_type, 1, 1, {c.pixel});
        source.set_color_key(c.key);
        target.assign_from(0, 0, source);
        EXPECT_EQ(ref::raw_pixel(target, 0, 0) == 0x1111, c.skipped) << c.what;
    }
}

TEST(AssignCopy, PlacesTheSourceRectangleAtThePosition)
{
    ImageRow target, source;
    ref::make_image(target, 3, 4, 4, {0});
    ref::make_image(source, 3, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // from is the 2 × 1 strip at (1, 1) and (2, 1). Row 1 of the 3-wide source starts at index 3,
    // so the values are 5 and 6, written to (2, 3) and (3, 3).
    const Rect from{1, 1, 3, 2};
    target.assign_from(2, 3, source, &from);
    EXPECT_EQ(ref::pixels_of(target), (std::vector<uint32_t>{0, 0, 0, 0,  //
                                                             0, 0, 0, 0,  //
                                                             0, 0, 0, 0,  //
                                                             0, 0, 5, 6}));
}

TEST(AssignCopy, ClipMovesTheSourceWithTheDestination)
{
    ImageRow target, source;
    ref::make_image(target, 3, 8, 8, {0});
    target.set_clip(true, target.get_rect());
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 16; ++i)
        values.push_back(0xFF000000u | i);
    ref::make_image(source, 3, 4, 4, values);
    // At x = -2 the clip cuts source columns 0 and 1. Target column 0 gets source column 2, hence
    // values[y * 4 + x + 2].
    target.assign_from(-2, 0, source);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t expected = x < 2 && y < 4 ? values[y * 4 + x + 2] : 0;
            ASSERT_EQ(ref::raw_pixel(target, x, y), expected) << x << "," << y;
        }

    ImageRow clipped;
    ref::make_image(clipped, 3, 8, 8, {7});
    clipped.set_clip(true, Rect{4, 4, 8, 8});
    // Source row 0 lands on y = 3, above the clip, and source column 3 lands on x = 8, past the
    // image. The rest keeps its offset, values[(y - 3) * 4 + (x - 5)], so clipping drops pixels
    // without shifting the source.
    clipped.assign_from(5, 3, source);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 5 && y >= 4 && y < 7;
            ASSERT_EQ(ref::raw_pixel(clipped, x, y), inside ? values[(y - 3) * 4 + (x - 5)] : 7u) << x << "," << y;
        }
}

TEST(AssignCopy, TheSourcesClipDoesNotMoveOrCutTheCopy)
{
    ImageRow target, source;
    ref::make_image(target, 4, 4, 4, {0});
    ref::make_image(source, 4, 2, 2, {1, 2, 3, 4});
    // On its own this clip would leave one pixel, yet all four pixels are copied from (1, 1)
    // onward.
    source.set_clip(true, Rect{1, 1, 2, 2});
    target.assign_from(1, 1, source);
    EXPECT_EQ(ref::pixels_of(target), (std::vector<uint32_t>{0, 0, 0, 0,  //
                                                             0, 1, 2, 0,  //
                                                             0, 3, 4, 0,  //
                                                             0, 0, 0, 0}));
}

TEST(AssignCopy, PalettisedSourceWritesConvertedEntriesWhole)
{
    const uint32_t entries[] = {0x11223344, 0x00FF0000, 0x8000FF00};  // Rgba8888
    Palette palette(3, 3, entries);
    for (int target_type : ref::struct_types()) {
        ImageRow target, source;
        const std::vector<uint32_t> before = ref::sample_values(target_type, 5);
        ref::make_image(target, target_type, 5, 1, before);
        // Index 200 lies past the three entries and writes entry 0, as the expected list shows.
        ref::make_image(source, 9, 5, 1, {0, 1, 2, 1, 200}, &palette);
        target.assign_from(0, 0, source);
        // Each expected value is the entry converted to the target type. It is independent of the
        // target's old pixels, which differ from pixel to pixel.
        const uint32_t e0 = palette.convert_entry(0, target_type);
        const std::vector<uint32_t> expected{e0, palette.convert_entry(1, target_type),
                                             palette.convert_entry(2, target_type),
                                             palette.convert_entry(1, target_type), e0};  // 200: past the table
        EXPECT_EQ(ref::pixels_of(target), expected) << ref::type_name(target_type);
        // Entry written whole: filler bits of the converted entry are 0.
        EXPECT_EQ(ref::raw_pixel(target, 1, 0), ref::convert(3, 0x00FF0000, target_type, 0))
            << ref::type_name(target_type);
    }
}

TEST(AssignCopy, PalettisedSourceKeyComparesTheWholeKey)
{
    const uint16_t entries[] = {0x001F, 0xF800};
    Palette palette(4, 2, entries);
    struct Case {
        uint32_t key;
        std::vector<uint32_t> expected;
    };
    // Key 1 skips the middle pixel, whose index is 1, so it keeps 0x7777. Keys 0x100 and 0x101 are
    // compared whole, unlike in IndexCopy, where only the low byte counts.
    const Case cases[] = {
        {1, {0x001F, 0x7777, 0x001F}},
        {0x100, {0x001F, 0xF800, 0x001F}},  // above 255: never matches
        {0x101, {0x001F, 0xF800, 0x001F}},
    };
    for (const Case& c : cases) {
        ImageRow target, source;
        ref::make_image(target, 4, 3, 1, {0x7777});
        ref::make_image(source, 9, 3, 1, {0, 1, 0}, &palette);
        source.set_color_key(c.key);
        target.assign_from(0, 0, source);
        EXPECT_EQ(ref::pixels_of(target), c.expected) << std::hex << c.key;
    }
}

TEST(AssignCopy, PalettisedSourceConvertsOncePerTargetType)
{
    const uint16_t entries[] = {0x001F, 0xF800};
    Palette palette(4, 2, entries);
    ImageRow source;
    ref::make_image(source, 9, 2, 1, {1, 0}, &palette);
    Palette& own = *source.format().palette();
    ImageRow first, second;
    ref::make_image(first, 4, 2, 1, {0});
    ref::make_image(second, 4, 2, 1, {0});
    first.assign_from(0, 0, source);
    // converted(4) returns the table built for type 4. Getting the same pointer after the second
    // copy shows it is built once and then reused.
    const uint8_t* cached = own.converted(4);
    second.assign_from(0, 0, source);
    EXPECT_EQ(own.converted(4), cached);
    EXPECT_EQ(ref::pixels_of(second), (std::vector<uint32_t>{0xF800, 0x001F}));
}

TEST(AssignCopy, IndexCopy)
{
    const uint32_t entries[] = {0, 0x00FFFFFF};
    Palette palette(2, 2, entries);
    struct Case {
        const char* what;
        Palette* target_palette;
        Palette* source_palette;
        bool key_on;
        uint32_t key;
        std::vector<uint32_t> expected;
    };
    // Type 9 into type 9 copies indices as they are, with or without palettes. With the key on,
    // only its low byte is compared: 0x102 skips index 2 and 0x100 skips index 0, so those pixels
    // keep 9.
    const Case cases[] = {
        {"plain into type 9", nullptr, nullptr, false, 0, {0, 1, 2, 255}},
        {"into a palettised target", &palette, nullptr, false, 0, {0, 1, 2, 255}},
        {"palettised source, indices not remapped", &palette, &palette, false, 0, {0, 1, 2, 255}},
        {"keyed by the low byte", nullptr, nullptr, true, 0x102, {0, 1, 9, 255}},
        {"key 0x100 skips index 0", nullptr, nullptr, true, 0x100, {9, 1, 2, 255}},
        {"key off copies every index", nullptr, nullptr, false, 0x101, {0, 1, 2, 255}},
    };
    for (const Case& c : cases) {
        ImageRow target, source;
        ref::make_image(target, 9, 4, 1, {9}, c.target_palette);
        ref::make_image(source, 9, 4, 1, {0, 1, 2, 255}, c.source_palette);
        source.set_color_key(c.key);
        if (!c.key_on)
            source.clear_color_key();
        target.assign_from(0, 0, source);
        EXPECT_EQ(ref::pixels_of(target), c.expected) << c.what;
    }

    // A palettised source of another type code is not turned into indices.
    ImageRow target, direct;
    ref::make_image(target, 9, 2, 1, {9}, &palette);
    ref::make_image(direct, 2, 2, 1, {1}, &palette);
    target.assign_from(0, 0, direct);
    EXPECT_EQ(ref::pixels_of(target), (std::vector<uint32_t>{9, 9}));
}
