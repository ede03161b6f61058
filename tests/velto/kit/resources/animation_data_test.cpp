/*
 * Checks the two frame tables: a regular table that cuts an image's size into a grid, and an
 * optimized table that is loaded from and saved to a stream file. The grid tests trace cell
 * rectangles by frame index. The file tests write raw bytes by hand, then compare them with what
 * load reports: a save/load round trip, the count escape of -2, counts that overrun the file, and
 * a table read only through a mounted archive. In memory a frame lists its two offsets first and
 * then left, top, right, bottom, while the file puts the offsets after the rectangle.
 */
#include "velto/kit/resources/animation_data.h"

#include "kit/graphics/memory_image.h"
#include "kit/pak/pak_test_folder.h"
#include "support/temp_dir.h"
#include "velto/io/file_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using velto::kit::AnimationFrame;
using velto::kit::AnimationFrameSize;
using velto::kit::AnimationOptimizedData;
using velto::kit::AnimationRegularData;

TEST(AnimationRegularData, FramesRunDownEachColumnFirst)
{
    // 256 / 4 and 128 / 2 give 64 x 64 cells, and 4 x 2 gives 8 frames.
    const AnimationRegularData table(256, 128, 4, 2);
    EXPECT_EQ(table.frame_count(), 8);
    EXPECT_EQ(table.frame_size(), (AnimationFrameSize{64, 64}));
    EXPECT_EQ(table.frame(0), (AnimationFrame{0, 0, 0, 0, 64, 64}));
    // Index 1 is column 0, row 1 (top 64). Index 2 moves to column 1, and index 7 is column 3, row
    // 1: left 192, top 64, right 256, bottom 128.
    EXPECT_EQ(table.frame(1), (AnimationFrame{0, 0, 0, 64, 64, 128}));
    EXPECT_EQ(table.frame(2), (AnimationFrame{0, 0, 64, 0, 128, 64}));
    EXPECT_EQ(table.frame(7), (AnimationFrame{0, 0, 192, 64, 256, 128}));
    // Any index at or past the count gives an empty frame, including the largest unsigned value,
    // so the index never wraps into the grid.
    EXPECT_EQ(table.frame(8), AnimationFrame{});
    EXPECT_EQ(table.frame(~0u), AnimationFrame{});
}

TEST(AnimationRegularData, RemainderPixelsAreDroppedAndTheImageGivesItsGrid)
{
    const AnimationRegularData uneven(100, 50, 3, 2);
    // 100 / 3 truncates to 33 and 50 / 2 to 25. Frame 5 is column 2, row 1, so its right edge is
    // 99 and pixel column 99 belongs to no cell.
    EXPECT_EQ(uneven.frame_size(), (AnimationFrameSize{33, 25}));
    EXPECT_EQ(uneven.frame(5), (AnimationFrame{0, 0, 66, 25, 99, 50}));

    Kit::MemoryImage image;
    image.Create(40, 30);
    image.mNumCols = 4;
    image.mNumRows = 3;
    const AnimationRegularData from_image(image);
    EXPECT_EQ(from_image.frame_count(), 12);
    // 40 x 30 over 4 x 3 gives 10 x 10 cells. Frame 4 is column 1, row 1 (4 / 3 and 4 % 3).
    EXPECT_EQ(from_image.frame(4), (AnimationFrame{0, 0, 10, 10, 20, 20}));

    // A grid without cells is one cell, not a division by zero.
    const AnimationRegularData none(40, 30, 0, -1);
    EXPECT_EQ(none.frame_count(), 1);
    EXPECT_EQ(none.frame(0), (AnimationFrame{0, 0, 0, 0, 40, 30}));
}

// Each test gets its own temporary folder.
class AnimDat : public ::testing::Test {
protected:
    // Writes an object stream of the given payload, as the game's writer does.
    void write(const std::vector<std::int32_t>& ints_after_version, const std::string& name = "a_anim.dat")
    {
        velto::io::OFStream out(dir.file(name).c_str());
        const std::uint8_t zero = 0;
        out.write_bytes(&zero, 1);
        // The ints go out back to back with no zero byte before records, so this helper suits
        // payloads that hold no frame records.
        out.write_bytes(ints_after_version.data(), ints_after_version.size() * 4);
    }
    test_support::TempDir dir;
};

