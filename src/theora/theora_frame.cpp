/*
 * Converts decoded 4:2:0 Theora planes into the byte layout of an output mode, and owns the pixel
 * buffer of one queued frame. theora_convert picks one template instance per mode: convert_colour
 * computes RGB from the shared integer tables, and convert_plain copies luma and chroma bytes as
 * they are. A TheoraVideoFrame sizes its buffer from the clip's mode, stride and height when it is
 * made, so a mode change needs new frames. convert() fills the buffer and then sets ready; reset()
 * clears ready and in-use so the queue can reuse the frame.
 */
#include "theora/theora_frame.h"

#include "theora/theora_video_clip.h"

#include <algorithm>
#include <cstring>

namespace {

// Each entry is the byte's distance from its offset (16 for luma, 128 for chroma) times a fixed
// factor. The sums of these entries are shifted right by 13 bits in clamp_shifted.
TheoraConversionTables build_tables()
{
    TheoraConversionTables t{};
    for (int i = 0; i < 256; ++i) {
        t.luma[i] = static_cast<std::int32_t>((i - 16) * 9535.988);
        t.cr_to_red[i] = static_cast<std::int32_t>((i - 128) * 13074.932);
        t.cb_to_green[i] = static_cast<std::int32_t>((i - 128) * 3203.572);
        t.cr_to_green[i] = static_cast<std::int32_t>((i - 128) * 6660.596);
        t.cb_to_blue[i] = static_cast<std::int32_t>((i - 128) * 16531.956);
    }
    return t;
}

// Shifts a table sum right by 13 bits and clamps it to 0..255. For example, -500 gives 0 (its
// shift is -1), and 2,200,000 shifts to 268 and clamps to 255.
inline unsigned char clamp_shifted(int value) { return static_cast<unsigned char>(std::clamp(value >> 13, 0, 255)); }

// The luma of one picture row from its first column, and the chroma rows that serve it.
struct PictureRow {
    // Chroma has half the rows, hence y / 2. The chroma pointers are not offset by x0, because
    // callers index them with the absolute column px / 2. Luma already starts at x0 and is indexed
    // by col.
    PictureRow(const th_ycbcr_buffer planes, int x0, int y)
        : luma(planes[0].data + static_cast<std::ptrdiff_t>(y) * planes[0].stride + x0),
          cb(planes[1].data + static_cast<std::ptrdiff_t>(y / 2) * planes[1].stride),
          cr(planes[2].data + static_cast<std::ptrdiff_t>(y / 2) * planes[2].stride)
    {}
    const unsigned char* luma;
    const unsigned char* cb;
    const unsigned char* cr;
};

// Colour layouts write red, green, blue; grey layouts luma in every listed place; YUV layouts
// luma, Cb, Cr.
template <int Bpp, int P0, int P1, int P2>
void convert_colour(const th_ycbcr_buffer planes, int x0, int y0, int width, int height, unsigned char* out, int stride)
{
    const TheoraConversionTables& t = theora_conversion_tables();
    for (int row = 0; row < height; ++row) {
        const PictureRow line(planes, x0, y0 + row);
        const unsigned char *luma = line.luma, *cb = line.cb, *cr = line.cr;
        // stride counts pixels, so each output row starts stride * Bpp bytes after the previous
        // one.
        unsigned char* pixel = out + static_cast<std::ptrdiff_t>(row) * stride * Bpp;
        int r = 0, g = 0, b = 0;
        for (int col = 0; col < width; ++col, pixel += Bpp) {
            const int px = x0 + col;
            // Chroma is fetched again at each even absolute column and at the first column, so an
            // odd x0 still reads the right sample for its first pixel. Each sample serves two
            // neighbouring pixels.
            if (col == 0 || (px & 1) == 0) {
                const int u = cb[px / 2], v = cr[px / 2];
                r = t.cr_to_red[v];
                g = t.cb_to_green[u] + t.cr_to_green[v];
                b = t.cb_to_blue[u];
            }
            const int l = t.luma[luma[col]];
            pixel[P0] = clamp_shifted(l + r);
            // Green subtracts both chroma terms, which were summed into g when the chroma was
            // fetched.
            pixel[P1] = clamp_shifted(l - g);
            pixel[P2] = clamp_shifted(l + b);
        }
    }
}

// Grey (Cb, Cr positions < 0 and luma repeated) and YUV layouts: bytes copied as they are.
template <int Bpp, int P0, int P1, int P2, bool Grey>
void convert_plain(const th_ycbcr_buffer planes, int x0, int y0, int width, int height, unsigned char* out, int stride)
{
    for (int row = 0; row < height; ++row) {
        const PictureRow line(planes, x0, y0 + row);
        const unsigned char *luma = line.luma, *cb = line.cb, *cr = line.cr;
        unsigned char* pixel = out + static_cast<std::ptrdiff_t>(row) * stride * Bpp;
        for (int col = 0; col < width; ++col, pixel += Bpp) {
            const int px = x0 + col;
            pixel[P0] = luma[col];
            // Negative positions drop out at compile time, so TH_GREY writes one byte per pixel.
            if constexpr (P1 >= 0)
                pixel[P1] = Grey ? luma[col] : cb[px / 2];
            if constexpr (P2 >= 0)
                pixel[P2] = Grey ? luma[col] : cr[px / 2];
        }
    }
}

}  // namespace

