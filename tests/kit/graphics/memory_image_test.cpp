/*
 * Tests the memory image's own pixel storage: purging to a compressed copy and restoring it,
 * palletizing to a table of at most 256 values, the size checks of Create and SetBits, the alpha
 * flags set by CommitBits, locked reads and writes, clamped pixel reads, sub-images, copies and
 * memory estimates. Pixels move between plain bits, a compressed copy and palletized indices, and
 * the tests pin down which call moves them where: reading the bits restores a purged image and
 * expands a palletized one, BitsChanged drops the compressed copy, and ReInit palletizes again
 * only while mPalletized is set. The profile report is checked for the compress, decompress and
 * locked-read counters.
 */
#include "kit/graphics/image_anim_info.h"
#include "kit/graphics/memory_image_test_support.h"
#include "velto/time/profile.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <random>
#include <sstream>

namespace {

using namespace image_test;

Pixels noise(std::size_t count)
{
    // A fixed seed keeps the noise the same on every run; random 32-bit pixels do not compress
    // smaller.
    std::mt19937 random(7);
    Pixels p(count);
    for (auto& v : p)
        v = static_cast<std::uint32_t>(random());
    return p;
}

// Distinct ARGB values; i and i + 128 differ only in alpha.
Pixels distinct_values(int count)
{
    Pixels p;
    for (int i = 0; i < count; ++i)
        p.push_back((i < 128 ? 0xFF000000u : 0x7F000000u) | static_cast<std::uint32_t>(i % 128) << 8 | (i / 256));
    return p;
}

TEST(MemoryImageBits, PurgeKeepsOnlyTheCompressedCopyAndRestoresExactly)
{
    Pixels p(64 * 64, 0xFF336699u);
    // One odd pixel makes the restore prove exactness rather than just the fill colour.
    p[100] = 0x12345678u;
    auto image = make_image(64, 64, p);
    image->PurgeBits();
    EXPECT_EQ(image->mBits, nullptr);
    ASSERT_NE(image->mCompressedBits, nullptr);
    EXPECT_GT(image->mCompressedSize, 0u);
    // The compressed copy must be smaller than the 4 bytes per pixel of the raw bits.
    EXPECT_LT(image->mCompressedSize, p.size() * 4);
    EXPECT_TRUE(image->mPurgeBits);
    const int version = image->mBitsVersion;

    EXPECT_EQ(pixels_of(*image), p);
    EXPECT_TRUE(guard_intact(*image));
    // Restoring changes nothing: the copy stays beside the bits, so a second purge is free.
    EXPECT_NE(image->mCompressedBits, nullptr);
    EXPECT_EQ(image->mBitsVersion, version);
    image->PurgeBits();
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(pixels_of(*image), p);

    // A change drops the copy.
    image->BitsChanged();
    EXPECT_EQ(image->mCompressedBits, nullptr);
    EXPECT_EQ(image->mCompressedSize, 0u);
}

TEST(MemoryImageBits, CompressionRestoreAndLockedReadsAreProfiled)
{
    // Resetting first leaves only this test's counters in the report.
    velto::profile_reset();
    auto image = make_filled(32, 32, 0xFF102030u);
    image->PurgeBits();
    image->GetBits();
    Kit::Image plain;
    // A plain Image hands out transparent black and passes through the do_get_pixel counter
    // checked below.
    EXPECT_EQ(plain.GetPixel(0, 0), Kit::Color(0, 0, 0, 0));
    std::ostringstream out;
    velto::write_profile_report(out, 0.0f);
    const std::string report = out.str();
    for (const char* name : {" MemoryImage::PurgeBits:qlz_compress: ", " MemoryImage::GetBits::qlz_decompressed: ",
                             " Image:do_get_pixel: "})
        EXPECT_NE(report.find(name), std::string::npos) << name << "\n" << report;
}

TEST(MemoryImageBits, AnIncompressibleImageKeepsItsBits)
{
    const Pixels p = noise(32 * 32);
    auto image = make_image(32, 32, p);
    // Noise does not compress smaller, so the purge keeps the bits and leaves no copy and no purge
    // flag.
    image->PurgeBits();
    ASSERT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->mCompressedBits, nullptr);
    EXPECT_EQ(image->mCompressedSize, 0u);
    EXPECT_FALSE(image->mPurgeBits);
    EXPECT_EQ(pixels_of(*image), p);
}

