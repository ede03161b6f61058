// Piece sizes, grids and pixel formats of texture data, without a device.
#include "kit/renderer/texture_data.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Sets the process-wide limits for one test and puts the previous ones back.
class Limits : public ::testing::Test {
protected:
    // SetUp copies the process-wide limits that GetTextureLimits returns by reference, and
    // TearDown assigns the copy back, so a test that changes them leaves the next test the limits
    // it found.
    void SetUp() override { saved = Kit::GetTextureLimits(); }
    void TearDown() override { Kit::GetTextureLimits() = saved; }
    // Limits of a device that needs power-of-two sizes: each side from 2 to 2048, and an aspect
    // limit large enough that only the test that lowers it runs into it.
    void power_of_two_device()
    {
        Kit::TextureLimits& l = Kit::GetTextureLimits();
        l.mMinTextureWidth = l.mMinTextureHeight = 2;
        l.mMaxTextureWidth = l.mMaxTextureHeight = 2048;
        l.mMaxTextureAspectRatio = 65536;
        l.mPow2 = true;
    }
    Kit::TextureLimits saved;
};

// Each pair is a size and the piece size expected for it; not every answer is the next power of
// two (600 gives 64, 150 gives 128), while 65 gives 128 and 2047 gives 2048.
TEST(GoodTextureSize, TableEntries)
{
    const std::pair<int, int> cases[] = {{600, 64}, {800, 256}, {150, 128}, {200, 256}, {400, 128},
                                         {1, 1},    {64, 64},   {65, 128},  {256, 256}, {2047, 2048}};
    for (auto [size, entry] : cases)
        EXPECT_EQ(Kit::GoodTextureSize(size), entry) << size;
}

