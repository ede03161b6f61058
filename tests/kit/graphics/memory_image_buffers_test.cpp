/*
 * Tests the buffers a memory image derives from its pixels: run-length alpha data, premultiplied
 * alpha data in a 5-6-5 native layout, and the calls that discard them. The tests show each buffer
 * is built on first request, returned again from its cache, and dropped by BitsChanged,
 * DeleteNativeData, DeleteExtraBuffers or by reading the bits of a palletized image. Palletized
 * images give alpha runs per pixel through the table, while their native data has one entry per
 * table entry until the image is expanded.
 */
#include "kit/graphics/memory_image_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace image_test;

std::vector<unsigned char> runs_of(Kit::MemoryImage& image)
{
    const unsigned char* r = image.GetRLAlphaData();
    // The run buffer is read as one byte per pixel, width times height in all.
    return std::vector<unsigned char>(r, r + image.mWidth * image.mHeight);
}

// 5-6-5 native pixels.
const Kit::NativeDisplay k565 = {0xF800, 0x07E0, 0x001F, 5, 6, 5, 11, 5, 0};

TEST(RunLengths, LongRunsCountDownFromTheCap)
{
    auto wide = make_image(300, 1, Pixels(300, 0xFF102030u));
    const std::vector<unsigned char> r = runs_of(*wide);
    // Each byte counts the pixels left in its run, capped at 255: of 300 equal pixels, bytes 0 to
    // 45 hold 255 and byte 46 starts the countdown at 254.
    for (int i = 0; i < 46; ++i)
        ASSERT_EQ(r[i], 255) << i;
    for (int i = 46; i < 300; ++i)
        ASSERT_EQ(r[i], 300 - i) << i;

    auto narrow = make_image(1, 3, {0u, 0xFF000000u, 0x80000000u});
    // Transparent, opaque and translucent pixels are three classes, so each pixel forms a run of 1
    // in this one-column image.
    EXPECT_EQ(runs_of(*narrow), (std::vector<unsigned char>{1, 1, 1}));
}

TEST(RunLengths, RunsFollowTheAlphaClassesRowByRow)
{
    auto image = make_image(4, 2, {0u, 0x00FFFFFFu, 0x80000000u, 0xFF000000u, 0x10000000u, 0x20FFFFFFu, 0u, 0u});
    // Runs stop at the row's end; two different translucent alphas share one run, and alpha 0
    // counts as transparent whatever the colour.
    EXPECT_EQ(runs_of(*image), (std::vector<unsigned char>{2, 1, 1, 1, 2, 1, 2, 1}));
    // A palletized image gives the same runs through its table.
    auto table = make_image(4, 2, {0u, 0x00FFFFFFu, 0x80000000u, 0xFF000000u, 0x10000000u, 0x20FFFFFFu, 0u, 0u});
    ASSERT_TRUE(table->Palletize());
    EXPECT_EQ(runs_of(*table), runs_of(*image));
}

TEST(RunLengths, TheCacheIsDroppedWhenTheBitsChange)
{
    auto image = make_image(2, 1, {0u, 0u});
    EXPECT_EQ(runs_of(*image), (std::vector<unsigned char>{2, 1}));
    // Writing through GetBits does not itself drop the cache; BitsChanged does, and the next
    // request rebuilds it.
    image->GetBits()[1] = 0xFF000000u;
    image->BitsChanged();
    EXPECT_EQ(image->mRLAlphaData, nullptr);
    EXPECT_EQ(runs_of(*image), (std::vector<unsigned char>{1, 1}));
}

TEST(NativeAlphaData, PremultipliedChannelsInTheNativeLayout)
{
    auto image = make_image(3, 1, {0xFFFFFFFFu, 0x80FF8040u, 0x00FFFFFFu});
    const std::uint32_t* n = image->GetNativeAlphaData(k565);
    EXPECT_EQ(n[0], 0xFF00FFFFu);
    // alpha 128: red 255 -> 128 -> 16, green 128 -> 64 -> 16, blue 64 -> 32 -> 4.
    EXPECT_EQ(n[1], 0x80000000u | 16u << 11 | 16u << 5 | 4u);
    EXPECT_EQ(n[2], 0u);
    EXPECT_EQ(image->GetNativeAlphaData(k565), n);  // cached

    const unsigned char* r = image->GetRLNativeData(k565);
    // The native runs put the opaque and the translucent pixel into one run of 2, unlike the
    // alpha-class runs.
    EXPECT_EQ((std::vector<unsigned char>(r, r + 3)), (std::vector<unsigned char>{2, 1, 1}));

    image->DeleteNativeData();
    EXPECT_EQ(image->mNativeAlphaData, nullptr);
    EXPECT_EQ(image->mRLNativeData, nullptr);
    EXPECT_NE(image->mBits, nullptr);
}

TEST(NativeAlphaData, APalletizedImageHasOneEntryPerTableEntry)
{
    auto image = make_image(4, 1, {0xFFFFFFFFu, 0u, 0xFFFFFFFFu, 0u});
    ASSERT_TRUE(image->Palletize());
    // The native data follows the table: entry 0 is opaque white and entry 1 is transparent.
    const std::uint32_t* n = image->GetNativeAlphaData(k565);
    EXPECT_EQ(n[0], 0xFF00FFFFu);
    EXPECT_EQ(n[1], 0u);
    const unsigned char* r = image->GetRLNativeData(k565);
    EXPECT_EQ((std::vector<unsigned char>(r, r + 4)), (std::vector<unsigned char>{1, 1, 1, 1}));

    // Reading the bits turns the image into an ordinary one; the table-indexed data goes with it.
    image->GetBits();
    EXPECT_EQ(image->mNativeAlphaData, nullptr);
    EXPECT_EQ(image->GetNativeAlphaData(k565)[2], 0xFF00FFFFu);
}

TEST(DerivedBuffers, DeleteSWBuffersKeepsSomePixels)
{
    Kit::MemoryImage empty(nullptr);
    empty.Create(2, 2);
    // An image holding only its bits keeps them through DeleteSWBuffers.
    empty.DeleteSWBuffers();
    EXPECT_NE(empty.mBits, nullptr);

    auto image = make_image(2, 1, {0u, 0u});
    image->GetRLAlphaData();
    image->GetNativeAlphaData(k565);
    image->DeleteExtraBuffers();
    EXPECT_EQ(image->mRLAlphaData, nullptr);
    EXPECT_EQ(image->mNativeAlphaData, nullptr);
}

}  // namespace