TEST(MemoryImageBits, CreateDropsAStaleCompressedCopy)
{
    auto image = make_filled(16, 16, 0xFFFFFFFFu);
    image->PurgeBits();
    ASSERT_NE(image->mCompressedBits, nullptr);
    // Create resizes to 20 x 10 of zero pixels and sets both alpha flags, even though every pixel
    // is zero.
    image->Create(20, 10);
    EXPECT_EQ(image->mCompressedBits, nullptr);
    EXPECT_EQ(pixels_of(*image), Pixels(200, 0));
    EXPECT_TRUE(guard_intact(*image));
    EXPECT_TRUE(image->mHasTransparent && image->mHasTranslucent);
    EXPECT_FALSE(image->mPurgeBits);
}

TEST(MemoryImageBits, NegativeAndHugeSizesFailWithBadAlloc)
{
    Kit::MemoryImage image(nullptr);
    // A negative side, a product of sides too large to hold, and sides at INT_MAX must all throw.
    EXPECT_THROW(image.Create(-1, 5), std::bad_alloc);
    EXPECT_THROW(image.Create(70000, 70000), std::bad_alloc);
    EXPECT_THROW(image.Create(INT_MAX, INT_MAX), std::bad_alloc);
    EXPECT_THROW(image.SetBits(nullptr, 5, -2), std::bad_alloc);
    // The image keeps its size after a refused one.
    EXPECT_EQ(image.mWidth, 0);
    image.Create(3, 2);
    EXPECT_EQ(pixels_of(image).size(), 6u);
}

TEST(MemoryImageBits, PalletizeTakesUpTo256DistinctValues)
{
    const Pixels p = distinct_values(256);
    Pixels doubled = p;
    // The 512 pixels are the 256 values followed by the same values in reverse.
    doubled.insert(doubled.end(), p.rbegin(), p.rend());
    auto image = make_image(32, 16, doubled);
    ASSERT_TRUE(image->Palletize());
    EXPECT_TRUE(image->mPalletized);
    EXPECT_EQ(image->mBits, nullptr);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(image->mColorTable[i], p[i]) << i;  // in order of first appearance
    EXPECT_EQ(image->mColorIndices[0], 0);
    // The last pixel is the reversed first value and pixel 256 is the reversed value 255, so their
    // indices are 0 and 255.
    EXPECT_EQ(image->mColorIndices[511], 0);
    EXPECT_EQ(image->mColorIndices[256], 255);

    auto tooMany = make_image(257, 1, distinct_values(257));
    // With 257 distinct values the call fails and the image keeps its ordinary pixels and no
    // table.
    EXPECT_FALSE(tooMany->Palletize());
    EXPECT_FALSE(tooMany->mPalletized);
    EXPECT_EQ(tooMany->mColorTable, nullptr);
    EXPECT_EQ(pixels_of(*tooMany), distinct_values(257));
}

TEST(MemoryImageBits, ReadingAPalletizedImageExpandsItsIndices)
{
    const Pixels p = {0xFF0000FFu, 0x80FFFFFFu, 0xFF0000FFu, 0u};
    auto image = make_image(2, 2, p);
    ASSERT_TRUE(image->Palletize());
    EXPECT_EQ(pixels_of(*image), p);
    EXPECT_TRUE(guard_intact(*image));
    EXPECT_EQ(image->mColorTable, nullptr);
    EXPECT_EQ(image->mColorIndices, nullptr);
    EXPECT_FALSE(image->mPalletized);
    image->ReInit();  // an ordinary image now: nothing is palletized again
    EXPECT_NE(image->mBits, nullptr);

    // Reading a pixel of a palletized image gives the real colour, not zero.
    ASSERT_TRUE(image->Palletize());
    // GetPixel on a palletized image reads the colour through the table.
    EXPECT_EQ(image->GetPixel(1, 0), Kit::Color(255, 255, 255, 128));
}

