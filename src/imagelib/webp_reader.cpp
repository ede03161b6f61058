// WebP through libwebp, the whole file decoded from memory.
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <webp/decode.h>

#include <memory>
#include <vector>

namespace ImageLib {

Image* ReadWebpImage(const std::string& fileName)
{
    std::vector<std::uint8_t> data;
    {
        FileReader file(fileName.c_str());
        if (!file.IsOpen())
            return nullptr;
        data.resize(file.Remaining());
        if (data.empty() || !file.ReadExact(data.data(), data.size()))
            return nullptr;
    }
    int width = 0, height = 0;
    if (!WebPGetInfo(data.data(), data.size(), &width, &height))
        return nullptr;
    if (!ImageSizeValid(fileName, width, height))
        return nullptr;

    // Blue, green, red, alpha bytes are the pixels' 0xAARRGGBB values.
    std::unique_ptr<Image> image(new Image(width, height));
    const std::size_t stride = std::size_t(width) * 4;
    auto* out = reinterpret_cast<std::uint8_t*>(image->GetBits());
    if (!WebPDecodeBGRAInto(data.data(), data.size(), out, stride * std::size_t(height), int(stride)))
        return nullptr;
    return image.release();
}

}  // namespace ImageLib
