// PNG through libpng: every PNG kind is delivered as 8-bit blue, green, red, alpha.
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace ImageLib {
namespace {

// This is the libpng read callback: a short read raises png_error, which jumps back to the setjmp
// in ReadPngImage.
void ReadFromFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<FileReader*>(png_get_io_ptr(png));
    if (!file->ReadExact(data, length))
        png_error(png, "Read Error");
}

// Everything a libpng error may leave behind. It lives on the heap and is made before
// setjmp, so a long jump back neither skips its destructor nor loses its members.
struct PngReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;
    ~PngReadState()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// The destructor closes the file only if SavePngFile has not already done so, since SavePngFile
// nulls the members it releases itself.
struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    std::vector<png_bytep> rows;
    ~PngWriteState()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

}  // namespace

Image* ReadPngImage(const std::string& fileName)
{
    FileReader file(fileName.c_str());
    if (!file.IsOpen())
        return nullptr;
    // The size is taken before libpng reads anything, so ImageSizeFits weighs the dimensions
    // against the whole file.
    const std::uint64_t fileBytes = file.Remaining();

    const auto s = std::make_unique<PngReadState>();
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Early returns leave all cleanup to the PngReadState destructor.
    if (!s->png)
        return nullptr;
    s->info = png_create_info_struct(s->png);
    if (!s->info)
        return nullptr;
    if (setjmp(png_jmpbuf(s->png)))
        return nullptr;

    png_set_read_fn(s->png, &file, ReadFromFile);
    png_read_info(s->png, s->info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    // The size is checked before any pixel memory is allocated.
    if (!ImageSizeFits(fileName, width, height, fileBytes))
        return nullptr;

    // These transforms bring every colour type to four 8-bit channels. A 16-bit grey-and-alpha PNG
    // is stripped to 8 bits and expanded to RGB, and a palette with tRNS becomes RGB with alpha.
    // png_set_filler adds an opaque alpha byte only where none exists.
    if (bitDepth == 16)
        png_set_strip_16(s->png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s->png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(s->png);
    if (png_get_valid(s->png, s->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(s->png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s->png);
    png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(s->png);
    // This lets png_read_image run every interlace pass into the full rows.
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    // Row bytes are recomputed after png_read_update_info, and any result that is not exactly four
    // bytes per pixel is refused.
    if (png_get_rowbytes(s->png, s->info) != png_size_t(width) * 4)
        return nullptr;

    s->image.reset(new Image(int(width), int(height)));
    s->rows.resize(height);
    // The row pointers aim into the image's own bits, so decoding writes in place with no copy.
    for (png_uint_32 y = 0; y < height; ++y)
        s->rows[y] = reinterpret_cast<png_bytep>(s->image->GetBits() + std::size_t(y) * width);
    png_read_image(s->png, s->rows.data());
    png_read_end(s->png, nullptr);
    return s->image.release();
}

bool SavePngFile(const std::string& fileName, const Image& image)
{
    // An image with no bits or no area is refused before any file is created.
    if (!image.GetBits() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    const auto s = std::make_unique<PngWriteState>();
    s->file = CreatePictureFile(fileName);
    if (!s->file)
        return false;
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!s->png)
        return false;
    s->info = png_create_info_struct(s->png);
    if (!s->info)
        return false;
    if (setjmp(png_jmpbuf(s->png)))
        return false;

    png_init_io(s->png, s->file);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(s->png, s->info, &significant);
    // The output is always written as 8-bit non-interlaced RGBA.
    png_set_IHDR(s->png, s->info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s->png, s->info);
    // Pixels 0xAARRGGBB lie in memory as blue, green, red, alpha.
    png_set_bgr(s->png);
    s->rows.resize(std::size_t(image.GetHeight()));
    // png_write_image takes non-const row pointers, hence the const_cast.
    for (int y = 0; y < image.GetHeight(); ++y)
        s->rows[std::size_t(y)] = reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(image.GetBits()) +
                                                              std::size_t(y) * image.GetWidth());
    png_write_image(s->png, s->rows.data());
    png_write_end(s->png, nullptr);
    // The struct is destroyed and the file closed here, not by the destructor, so that the result
    // of fclose decides the return value; fclose also flushes buffered data. The members are
    // nulled so the destructor does nothing more.
    png_destroy_write_struct(&s->png, &s->info);
    s->png = nullptr;
    const bool closed = std::fclose(s->file) == 0;
    s->file = nullptr;
    return closed;
}

}  // namespace ImageLib