TEST(MemoryImageBits, APurgedImagePalletizedKeepsNoStaleCompressedCopy)
{
    const std::uint32_t a = 0xFF336699u, b = 0xFFFF0000u;
    auto image = make_filled(16, 16, a);
    image->PurgeBits();
    ASSERT_NE(image->mCompressedBits, nullptr);
    ASSERT_TRUE(image->Palletize());
    EXPECT_EQ(image->mCompressedBits, nullptr);
    EXPECT_EQ(image->GetMemorySize(), 172);

    // Drawing into it makes it an ordinary image, and a blit from it shows the new pixel.
    image->FillRect(Kit::Rect(0, 0, 1, 1), Kit::Color(b), Kit::DRAWMODE_NORMAL);
    EXPECT_EQ(image->mColorTable, nullptr);
    auto canvas = make_filled(2, 1, 0xFF000000u);
    canvas->Blt(image.get(), 0, 0, Kit::Rect(0, 0, 2, 1), Kit::Color(255, 255, 255), Kit::DRAWMODE_NORMAL);
    // The blit shows the newly filled pixel b next to the old colour a.
    EXPECT_EQ(pixels_of(*canvas), (Pixels{b, a}));
}

TEST(MemoryImageBits, SetBitsLeavesThePalletizedForm)
{
    auto image = make_image(2, 1, {1u, 2u});
    ASSERT_TRUE(image->Palletize());
    const Pixels fresh = {7u, 8u, 9u};
    // SetBits takes the new 3 x 1 size and ordinary pixels, leaving no table behind.
    image->SetBits(fresh.data(), 3, 1);
    EXPECT_FALSE(image->mPalletized);
    EXPECT_EQ(image->mColorTable, nullptr);
    EXPECT_EQ(pixels_of(*image), fresh);
    // With the flag cleared by SetBits, ReInit does not palletize again.
    image->ReInit();
    EXPECT_EQ(image->mColorTable, nullptr);
}

TEST(MemoryImageBits, ReInitPalletizesAgainWhileTheFlagIsSet)
{
    auto image = make_image(2, 1, {1u, 2u});
    ASSERT_TRUE(image->Palletize());
    image->mPalletized = true;
    image->ReInit();
    EXPECT_NE(image->mColorTable, nullptr);
}

TEST(MemoryImageBits, CommitBitsScansAlphaUnlessTheFlagsAreFixed)
{
    struct Case {
        Pixels p;
        bool transparent, translucent;
    } cases[] = {
        {{0xFF000000u, 0xFFFFFFFFu}, false, false},
        {{0xFF000000u, 0x00FFFFFFu}, true, false},
        {{0x01000000u, 0xFFFFFFFFu}, false, true},
        {{0xFE000000u, 0x00000000u}, true, true},
    };
    for (const Case& c : cases) {
        auto image = make_image(2, 1, c.p);
        EXPECT_EQ(image->mHasTransparent, c.transparent);
        EXPECT_EQ(image->mHasTranslucent, c.translucent);
    }
    auto image = make_image(2, 1, {0u, 0x80000000u});
    // After the flags are fixed to false, CommitBits keeps them false even though the pixels hold
    // alpha 0 and 0x80.
    image->SetTransparencyFlags(false, false);
    image->BitsChanged();
    image->CommitBits();
    EXPECT_FALSE(image->mHasTransparent || image->mHasTranslucent);
}

TEST(MemoryImageLocks, WritingLocksAnnounceTheChangeAndReadLocksDoNot)
{
    auto image = make_filled(4, 4, 0xFFFFFFFFu);
    const int version = image->mBitsVersion;
    {
        Kit::Image::Lock lock(image.get(), Kit::Rect(1, 2, 2, 1), Kit::Image::Lock::Mode_Read);
        ASSERT_NE(lock.mBits, nullptr);
        EXPECT_EQ(lock.mPitch, 16);
        // The pitch is 4 pixels of 4 bytes, and the lock starts at pixel (1, 2), offset 2 x 4 + 1
        // = 9.
        EXPECT_EQ(lock.mBits, image->mBits + 9);
    }
    // Releasing a read lock announces no change.
    EXPECT_EQ(image->mBitsVersion, version);
    {
        Kit::Image::Lock lock(image.get(), Kit::Rect(1, 2, 2, 1), Kit::Image::Lock::Mode_Write);
        lock.mBits[0] = 0x80000000u;
    }
    EXPECT_EQ(image->mBitsVersion, version + 1);
    // Releasing the write lock bumps the version and rescans alpha: the single 0x80 pixel sets
    // only the translucent flag.
    EXPECT_TRUE(image->mHasTranslucent);
    EXPECT_FALSE(image->mHasTransparent);
}