const TheoraConversionTables& theora_conversion_tables()
{
    // A function-local static is built on first use, and only once, even when several threads make
    // that first call.
    static const TheoraConversionTables tables = build_tables();
    return tables;
}

int theora_bytes_per_pixel(int mode)
{
    static const int bytes[14] = {0, 3, 4, 4, 3, 4, 4, 1, 3, 4, 4, 3, 4, 4};
    // The table is indexed by mode, so entry 0 is never returned; any mode outside 1..13 gives 0.
    return mode >= 1 && mode <= 13 ? bytes[mode] : 0;
}

void theora_convert(const th_ycbcr_buffer p, int x, int y, int w, int h, int mode, unsigned char* out, int stride)
{
    switch (mode) {
    case TH_RGB:
        convert_colour<3, 0, 1, 2>(p, x, y, w, h, out, stride);
        break;
    case TH_RGBX:
        convert_colour<4, 0, 1, 2>(p, x, y, w, h, out, stride);
        break;
    case TH_XRGB:
        convert_colour<4, 1, 2, 3>(p, x, y, w, h, out, stride);
        break;
    case TH_BGR:
        convert_colour<3, 2, 1, 0>(p, x, y, w, h, out, stride);
        break;
    case TH_BGRX:
        convert_colour<4, 2, 1, 0>(p, x, y, w, h, out, stride);
        break;
    case TH_XBGR:
        convert_colour<4, 3, 2, 1>(p, x, y, w, h, out, stride);
        break;
    case TH_GREY:
        convert_plain<1, 0, -1, -1, true>(p, x, y, w, h, out, stride);
        break;
    case TH_GREY3:
        convert_plain<3, 0, 1, 2, true>(p, x, y, w, h, out, stride);
        break;
    case TH_GREY3X:
        convert_plain<4, 0, 1, 2, true>(p, x, y, w, h, out, stride);
        break;
    case TH_XGREY3:
        convert_plain<4, 1, 2, 3, true>(p, x, y, w, h, out, stride);
        break;
    case TH_YUV:
        convert_plain<3, 0, 1, 2, false>(p, x, y, w, h, out, stride);
        break;
    case TH_YUVX:
        convert_plain<4, 0, 1, 2, false>(p, x, y, w, h, out, stride);
        break;
    case TH_XYUV:
        convert_plain<4, 1, 2, 3, false>(p, x, y, w, h, out, stride);
        break;
    // An unknown mode leaves the buffer as it was.
    default:
        break;
    }
}

TheoraVideoFrame::TheoraVideoFrame(TheoraVideoClip* clip) : clip_(clip)
{
    // An unknown mode still gets one byte per pixel. For example, TH_RGBX with stride 1024 and
    // height 720 gives 4 * 1024 * 720 = 2,949,120 bytes.
    size_ = std::max(theora_bytes_per_pixel(clip->get_output_mode()), 1) * clip->get_stride() * clip->get_height();
    buffer_ = new unsigned char[static_cast<std::size_t>(std::max(size_, 1))];
    // At least one byte is allocated, even for an empty size. The 255 fill is where the
    // never-written "x" bytes get their value.
    std::memset(buffer_, 255, static_cast<std::size_t>(std::max(size_, 1)));
}

TheoraVideoFrame::~TheoraVideoFrame() { delete[] buffer_; }

void TheoraVideoFrame::convert(const th_ycbcr_buffer planes)
{
    theora_convert(planes, clip_->get_picture_x(), clip_->get_picture_y(), clip_->get_width(), clip_->get_height(),
                   clip_->get_output_mode(), buffer_, clip_->get_stride());
    // ready_ is stored only after the pixels are written, so a thread that sees the frame ready
    // through is_ready also sees its pixels.
    ready_ = true;
}

void TheoraVideoFrame::reset()
{
    // A reset frame is free and not ready; request_empty_frame sets it in use again right after
    // this call.
    ready_ = false;
    in_use_ = false;
}
