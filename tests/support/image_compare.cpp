/*
 * Compares two pictures pixel by pixel, with separate tolerances for colour and alpha. It counts
 * every pixel outside them and lists the first five in row order. On any difference it writes both
 * pictures as PNG files into the diff folder and returns a failure naming the count, the
 * tolerances, those pixels and the files; a match writes nothing. The MemoryImage overload checks
 * sizes before handing the words over.
 */
#include "support/image_compare.h"

#include "imagelib/image_lib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <sstream>

namespace test_support {

namespace {

// Shift 24 is alpha, and 16, 8 and 0 are red, green and blue of a 0xAARRGGBB word: for 0x80112030,
// shift 16 gives 0x11.
int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

bool pixels_near(std::uint32_t a, std::uint32_t b, ImageTolerance tolerance)
{
    // Each channel is checked on its own, so 0x800F1F2F is near 0x80102030 with colour tolerance
    // 1, while 0x80102032 is not.
    if (std::abs(channel(a, 24) - channel(b, 24)) > tolerance.alpha)
        return false;
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance.colour)
            return false;
    return true;
}

std::string write_png(const std::string& path, const std::uint32_t* bits, int width, int height)
{
    ImageLib::Image image(width, height);
    std::memcpy(image.GetBits(), bits, static_cast<std::size_t>(width) * height * sizeof(std::uint32_t));
    // A file that cannot be saved is still named, with a mark, so the message stays complete.
    return ImageLib::SavePngFile(path, image) ? path : path + " (not written)";
}

std::string hex(std::uint32_t value)
{
    std::ostringstream out;
    // Eight upper-case digits with leading zeros, for example 0xFF0000F0.
    out << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << value;
    return out.str();
}

}  // namespace

std::string image_diff_folder()
{
    const char* folder = std::getenv("PETALINES_IMAGE_DIFFS");
    // An empty variable counts as unset.
    return folder && *folder ? folder : "image_diffs";
}

::testing::AssertionResult images_match(const std::uint32_t* actual, const std::uint32_t* expected, int width,
                                        int height, ImageTolerance tolerance, const std::string& name)
{
    const int shown = 5;
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row-major index: (1,1) in a 3 x 2 picture is word 4.
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (pixels_near(actual[i], expected[i], tolerance))
                continue;
            // differing counts every failing pixel; only the first five get a line.
            if (differing++ < shown)
                first << "\n  (" << x << "," << y << "): " << hex(actual[i]) << ", expected " << hex(expected[i]);
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const std::string folder = image_diff_folder();
    std::error_code ec;
    // The non-throwing overload, so a folder that cannot be made still lets the failure be
    // returned.
    std::filesystem::create_directories(folder, ec);
    const std::string base = folder + "/" + name;
    return ::testing::AssertionFailure() << name << ": " << differing << " of " << width * height
                                         << " pixels differ by more than " << tolerance.colour << " (colour) / "
                                         << tolerance.alpha << " (alpha)" << first.str()
                                         << "\n  written: " << write_png(base + ".actual.png", actual, width, height)
                                         << ", " << write_png(base + ".expected.png", expected, width, height);
}

::testing::AssertionResult images_match(Kit::MemoryImage& actual, Kit::MemoryImage& expected, ImageTolerance tolerance,
                                        const std::string& name)
{
    // Checked first because 3 x 2 and 2 x 3 hold the same six words and would otherwise be
    // compared as one shape.
    if (actual.mWidth != expected.mWidth || actual.mHeight != expected.mHeight)
        return ::testing::AssertionFailure() << name << ": the image is " << actual.mWidth << " x " << actual.mHeight
                                             << ", expected " << expected.mWidth << " x " << expected.mHeight;
    return images_match(actual.GetBits(), expected.GetBits(), actual.mWidth, actual.mHeight, tolerance, name);
}

}  // namespace test_support
