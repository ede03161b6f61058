// JPEG through libjpeg: grey and colour pictures are read opaque; pictures are written as RGB.
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

// libjpeg's headers use FILE and size_t without declaring them: <cstdio> comes first.
#include <jerror.h>
#include <jpeglib.h>

namespace ImageLib {
namespace {

constexpr std::size_t kChunk = 4096;

// Pixels one byte of arithmetic-coded data can carry. The coder spends as little as 1/32768
// bit on a decision at its most skewed probability; a scan needs at least one decision per
// block, and a block of a component sampled at a quarter of the largest factor each way
// covers 32 x 32 pixels. (A flat 1500 x 1500 picture fits in 125 bytes.) So the file's length
// bounds nothing short of the size limit for such files; Huffman coding spends at least a bit
// per block and stays within the common bound.
constexpr std::uint64_t kMaxPixelsPerArithmeticByte = 8 * 32768 * 32 * 32;

// Error manager whose error exit returns to the reader or writer instead of exiting.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Data source reading the file through the image file functions.
struct FileSource {
    jpeg_source_mgr pub;
    FileReader* file;
    bool startOfFile;
    JOCTET buffer[kChunk];
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<FileSource*>(cinfo->src)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    std::size_t n = src->file->Read(src->buffer, kChunk);
    if (n == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A fake end-of-image marker ends the picture where the data stops.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > long(src->bytes_in_buffer)) {
        count -= long(src->bytes_in_buffer);
        (*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= std::size_t(count);
}

void TermSource(j_decompress_ptr) {}

// State a long jump may leave behind, made before setjmp (see png_file.cpp).
struct JpegReadState {
    ErrorManager errors;
    jpeg_decompress_struct cinfo;
    bool created = false;
    FileSource source;
    std::unique_ptr<Image> image;
    std::vector<JSAMPROW> rows;
    ~JpegReadState()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

struct JpegWriteState {
    ErrorManager errors;
    jpeg_compress_struct cinfo;
    bool created = false;
    FILE* file = nullptr;
    std::vector<JSAMPLE> line;
    ~JpegWriteState()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        if (file)
            std::fclose(file);
    }
};

}  // namespace

Image* ReadJpegImage(const std::string& fileName)
{
    FileReader file(fileName.c_str());
    if (!file.IsOpen())
        return nullptr;
    const std::uint64_t fileBytes = file.Remaining();

    const auto s = std::make_unique<JpegReadState>();
    s->cinfo.err = jpeg_std_error(&s->errors.pub);
    s->errors.pub.error_exit = ErrorExit;
    if (setjmp(s->errors.jump))
        return nullptr;

    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->source.pub.init_source = InitSource;
    s->source.pub.fill_input_buffer = FillInputBuffer;
    s->source.pub.skip_input_data = SkipInputData;
    s->source.pub.resync_to_restart = jpeg_resync_to_restart;
    s->source.pub.term_source = TermSource;
    s->source.pub.bytes_in_buffer = 0;
    s->source.pub.next_input_byte = nullptr;
    s->source.file = &file;
    s->cinfo.src = &s->source.pub;

    jpeg_read_header(&s->cinfo, TRUE);
    // Four-component (CMYK, YCCK) pictures are refused rather than misread as RGB.
    if (s->cinfo.out_color_space != JCS_GRAYSCALE && s->cinfo.out_color_space != JCS_RGB)
        return nullptr;
    const std::uint64_t perByte = s->cinfo.arith_code ? kMaxPixelsPerArithmeticByte : kMaxPixelsPerFileByte;
    if (!ImageSizeFits(fileName, s->cinfo.image_width, s->cinfo.image_height, fileBytes, perByte))
        return nullptr;
    // Decoded straight into the image's 0xAARRGGBB words (grey replicated, alpha 255), several
    // rows per call.
    s->cinfo.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&s->cinfo);
    if (s->cinfo.output_components != 4)
        return nullptr;

    const int width = int(s->cinfo.output_width);
    const int height = int(s->cinfo.output_height);
    s->image.reset(new Image(width, height));
    s->rows.resize(std::size_t(height));
    for (int y = 0; y < height; ++y)
        s->rows[std::size_t(y)] = reinterpret_cast<JSAMPROW>(s->image->GetBits() + std::size_t(y) * width);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        const JDIMENSION next = s->cinfo.output_scanline;
        jpeg_read_scanlines(&s->cinfo, s->rows.data() + next, s->cinfo.output_height - next);
    }
    jpeg_finish_decompress(&s->cinfo);
    return s->image.release();
}

bool SaveJpegFile(const std::string& fileName, const Image& image, int quality)
{
    if (!image.GetBits() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    const auto s = std::make_unique<JpegWriteState>();
    s->file = CreatePictureFile(fileName);
    if (!s->file)
        return false;
    s->cinfo.err = jpeg_std_error(&s->errors.pub);
    s->errors.pub.error_exit = ErrorExit;
    if (setjmp(s->errors.jump))
        return false;

    jpeg_create_compress(&s->cinfo);
    s->created = true;
    s->cinfo.image_width = JDIMENSION(image.GetWidth());
    s->cinfo.image_height = JDIMENSION(image.GetHeight());
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, quality, TRUE);
    jpeg_stdio_dest(&s->cinfo, s->file);
    jpeg_start_compress(&s->cinfo, TRUE);

    const int width = image.GetWidth();
    s->line.resize(std::size_t(width) * 3);
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        const std::uint32_t* in = image.GetBits() + std::size_t(s->cinfo.next_scanline) * width;
        JSAMPLE* out = s->line.data();
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = JSAMPLE(in[x] >> 16);
            out[1] = JSAMPLE(in[x] >> 8);
            out[2] = JSAMPLE(in[x]);
        }
        JSAMPROW row = s->line.data();
        jpeg_write_scanlines(&s->cinfo, &row, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    s->created = false;
    const bool closed = std::fclose(s->file) == 0;
    s->file = nullptr;
    return closed;
}

}  // namespace ImageLib