TEST(MemoryImageLocks, RectanglesOutsideTheImageGetNoPixels)
{
    auto image = make_filled(4, 4, 1u);
    // Rectangles reaching past any edge get no pixels at all rather than a clipped part.
    for (const Kit::Rect& r :
         {Kit::Rect(-1, 0, 2, 2), Kit::Rect(3, 3, 2, 1), Kit::Rect(0, 0, 5, 4), Kit::Rect(0, 4, 1, 1)}) {
        Kit::Image::Lock lock(image.get(), r, Kit::Image::Lock::Mode_Write);
        EXPECT_EQ(lock.mBits, nullptr);
    }
    EXPECT_EQ(Kit::Image().GetPixel(0, 0), Kit::Color(0, 0, 0, 0));  // the base class hands out nothing
}

TEST(MemoryImagePixels, ReadsClampToTheImageAndSubImagesReadTheirParent)
{
    Pixels p(100);
    for (int i = 0; i < 100; ++i)
        p[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    boost::shared_ptr<Kit::MemoryImage> parent(make_image(10, 10, p).release());
    // Reads clamp each coordinate: (-5, 3) reads (0, 3), pixel 30, and (12, 99) reads (9, 9),
    // pixel 99.
    EXPECT_EQ(parent->GetPixel(-5, 3).mBlue, 30);
    EXPECT_EQ(parent->GetPixel(12, 99).mBlue, 99);

    Kit::MemoryImage sub(nullptr);
    sub.SetParentRegion(parent, 4, 4, 2, 2);
    EXPECT_EQ(sub.GetWidth(), 2);
    // The sub-image offset (4, 4) maps its (1, 1) to parent pixel (5, 5), value 55.
    EXPECT_EQ(sub.GetPixel(1, 1).mBlue, 55);
    EXPECT_EQ(sub.GetPixel(9, 9).mBlue, 99);  // no clamping to the region; the parent clamps

    Kit::Image::Lock lock(&sub, Kit::Rect(1, 0, 1, 1), Kit::Image::Lock::Mode_Read);
    ASSERT_NE(lock.mBits, nullptr);
    EXPECT_EQ(*lock.mBits, p[45]);
    // The lock on the sub-image points into the parent at (5, 4), pixel 45, and reports the
    // rectangle in parent coordinates.
    EXPECT_EQ(lock.mRect, Kit::Rect(5, 4, 1, 1));

    EXPECT_EQ(Kit::MemoryImage(nullptr).GetPixel(0, 0), Kit::Color(0, 0, 0, 0));  // empty image
}

TEST(MemoryImageCopy, ACopyHasItsOwnPixelsAndDescription)
{
    auto source = make_image(2, 2, {1u, 2u, 3u, 4u});
    source->mFilePath = "a.png";
    source->mNumCols = 2;
    source->mAnimInfo = new Kit::ImageAnimInfo;
    source->mAnimInfo->mFrameMap = {1, 0};
    source->SetVolatile(true);
    Kit::MemoryImage copy(*source);
    EXPECT_EQ(copy.mFilePath, "a.png");
    EXPECT_EQ(copy.mNumCols, 2);
    EXPECT_TRUE(copy.mVolatile);
    ASSERT_NE(copy.mAnimInfo, nullptr);
    // The copy gets its own animation info object with the same frame map.
    EXPECT_NE(copy.mAnimInfo, source->mAnimInfo);
    EXPECT_EQ(copy.mAnimInfo->mFrameMap, (std::vector<int>{1, 0}));
    EXPECT_NE(copy.mBits, source->mBits);
    EXPECT_EQ(pixels_of(copy), (Pixels{1u, 2u, 3u, 4u}));
    EXPECT_TRUE(guard_intact(copy));

    // A purged source is restored for the copy and purged again.
    auto purged = make_filled(32, 32, 0xFF336699u);
    purged->PurgeBits();
    Kit::MemoryImage fromPurged(*purged);
    // The source keeps its compressed copy and is left without bits again after being copied.
    ASSERT_NE(purged->mCompressedBits, nullptr);
    EXPECT_EQ(pixels_of(fromPurged), Pixels(1024, 0xFF336699u));
    EXPECT_EQ(purged->mBits, nullptr);

    auto palletized = make_image(2, 1, {5u, 6u});
    ASSERT_TRUE(palletized->Palletize());
    Kit::MemoryImage fromTable(*palletized);
    // A copy of a palletized image stays palletized, with no bits until read.
    EXPECT_EQ(fromTable.mBits, nullptr);
    EXPECT_EQ(pixels_of(fromTable), (Pixels{5u, 6u}));
}

TEST(MemoryImageCopy, ACopyOfASubImageIsAStandaloneImageOfItsRegion)
{
    Pixels p(16);
    for (int i = 0; i < 16; ++i)
        p[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    boost::shared_ptr<Kit::MemoryImage> parent(make_image(4, 4, p).release());
    Kit::MemoryImage sub(nullptr);
    sub.SetParentRegion(parent, 1, 2, 2, 2);
    Kit::MemoryImage copy(sub);
    // The copy holds its region's pixels itself and keeps no parent.
    EXPECT_FALSE(copy.mParent);
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(pixels_of(copy), (Pixels{p[9], p[10], p[13], p[14]}));
    EXPECT_EQ(copy.GetPixel(1, 1), Kit::Color(static_cast<int>(p[14])));

    // A region reaching past the parent copies what lies inside; the rest is transparent.
    Kit::MemoryImage edge(nullptr);
    edge.SetParentRegion(parent, 3, 3, 2, 2);
    Kit::MemoryImage edgeCopy(edge);
    // Of the 2 x 2 region at (3, 3) only pixel (3, 3), p[15], lies inside the parent.
    EXPECT_EQ(pixels_of(edgeCopy), (Pixels{p[15], 0u, 0u, 0u}));
}

TEST(MemoryImageSize, MemoryEstimates)
{
    Kit::Image plain;
    plain.mWidth = plain.mHeight = 10;
    plain.mFilePath = "a.png";
    EXPECT_EQ(plain.GetMemorySize(), 494);

    auto image = make_filled(10, 10, 0u);
    // The full 10 x 10 image reports 400 bytes more than the 172 of its purged form, 4 bytes for
    // each of its 100 pixels.
    EXPECT_EQ(image->GetMemorySize(), 572);
    image->PurgeBits();
    EXPECT_EQ(image->GetMemorySize(), 172 + static_cast<std::int64_t>(image->mCompressedSize));

    boost::shared_ptr<Kit::MemoryImage> parent(make_filled(10, 10, 0u).release());
    Kit::MemoryImage sub(nullptr);
    sub.SetParentRegion(parent, 0, 0, 5, 5);
    // A sub-image counts none of its parent's pixels.
    EXPECT_EQ(sub.GetMemorySize(), 172);
    Kit::Image subPlain;
    subPlain.SetParentRegion(parent, 0, 0, 5, 5);
    EXPECT_EQ(subPlain.GetMemorySize(), 88);
}

}  // namespace

namespace {

TEST(MemoryImageBits, EmptyImagesDrawAndReadNothing)
{
    Kit::MemoryImage empty(nullptr);
    // Every call below must accept a 0 x 0 image without drawing or reading anything.
    empty.Create(0, 0);
    auto canvas = image_test::make_filled(2, 2, 0xFF000000u);
    canvas->Blt(&empty, 0, 0, Kit::Rect(0, 0, 1, 1), Kit::Color(255, 255, 255), Kit::DRAWMODE_NORMAL);
    canvas->Blt(&empty, 0, 0, Kit::Rect(0, 0, 1, 1), Kit::Color(255, 255, 255), Kit::DRAWMODE_ADDITIVE);
    EXPECT_EQ(image_test::pixels_of(*canvas), image_test::Pixels(4, 0xFF000000u));

    empty.FillRect(Kit::Rect(0, 0, 5, 5), Kit::Color(1, 2, 3), Kit::DRAWMODE_NORMAL);
    empty.DrawLine(0, 0, 5, 3, Kit::Color(1, 2, 3), Kit::DRAWMODE_NORMAL);
    empty.DrawLineAA(0, 0, 5, 3, Kit::Color(1, 2, 3), Kit::DRAWMODE_NORMAL);
    empty.Blt(canvas.get(), 0, 0, Kit::Rect(0, 0, 2, 2), Kit::Color(255, 255, 255), Kit::DRAWMODE_NORMAL);
    EXPECT_TRUE(image_test::guard_intact(empty));
    EXPECT_EQ(empty.GetPixel(0, 0), Kit::Color(0, 0, 0, 0));
    // Palletizing an image with no pixels succeeds.
    EXPECT_TRUE(empty.Palletize());
    empty.PurgeBits();
    // Even with no pixels, the run-length data is handed out as a non-null buffer.
    EXPECT_NE(empty.GetRLAlphaData(), nullptr);
    Kit::MemoryImage copy(empty);
    EXPECT_EQ(copy.GetWidth(), 0);
}

}  // namespace