TEST_F(Limits, BestDimensionsOnAPowerOfTwoDevice)
{
    power_of_two_device();
    struct Case {
        int w, h;
        bool edge;
        int flags;
        int ew, eh;
    } cases[] = {
        {600, 800, false, 0, 64, 256},    // from the table
        {600, 800, true, 0, 1024, 1024},  // edges round up
        {600, 800, false, Kit::TextureFlagPow2Pieces, 1024, 1024},
        {600, 800, false, Kit::TextureFlag64Pieces, 64, 64},
        {3000, 10, false, 0, 2048, 16},  // maximum, and the next power of two
        {1, 1, true, 0, 2, 2},           // minimum
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        // GetBestTextureDimensions rewrites w and h in place, so each case copies its inputs
        // first; every case passes true as the fourth argument.
        Kit::GetBestTextureDimensions(w, h, c.edge, true, c.flags);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

TEST_F(Limits, AspectRatioDoublesTheShortSide)
{
    power_of_two_device();
    // 512 x 8 has a ratio of 64, over the limit of 4; doubling the short side, 8 to 16, 32, 64 and
    // then 128, stops at the first height within the limit, 512 / 128 = 4.
    Kit::GetTextureLimits().mMaxTextureAspectRatio = 4;
    int w = 512, h = 8;
    Kit::GetBestTextureDimensions(w, h, true, true, 0);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 128);
}

TEST_F(Limits, GridOfA600By800Image)
{
    power_of_two_device();
    Kit::TextureData data;
    // 600 x 800 takes 64 x 256 pieces, so 600 / 64 = 9.375 gives 10 columns and 800 / 256 = 3.125
    // gives 4 rows.
    data.ComputePieceGrid(600, 800);
    EXPECT_EQ(data.mPieceWidth, 64);
    EXPECT_EQ(data.mPieceHeight, 256);
    ASSERT_EQ(data.mColumns, 10);
    ASSERT_EQ(data.mRows, 4);
    EXPECT_EQ(data.Piece(0, 0).mWidth, 64);
    EXPECT_EQ(data.Piece(9, 0).mWidth, 32);  // 600 mod 64 = 24, an edge rounded up
    EXPECT_EQ(data.Piece(9, 0).mHeight, 256);
    EXPECT_EQ(data.Piece(0, 3).mWidth, 64);
    EXPECT_EQ(data.Piece(0, 3).mHeight, 32);  // 800 mod 256 = 32
    EXPECT_EQ(data.Piece(9, 3).mWidth, 32);   // the corner
    EXPECT_EQ(data.Piece(9, 3).mHeight, 32);
    // The total texture coordinates count the image in piece widths and heights, fractions
    // included.
    EXPECT_FLOAT_EQ(data.mMaxTotalU, 600.0f / 64);
    EXPECT_FLOAT_EQ(data.mMaxTotalV, 800.0f / 256);
}

TEST_F(Limits, AWholeMultipleKeepsRegularEdgesButRoundsTheCorner)
{
    power_of_two_device();
    Kit::TextureData data;
    data.ComputePieceGrid(256, 300);  // 256: one regular column; 300 -> 256 rows and a 44-high bottom row
    ASSERT_EQ(data.mColumns, 1);
    ASSERT_EQ(data.mRows, 2);
    EXPECT_EQ(data.Piece(0, 0).mWidth, 256);
    EXPECT_EQ(data.Piece(0, 1).mWidth, 256);
    // The bottom row of 300 - 256 = 44 rounds up to 64; the width of 256 fills its piece exactly
    // and stays 256.
    EXPECT_EQ(data.Piece(0, 1).mHeight, 64);
    Kit::TextureData square;
    square.ComputePieceGrid(256, 256);
    EXPECT_EQ(square.mPieces.size(), 1u);
}

TEST_F(Limits, WithoutThePowerOfTwoRuleAPieceIsTheImage)
{
    Kit::TextureLimits& l = Kit::GetTextureLimits();
    // The limits are reset, and mPow2 is not set after this, so it keeps the value TextureLimits()
    // gives it.
    l = Kit::TextureLimits();
    Kit::TextureData before;  // the constructor's limits: every piece 64 x 64
    before.ComputePieceGrid(10, 10);
    EXPECT_EQ(before.Piece(0, 0).mWidth, 64);
    l.mMinTextureWidth = l.mMinTextureHeight = 2;
    l.mMaxTextureWidth = l.mMaxTextureHeight = 2048;
    l.mMaxTextureAspectRatio = 65536;
    Kit::TextureData data;
    data.ComputePieceGrid(10, 10);
    ASSERT_EQ(data.mPieces.size(), 1u);
    EXPECT_EQ(data.Piece(0, 0).mWidth, 10);
    EXPECT_EQ(data.Piece(0, 0).mHeight, 10);
}

TEST_F(Limits, FromTheDeviceCaps)
{
    struct Case {
        DWORD width, height, aspect, textureCaps;
        int minimum, maxWidth, maxHeight, maxAspect;
        bool pow2;
    } cases[] = {
        {4096, 1024, 8, D3DPTEXTURECAPS_POW2, 2, 2048, 1024, 8, true},
        {2048, 2048, 0, 0, 2, 2048, 2048, 65536, false},                     // no aspect limit reported
        {0, 0, 0, D3DPTEXTURECAPS_NONPOW2CONDITIONAL, 64, 64, 64, 1, true},  // no size reported
    };
    for (const Case& c : cases) {
        // Zero-initialised, so only the four fields set below reach FillTextureLimits.
        D3DCAPS9 caps{};
        caps.MaxTextureWidth = c.width;
        caps.MaxTextureHeight = c.height;
        caps.MaxTextureAspectRatio = c.aspect;
        caps.TextureCaps = c.textureCaps;
        // Case by case: a width of 4096 is held to 2048, an aspect of 0 becomes 65536, and caps
        // with no size at all give 64 for each bound and an aspect limit of 1.
        Kit::FillTextureLimits(caps);
        const Kit::TextureLimits& l = Kit::GetTextureLimits();
        EXPECT_EQ(l.mMinTextureWidth, c.minimum) << c.width;
        EXPECT_EQ(l.mMaxTextureWidth, c.maxWidth) << c.width;
        EXPECT_EQ(l.mMaxTextureHeight, c.maxHeight) << c.width;
        EXPECT_EQ(l.mMaxTextureAspectRatio, c.maxAspect) << c.width;
        EXPECT_EQ(l.mPow2, c.pow2) << c.width;
        // The same format mask is expected whatever the caps report.
        EXPECT_EQ(l.mSupportedFormats, 7);
    }
}

// Opaque images get R5G6B5 unless TextureFlagNo565 is passed; transparency or translucency gives
// A8R8G8B8, or A4R4G4B4 when TextureFlagPrefer4444 asks for it; a mask holding one format forces
// that format.
TEST(TexturePixelFormat, OpaqueImagesTakeR5G6B5UnlessTheyRefuse)
{
    const int all = Kit::PixelFormat_A8R8G8B8 | Kit::PixelFormat_A4R4G4B4 | Kit::PixelFormat_R5G6B5;
    struct Case {
        bool transparent, translucent;
        int flags, mask, expected;
    } cases[] = {
        {false, false, 0, all, Kit::PixelFormat_R5G6B5},
        {false, false, Kit::TextureFlagNo565, all, Kit::PixelFormat_A8R8G8B8},
        {true, false, 0, all, Kit::PixelFormat_A8R8G8B8},
        {false, true, 0, all, Kit::PixelFormat_A8R8G8B8},
        {false, true, Kit::TextureFlagPrefer4444, all, Kit::PixelFormat_A4R4G4B4},
        {false, true, 0, Kit::PixelFormat_A4R4G4B4, Kit::PixelFormat_A4R4G4B4},
        {false, false, 0, Kit::PixelFormat_A8R8G8B8, Kit::PixelFormat_A8R8G8B8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kit::ChooseTexturePixelFormat(c.transparent, c.translucent, c.flags, c.mask), c.expected)
            << c.transparent << c.translucent << " flags " << c.flags << " mask " << c.mask;
}

}  // namespace