TEST_F(AnimDat, ASavedTableReadsBackByteForByte)
{
    AnimationOptimizedData table;
    table.set_frames({{1, 2, 10, 20, 30, 40}, {-3, 0, 0, 0, 5, 6}}, {64, 48});
    ASSERT_TRUE(table.save(dir.file("a_anim.dat")));

    const std::string bytes = test_support::read_file(dir.file("a_anim.dat"));
    // After the stream header: version, count, two records of a zero byte and six int32, size.
    ASSERT_GE(bytes.size(), 1u + 4 + 2 * 25 + 8);
    // The payload is 63 bytes: 1 version, 4 count, 2 records of 25, and 8 for the size. It is
    // taken from the file's end, so the stream header's length does not matter.
    const std::string body = bytes.substr(bytes.size() - (1 + 4 + 2 * 25 + 8));
    std::int32_t count = 0;
    std::memcpy(&count, body.data() + 1, 4);
    EXPECT_EQ(body[0], 0);
    EXPECT_EQ(count, 2);
    std::int32_t first[6];
    // The first record's ints start at offset 6: the version byte, the 4-byte count and the
    // record's zero byte.
    std::memcpy(first, body.data() + 6, sizeof first);
    EXPECT_EQ(std::vector<std::int32_t>(first, first + 6), (std::vector<std::int32_t>{10, 20, 30, 40, 1, 2}));

    AnimationOptimizedData read;
    ASSERT_TRUE(read.load(dir.file("a_anim.dat")));
    EXPECT_EQ(read.frame_count(), 2);
    EXPECT_EQ(read.frame(0), table.frame(0));
    EXPECT_EQ(read.frame(1), table.frame(1));
    EXPECT_EQ(read.frame_size(), (AnimationFrameSize{64, 48}));

    // Saving the loaded table again gives identical bytes, so load keeps everything save writes.
    ASSERT_TRUE(read.save(dir.file("b_anim.dat")));
    EXPECT_EQ(test_support::read_file(dir.file("b_anim.dat")), bytes);
}

TEST_F(AnimDat, ACountOfMinusTwoIsFollowedByTheCount)
{
    // -2 in the count position is followed by the real count, 3.
    std::vector<std::int32_t> ints = {-2, 3};
    for (int i = 0; i < 3; ++i)
        for (std::int32_t v : {i, 0, i + 1, 1, 0, 0})
            ints.push_back(v);
    ints.push_back(1);
    ints.push_back(1);
    // Records carry a zero byte before their six ints, so they are written byte-wise here.
    velto::io::OFStream out(dir.file("escaped_anim.dat").c_str());
    const std::uint8_t zero = 0;
    out.write_bytes(&zero, 1);
    // The escape and the count, 8 bytes.
    out.write_bytes(&ints[0], 8);
    for (int i = 0; i < 3; ++i) {
        out.write_bytes(&zero, 1);
        out.write_bytes(&ints[2 + i * 6], 24);
    }
    // The size pair follows the 2 + 3 * 6 ints before it.
    out.write_bytes(&ints[20], 8);
    // Closing flushes the file before load reads it.
    out.close();

    AnimationOptimizedData table;
    ASSERT_TRUE(table.load(dir.file("escaped_anim.dat")));
    EXPECT_EQ(table.frame_count(), 3);
    // Frame 2 has zero offsets and the rectangle 2, 0, 3, 1.
    EXPECT_EQ(table.frame(2), (AnimationFrame{0, 0, 2, 0, 3, 1}));
    EXPECT_EQ(table.frame_size(), (AnimationFrameSize{1, 1}));
}

TEST_F(AnimDat, MissingShortAndImpossibleFiles)
{
    AnimationOptimizedData table;
    EXPECT_FALSE(table.load(dir.file("none_anim.dat")));

    // A count far beyond the file keeps what the file holds and allocates nothing for the rest.
    write({0x7FFFFFFF, 0, 0, 4, 4});
    ASSERT_TRUE(table.load(dir.file("a_anim.dat")));
    EXPECT_EQ(table.frame_count(), 0);
    EXPECT_EQ(table.frame_size(), AnimationFrameSize{});

    // A count of -1 with nothing after it also loads as an empty table.
    write({-1});
    ASSERT_TRUE(table.load(dir.file("a_anim.dat")));
    EXPECT_EQ(table.frame_count(), 0);
}

TEST_F(AnimDat, ATableInsideAnArchiveOnlyIsRead)
{
    AnimationOptimizedData table;
    table.set_frames({{0, 0, 1, 2, 3, 4}}, {8, 8});
    ASSERT_TRUE(table.save(dir.file("packed_anim.dat")));
    const std::string bytes = test_support::read_file(dir.file("packed_anim.dat"));

    pak_test::PakFolder folder;  // an empty current folder with its own archive layer
    ASSERT_TRUE(folder.Mount("main.pak", {{"data\\packed_anim.dat", bytes}}));
    ASSERT_FALSE(std::filesystem::exists("data/packed_anim.dat"));
    AnimationOptimizedData read;
    // The archive entry is stored with a backslash, yet a forward-slash path finds it.
    ASSERT_TRUE(read.load("data/packed_anim.dat"));
    EXPECT_EQ(read.frame_count(), 1);
    EXPECT_EQ(read.frame(0), table.frame(0));
    EXPECT_EQ(read.frame_size(), (AnimationFrameSize{8, 8}));
}

}  // namespace
