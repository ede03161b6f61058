// MemoryImage's derived buffers: premultiplied native pixels and run-length tables.
#include "kit/graphics/detail/pixel_buffer.h"
#include "kit/graphics/memory_image.h"

#include <algorithm>

namespace Kit {

namespace {

// Each pixel gets the count of pixels from itself to the end of its run of one class, capped at
// 255; an image one pixel wide has every count 1.
template <class ClassOf>
void encode_runs(unsigned char* out, int width, int height, ClassOf class_of)
{
    // One count per pixel, row after row, in the same order as the bits.
    const std::size_t n = checked_buffer_count(width, height, 0, 1);
    if (width == 1) {
        std::fill(out, out + n, static_cast<unsigned char>(1));
        return;
    }
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        int run = 0;
        // -1 matches no class, so each row's last pixel starts a run of 1 and no run carries over
        // into the next row.
        int next_class = -1;
        // Walking each row right to left lets a pixel extend its right neighbour's count: classes
        // A A B give counts 2 1 1.
        for (int x = width - 1; x >= 0; --x) {
            const int c = class_of(row + x);
            run = c == next_class ? run + 1 : 1;
            next_class = c;
            // The run keeps growing past 255 and only the stored count is capped: in a run of 300,
            // the first 46 pixels store 255.
            out[row + x] = static_cast<unsigned char>(std::min(run, 255));
        }
    }
}

int alpha_class(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    // 0 is fully transparent, 1 is opaque and 2 is anything in between.
    return alpha == 0 ? 0 : alpha == 255 ? 1 : 2;
}

std::uint32_t premultiply_channel(std::uint32_t c, std::uint32_t a, int bits, int shift, std::uint32_t mask)
{
    // Multiplying by a+1 and shifting by 8 approximates c*a/255: with c=255, a=255 gives 255, a=0
    // gives 0 and a=128 gives 128.
    const std::uint32_t p = (c * (a + 1)) >> 8;
    // Keeps only the top bits of the 8-bit value; a 5-bit channel drops 3 bits, so 255 becomes 31.
    const int drop = 8 - std::clamp(bits, 0, 8);
    const std::uint32_t kept = p >> drop;
    // A shift outside 0..31 would be undefined, so such a channel contributes nothing.
    const std::uint32_t placed = shift >= 0 && shift < 32 ? kept << shift : 0;
    return placed & mask;
}

}  // namespace

std::uint32_t* MemoryImage::GetNativeAlphaData(const NativeDisplay& d)
{
    // The cache ignores the display: a later call with another format gets the first result.
    if (mNativeAlphaData)
        return mNativeAlphaData;
    CommitBits();
    const bool indexed = mColorTable && mColorIndices;
    const std::uint32_t* values = indexed ? mColorTable : GetBits();
    const std::size_t count = indexed ? 256 : checked_buffer_count(mWidth, mHeight);
    // Sized at least 1, so an empty image still gets a non-null buffer that counts as built.
    std::uint32_t* out = new std::uint32_t[std::max<std::size_t>(count, 1)];
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t v = values[i];
        const std::uint32_t a = v >> 24;
        out[i] = (a << 24) | premultiply_channel((v >> 16) & 0xFF, a, d.mRedBits, d.mRedShift, d.mRedMask) |
                 premultiply_channel((v >> 8) & 0xFF, a, d.mGreenBits, d.mGreenShift, d.mGreenMask) |
                 premultiply_channel(v & 0xFF, a, d.mBlueBits, d.mBlueShift, d.mBlueMask);
    }
    mNativeAlphaData = out;
    return mNativeAlphaData;
}

unsigned char* MemoryImage::GetRLAlphaData()
{
    CommitBits();
    if (mRLAlphaData)
        return mRLAlphaData;
    const std::size_t n = checked_buffer_count(mWidth, mHeight, 0, 1);
    unsigned char* out = new unsigned char[std::max<std::size_t>(n, 1)];
    if (mColorTable && mColorIndices) {
        const std::uint32_t* table = mColorTable;
        const unsigned char* indices = mColorIndices;
        encode_runs(out, mWidth, mHeight, [&](std::size_t i) { return alpha_class(table[indices[i]]); });
    } else {
        // Reads the native data when it is already built; its top byte holds the pixel's alpha.
        const std::uint32_t* values = mNativeAlphaData ? mNativeAlphaData : GetBits();
        encode_runs(out, mWidth, mHeight, [&](std::size_t i) { return alpha_class(values[i]); });
    }
    mRLAlphaData = out;
    return mRLAlphaData;
}

unsigned char* MemoryImage::GetRLNativeData(const NativeDisplay& display)
{
    if (mRLNativeData)
        return mRLNativeData;
    const std::uint32_t* native = GetNativeAlphaData(display);
    const std::size_t n = checked_buffer_count(mWidth, mHeight, 0, 1);
    unsigned char* out = new unsigned char[std::max<std::size_t>(n, 1)];
    const unsigned char* indices = mColorTable ? mColorIndices : nullptr;
    encode_runs(out, mWidth, mHeight, [&](std::size_t i) {
        const std::uint32_t v = indices ? native[indices[i]] : native[i];
        // Alpha plays no part here: a transparent pixel premultiplies to zero colour and joins the
        // same run as black.
        return (v & 0xFFFFFF) != 0 ? 1 : 0;
    });
    mRLNativeData = out;
    return mRLNativeData;
}

}  // namespace Kit
