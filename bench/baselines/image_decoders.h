#pragma once
// The image benchmarks' baselines: the decoding libraries' own readers, each filling a fresh
// buffer of BGRA rows (0xAARRGGBB words in memory) as the loaders return fresh pixels.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// libjpeg's headers use FILE and size_t without declaring them: <cstdio> comes first.
#include <jpeglib.h>

namespace baseline {

// libpng's own simplified reader decoding the file into BGRA rows of a fresh buffer (as a loader
// returns fresh pixels).
inline void decode_png_to_bgra(const std::string& path, std::unique_ptr<std::uint8_t[]>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return;
    image.format = PNG_FORMAT_BGRA;
    pixels.reset(new std::uint8_t[PNG_IMAGE_SIZE(image)]);
    png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr);
}

// libjpeg-turbo decoding the file straight into BGRA rows of a fresh buffer (as a loader returns
// fresh pixels), several rows per call.
inline void decode_jpeg_to_bgra(const std::string& path, std::unique_ptr<std::uint8_t[]>& pixels)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const std::size_t pitch = std::size_t(cinfo.output_width) * 4;
    pixels.reset(new std::uint8_t[pitch * cinfo.output_height]);
    std::vector<JSAMPROW> rows(cinfo.output_height);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels.get() + y * pitch;
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
}

}  // namespace baseline
