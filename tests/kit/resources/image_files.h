#pragma once
// Fixture files of the resource tests: PNG pictures whose pixels tell their position, and text
// files, written into folders made on the way.
#include "imagelib/image_lib.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace resource_test {

// The pixel a fixture picture holds at (x, y): opaque, red = x, green = y, blue = the tag.
inline std::uint32_t pixel_at(int x, int y, int tag = 0)
{
    return 0xFF000000u | (std::uint32_t(x & 0xFF) << 16) | (std::uint32_t(y & 0xFF) << 8) | std::uint32_t(tag & 0xFF);
}

inline void make_folder_of(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

// A width x height picture of pixel_at with the tag, or of one value when `fill` is given.
inline void save_png(const std::string& path, int width, int height, int tag = 0, const std::uint32_t* fill = nullptr)
{
    make_folder_of(path);
    ImageLib::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.GetBits()[y * width + x] = fill ? *fill : pixel_at(x, y, tag);
    if (!ImageLib::SavePngFile(path, image))
        throw std::runtime_error("cannot write " + path);
}

inline void save_text(const std::string& path, const std::string& text)
{
    make_folder_of(path);
    test_support::write_file(path, text);
}

}  // namespace resource_test
