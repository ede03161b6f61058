/*
 * Tests the cursor helpers and the platform cursor calls they depend on. CursorForKind is checked
 * for each kind number, including the out-of-range ones. The hand and dragging mask pairs are
 * checked pixel by pixel through pixel(), which decodes the Windows AND/XOR bit layout. A cursor
 * built from masks must keep its masks and hot spot. The last tests cover the current cursor, the
 * ShowCursor display counter and the conversion of each Windows mask pair into SDL data and mask
 * bits.
 */
#include "kit/app/cursors.h"

#include <gtest/gtest.h>

namespace {

// One pixel of a mask pair: '.' transparent, '#' black, 'o' white, 'x' inverted.
char pixel(const Kit::CursorMasks& m, int x, int y)
{
    // Anything outside the 32 by 32 grid reads as transparent, so the outline check can look one
    // pixel past an edge without indexing outside the masks.
    if (x < 0 || y < 0 || x > 31 || y > 31)
        return '.';
    // Each row holds 32 bits in 4 bytes, with the leftmost pixel in the high bit: x 11, y 4 is
    // byte 4 * 4 + 1 = 17, bit 0x80 >> 3 = 0x10.
    const std::size_t byte = static_cast<std::size_t>(y * 4 + x / 8);
    const int bit = 0x80 >> (x % 8);
    const bool a = m.and_mask[byte] & bit, b = m.xor_mask[byte] & bit;
    // A set AND bit keeps the screen, so it is transparent, or inverts the screen when XOR is also
    // set. A clear AND bit paints the XOR colour: white when set, black when clear.
    return a ? (b ? 'x' : '.') : (b ? 'o' : '#');
}

TEST(CursorKinds, EachKindMapsToItsCursor)
{
    HCURSOR hand = Kit::CreateCursorFromMasks(Kit::HandCursorMasks());
    HCURSOR dragging = Kit::CreateCursorFromMasks(Kit::DraggingCursorMasks());
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(dragging, nullptr);
    // Kinds 11 and 12 expect no cursor at all. Kind 13, negative kinds and large kinds all fall
    // back to the arrow.
    const struct {
        int kind;
        HCURSOR expected;
    } cases[] = {
        {0, LoadCursorA(nullptr, IDC_ARROW)},
        {1, hand},
        {2, dragging},
        {3, LoadCursorA(nullptr, IDC_IBEAM)},
        {4, LoadCursorA(nullptr, IDC_NO)},
        {5, LoadCursorA(nullptr, IDC_SIZEALL)},
        {6, LoadCursorA(nullptr, IDC_SIZENESW)},
        {7, LoadCursorA(nullptr, IDC_SIZENS)},
        {8, LoadCursorA(nullptr, IDC_SIZENWSE)},
        {9, LoadCursorA(nullptr, IDC_SIZEWE)},
        {10, LoadCursorA(nullptr, IDC_WAIT)},
        {11, nullptr},
        {12, nullptr},
        {13, LoadCursorA(nullptr, IDC_ARROW)},
        {-1, LoadCursorA(nullptr, IDC_ARROW)},
        {1000, LoadCursorA(nullptr, IDC_ARROW)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kit::CursorForKind(c.kind, hand, dragging), c.expected) << c.kind;
    // The system cursors are distinct shapes.
    EXPECT_EQ(platform::cursor_info(Kit::CursorForKind(7, hand, dragging)).system_id, 32645);
    EXPECT_NE(LoadCursorA(nullptr, IDC_SIZENS), LoadCursorA(nullptr, IDC_SIZEWE));
    // A mask-built cursor that is not current can be destroyed, so both calls succeed.
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_TRUE(DestroyCursor(dragging));
}

TEST(CursorMasks, HotSpotsAndShapes)
{
    const struct {
        const Kit::CursorMasks* masks;
        int hot_x, hot_y;
        char at_hot_spot;
    } cases[] = {
        {&Kit::HandCursorMasks(), 11, 4, '#'},  // the tip of the finger
        {&Kit::DraggingCursorMasks(), 15, 10, 'o'},
    };
    for (const auto& c : cases) {
        const Kit::CursorMasks& m = *c.masks;
        EXPECT_EQ(m.hot_x, c.hot_x);
        EXPECT_EQ(m.hot_y, c.hot_y);
        // Each pair names its hot spot and the colour expected under it.
        EXPECT_EQ(pixel(m, c.hot_x, c.hot_y), c.at_hot_spot);
        int white = 0, black = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const char p = pixel(m, x, y);
                // Neither cursor uses screen-inverting pixels.
                EXPECT_NE(p, 'x');
                // The top 4 rows and the bottom 6 rows stay empty.
                if (y < 4 || y > 25) {
                    EXPECT_EQ(p, '.') << x << "," << y;
                }
                white += p == 'o';
                black += p == '#';
                if (p != 'o')
                    continue;
                // The white inside is outlined: no white pixel touches the transparent outside.
                EXPECT_NE(pixel(m, x - 1, y), '.') << x << "," << y;
                EXPECT_NE(pixel(m, x + 1, y), '.') << x << "," << y;
                EXPECT_NE(pixel(m, x, y - 1), '.') << x << "," << y;
                EXPECT_NE(pixel(m, x, y + 1), '.') << x << "," << y;
            }
        // The counts make sure a nearly empty mask cannot pass the per-pixel checks.
        EXPECT_GT(white, 150);
        EXPECT_GT(black, 60);
    }
    // Bit order: the hand's top row is the two black pixels at x 11 and 12 only.
    const Kit::CursorMasks& hand = Kit::HandCursorMasks();
    EXPECT_EQ(hand.and_mask[4 * 4 + 1], 0xE7);  // x 8..15: 11100111
    EXPECT_EQ(hand.xor_mask[4 * 4 + 1], 0x00);
    // Row 5, x 8..15: AND 0xC3 = 11000011 clears x 10..13, and XOR 0x18 = 00011000 sets x 11 and
    // 12. That gives black, white, white, black.
    EXPECT_EQ(hand.and_mask[5 * 4 + 1], 0xC3);  // "#oo#" at x 10..13
    EXPECT_EQ(hand.xor_mask[5 * 4 + 1], 0x18);
}

TEST(CursorMasks, CreatedCursorsKeepMasksAndHotSpot)
{
    const Kit::CursorMasks& m = Kit::DraggingCursorMasks();
    HCURSOR cursor = Kit::CreateCursorFromMasks(m);
    const platform::CursorInfo info = platform::cursor_info(cursor);
    ASSERT_TRUE(info.valid);
    // A system id of 0 marks a cursor made from masks rather than loaded from the system.
    EXPECT_EQ(info.system_id, 0);
    EXPECT_EQ(info.hot_x, 15);
    EXPECT_EQ(info.hot_y, 10);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 32);
    EXPECT_TRUE(std::equal(info.and_mask.begin(), info.and_mask.end(), m.and_mask.begin()));
    EXPECT_TRUE(std::equal(info.xor_mask.begin(), info.xor_mask.end(), m.xor_mask.begin()));
    EXPECT_TRUE(DestroyCursor(cursor));
    // Once destroyed, the handle no longer resolves to a cursor.
    EXPECT_FALSE(platform::cursor_info(cursor).valid);
}

