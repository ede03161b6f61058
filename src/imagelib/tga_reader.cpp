// Uncompressed 32-bit true-colour TGA, from any of the four corners its descriptor names.
// Anything else (colour maps, run-length encoding, other depths) is refused rather than misread.
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ImageLib {
namespace {

constexpr std::uint8_t kTrueColour = 2;
// Image descriptor bits: rows stored from the top, pixels stored from the right.
constexpr std::uint8_t kTopOrigin = 0x20;
constexpr std::uint8_t kRightOrigin = 0x10;

std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

Image* ReadTgaImage(const std::string& fileName)
{
    FileReader file(fileName.c_str());
    if (!file.IsOpen())
        return nullptr;

    std::uint8_t header[18];
    if (!file.ReadExact(header, sizeof header))
        return nullptr;
    const std::uint8_t idLength = header[0];
    const std::uint8_t colourMapType = header[1];
    const std::uint8_t imageType = header[2];
    const int width = le16(header + 12);
    const int height = le16(header + 14);
    const std::uint8_t depth = header[16];
    const std::uint8_t descriptor = header[17];
    if (colourMapType != 0 || imageType != kTrueColour || depth != 32)
        return nullptr;
    if (!ImageSizeValid(fileName, width, height))
        return nullptr;

    // The image ID sits between the header and the pixels.
    std::uint8_t skip[255];
    if (idLength && !file.ReadExact(skip, idLength))
        return nullptr;
    const std::uint64_t rowBytes = std::uint64_t(width) * 4;
    if (file.Remaining() < rowBytes * std::uint64_t(height))
        return nullptr;

    std::unique_ptr<Image> image(new Image(width, height));
    const bool topDown = (descriptor & kTopOrigin) != 0;
    const bool rightToLeft = (descriptor & kRightOrigin) != 0;
    for (int i = 0; i < height; ++i) {
        const int row = topDown ? i : height - 1 - i;
        // Bytes blue, green, red, alpha are the pixel's 0xAARRGGBB value in memory order.
        std::uint32_t* dst = image->GetBits() + std::size_t(row) * width;
        if (!file.ReadExact(dst, std::size_t(rowBytes)))
            return nullptr;
        // A row stored from the right arrives reversed.
        if (rightToLeft)
            std::reverse(dst, dst + width);
    }
    return image.release();
}

}  // namespace ImageLib
