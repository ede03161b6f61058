// The picture comparison: tolerances per channel, the message, and the PNG files of a mismatch.
#include "support/image_compare.h"

#include "imagelib/image_lib.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using test_support::images_match;
using test_support::ImageTolerance;
using Pixels = std::vector<std::uint32_t>;

// Points the diff folder at a fresh temporary folder for each test, so written() sees only that
// test's files.
class ImageCompareTest : public ::testing::Test {
protected:
    // The member folder is already built when the constructor body runs, so its path is ready to
    // export; the 1 overwrites any earlier value.
    ImageCompareTest() { setenv("PETALINES_IMAGE_DIFFS", folder.path().c_str(), 1); }
    ~ImageCompareTest() override { unsetenv("PETALINES_IMAGE_DIFFS"); }

    bool written(const std::string& name) const { return std::filesystem::exists(folder.path() / name); }

    test_support::TempDir folder;
};

TEST_F(ImageCompareTest, EachChannelMayDifferByItsTolerance)
{
    // The second pixel is equal in every case, so each case's result rests on the first pixel
    // alone.
    const Pixels expected = {0x80102030u, 0xFF000000u};
    struct Case {
        std::uint32_t actual;
        ImageTolerance tolerance;
        bool match;
    } cases[] = {
        {0x80102030u, {}, true},      {0x80112030u, {}, false},     {0x80112030u, {1, 0}, true},
        {0x80102032u, {1, 0}, false}, {0x800F1F2Fu, {1, 0}, true},  {0x81102030u, {1, 0}, false},
        {0x81102030u, {0, 1}, true},  {0x7E102030u, {0, 1}, false},
    };
    // 0x7E102030 fails with alpha tolerance 1 because 0x80 - 0x7E is 2; 0x81102030 needs alpha
    // tolerance 1, and a colour tolerance does not cover it.
    for (const Case& c : cases) {
        const Pixels actual = {c.actual, 0xFF000000u};
        EXPECT_EQ(bool(images_match(actual.data(), expected.data(), 2, 1, c.tolerance, "case")), c.match)
            << std::hex << c.actual << " colour " << c.tolerance.colour << " alpha " << c.tolerance.alpha;
    }
}

TEST_F(ImageCompareTest, AMatchWritesNothing)
{
    const Pixels pixels = {1u, 2u, 3u, 4u};
    EXPECT_TRUE(images_match(pixels.data(), pixels.data(), 2, 2, {}, "same"));
    EXPECT_FALSE(written("same.actual.png"));
    EXPECT_FALSE(written("same.expected.png"));
}

TEST_F(ImageCompareTest, AMismatchNamesThePixelAndWritesBothPictures)
{
    // Blue 0xF0 against 0xFF differs by 15, beyond the colour tolerance of 2, so one pixel of six
    // fails.
    const Pixels expected = {0xFF000000u, 0xFF112233u, 0x80FFFFFFu, 0x00000000u, 0xFF0000FFu, 0xFF00FF00u};
    Pixels actual = expected;
    actual[4] = 0xFF0000F0u;  // (1, 1) of a 3 x 2 picture
    const ::testing::AssertionResult result = images_match(actual.data(), expected.data(), 3, 2, {2, 0}, "blue");
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("1 of 6 pixels"), std::string::npos) << message;
    EXPECT_NE(message.find("(1,1): 0xFF0000F0, expected 0xFF0000FF"), std::string::npos) << message;

    const std::pair<const char*, const Pixels*> files[] = {{"blue.actual.png", &actual},
                                                           {"blue.expected.png", &expected}};
    // Reading the files back must give the exact words, including the half-transparent and fully
    // transparent pixels, so the test expects the PNGs to keep alpha.
    for (const auto& [file, pixels] : files) {
        ASSERT_TRUE(written(file)) << file;
        std::unique_ptr<ImageLib::Image> read(ImageLib::ReadPngImage((folder.path() / file).string()));
        ASSERT_NE(read, nullptr) << file;
        ASSERT_EQ(read->mWidth, 3);
        ASSERT_EQ(read->mHeight, 2);
        EXPECT_EQ(Pixels(read->GetBits(), read->GetBits() + 6), *pixels) << file;
    }
}

TEST_F(ImageCompareTest, MemoryImagesOfDifferentSizesNeverMatch)
{
    Kit::MemoryImage wide(nullptr), tall(nullptr), same(nullptr);
    const Pixels pixels(6, 0xFF808080u);
    wide.SetBits(pixels.data(), 3, 2, true);
    tall.SetBits(pixels.data(), 2, 3, true);
    same.SetBits(pixels.data(), 3, 2, true);
    // Tolerances of 255 accept any pixel, so only the size check can make this fail.
    const ::testing::AssertionResult result = images_match(wide, tall, {255, 255}, "sizes");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("3 x 2, expected 2 x 3"), std::string::npos) << result.message();
    // The same size and the same words match even with zero tolerance.
    EXPECT_TRUE(images_match(wide, same, {}, "sizes"));
}

}  // namespace