TEST(CursorPlatform, CurrentCursorAndDisplayCount)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR own = Kit::CreateCursorFromMasks(Kit::HandCursorMasks());
    // The arrow is made current first, so the previous cursor returned by the next call is known.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(own), arrow);
    EXPECT_EQ(GetCursor(), own);
    // The current cursor cannot be destroyed. Clearing it with SetCursor(nullptr) releases it, and
    // the call returns it as the previous cursor.
    EXPECT_FALSE(DestroyCursor(own));    // still current
    EXPECT_FALSE(DestroyCursor(arrow));  // system cursors are never freed
    EXPECT_EQ(SetCursor(nullptr), own);
    EXPECT_TRUE(DestroyCursor(own));

    // ShowCursor returns the counter after its change. Showing once and subtracting 1 therefore
    // recovers the starting count, whatever earlier tests left, and the calls below put it back.
    const int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
    // Resource id 1 is not a known system cursor, so loading it yields null.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

TEST(CursorPlatform, WindowsMaskBitsBecomeSdlBits)
{
    const struct {
        // In SDL terms, black is data and mask set, white is mask alone, transparent is neither,
        // and inverted is data alone.
        bool and_bit, xor_bit, data, mask;
    } cases[] = {
        {true, false, false, false},  // transparent
        {false, false, true, true},   // black
        {false, true, false, true},   // white
        {true, true, true, false},    // inverted
    };
    for (const auto& c : cases) {
        // Both outputs start at the opposite of the expected value, so a conversion that leaves
        // one unwritten fails.
        bool data = !c.data, mask = !c.mask;
        platform::windows_to_sdl_cursor_bit(c.and_bit, c.xor_bit, data, mask);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(mask, c.mask);
    }
}

}  // namespace
