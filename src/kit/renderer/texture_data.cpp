/*
 * Lays out a MemoryImage as a row-major grid of device textures, picks each texture's size and
 * pixel format from the device limits, converts and uploads the pixels, and maps image pixels back
 * to piece coordinates. FillTextureLimits fills the single process-wide TextureLimits record,
 * which GetBestTextureDimensions and create_direct3d_textures read, so its values govern every
 * later layout. create_direct3d_textures picks a format and redoes the grid through
 * ComputePieceGrid only when size, format or flags changed. It then creates textures for a new
 * grid and uploads every piece through UploadPiece and convert_rows. GetPieceUV and ReadPixel find
 * a pixel's piece from the regular piece size.
 */
#include "kit/renderer/texture_data.h"

#include "d3d/d3d.h"
#include "d3d/device.h"
#include "d3d/surface.h"
#include "g/pixels/pel_fmt.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/renderer/detail/d3d_states.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Kit {

namespace {

using d3d_states::is_power_of_two;

int next_power_of_two(int v)
{
    // The smallest power of two not below v; any v of 1 or less gives 1.
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

const std::array<int, 2048>& good_size_table()
{
    // Built once, on first use. For each size i, p is the smallest power of two not below i. If
    // padding i up to p wastes at most 64 texels, p is taken. Otherwise the table holds the
    // largest smaller power of two whose remainder i % entry is under 64 or is itself a power of
    // two. So 200 gives 256, 300 gives 256 (remainder 44), and 700 gives 128 (512 and 256 both
    // leave 188, while 128 leaves 60).
    static const std::array<int, 2048> table = [] {
        std::array<int, 2048> t{};
        int p = 1;
        for (int i = 0; i < 2048; ++i) {
            if (i > p)
                p <<= 1;
            if (p - i <= 64) {
                t[i] = p;
                continue;
            }
            int entry = p / 2;
            while (entry > 1 && !(i % entry < 64 || is_power_of_two(i % entry)))
                entry /= 2;
            t[i] = entry;
        }
        return t;
    }();
    return table;
}

// Texel encoders of the three piece formats; the top bits of each channel are kept.
struct ToA8R8G8B8 {
    using Texel = std::uint32_t;
    static Texel encode(std::uint32_t argb) { return argb; }
};
struct ToA4R4G4B4 {
    using Texel = std::uint16_t;
    // Keeps the top four bits of each byte: 0xFF8040C0 becomes 0xF84C.
    static Texel encode(std::uint32_t argb)
    {
        return static_cast<Texel>(((argb >> 28) << 12) | (((argb >> 20) & 0xF) << 8) | (((argb >> 12) & 0xF) << 4) |
                                  ((argb >> 4) & 0xF));
    }
};
struct ToR5G6B5 {
    using Texel = std::uint16_t;
    // Alpha is dropped; red and blue keep five bits and green six: 0x00FF8000 becomes 0xFC00.
    static Texel encode(std::uint32_t argb)
    {
        return static_cast<Texel>((((argb >> 19) & 0x1F) << 11) | (((argb >> 10) & 0x3F) << 5) | ((argb >> 3) & 0x1F));
    }
};

// Converts width x height pixels from (x, y) of the image into rows of `pitch` bytes; a
// palletized image is read through its colour table.
template <typename Encoder>
void convert_rows(MemoryImage* image, int x, int y, int width, int height, std::uint8_t* dest, int pitch,
                  bool repeatColumn)
{
    using Texel = typename Encoder::Texel;
    // Indices are read only when the image has a table and indices but no direct bits. Otherwise
    // GetBits is used, and when that is null the destination rows are left unwritten.
    const bool indexed = image->mColorTable && image->mColorIndices && !image->mBits;
    const std::uint32_t* bits = indexed ? nullptr : image->GetBits();
    if (!indexed && !bits)
        return;
    const std::size_t stride = static_cast<std::size_t>(image->GetWidth());
    for (int row = 0; row < height; ++row) {
        // pitch counts bytes and may exceed width texels, so each row starts from the byte
        // pointer.
        Texel* out = reinterpret_cast<Texel*>(dest + static_cast<std::ptrdiff_t>(row) * pitch);
        const std::size_t at = (static_cast<std::size_t>(y) + row) * stride + static_cast<std::size_t>(x);
        for (int col = 0; col < width; ++col) {
            const std::uint32_t argb = indexed ? image->mColorTable[image->mColorIndices[at + col]] : bits[at + col];
            out[col] = Encoder::encode(argb);
        }
        // Writes one texel past width; UploadPiece asks for this only when the piece is wider than
        // the copied part, so that texel is inside the row.
        if (repeatColumn)
            out[width] = out[width - 1];
    }
}

}  // namespace

TextureLimits& GetTextureLimits()
{
    static TextureLimits limits;
    return limits;
}

void FillTextureLimits(const D3DCAPS9& caps)
{
    TextureLimits& limits = GetTextureLimits();
    // Caps that give no maximum width fall back to fixed 64 x 64 textures with aspect ratio 1.
    if (caps.MaxTextureWidth == 0) {
        limits.mMinTextureWidth = limits.mMinTextureHeight = 64;
        limits.mMaxTextureWidth = limits.mMaxTextureHeight = 64;
        limits.mMaxTextureAspectRatio = 1;
    } else {
        limits.mMinTextureWidth = limits.mMinTextureHeight = 2;
        // Sizes are capped at 2048, the range good_size_table covers; an aspect ratio of 0 counts
        // as unlimited (65536).
        limits.mMaxTextureWidth = static_cast<int>(std::min<DWORD>(caps.MaxTextureWidth, 2048));
        limits.mMaxTextureHeight = static_cast<int>(std::min<DWORD>(caps.MaxTextureHeight, 2048));
        limits.mMaxTextureAspectRatio = caps.MaxTextureAspectRatio ? static_cast<int>(caps.MaxTextureAspectRatio)
                                                                   : 65536;
    }
    // Either cap bit sends every layout down the power-of-two path.
    limits.mPow2 = (caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) != 0;
    limits.mLinearFilter = false;
    // All three piece formats are marked supported whatever the caps report.
    limits.mSupportedFormats = PixelFormat_A8R8G8B8 | PixelFormat_A4R4G4B4 | PixelFormat_R5G6B5;
}

// Sizes outside 0..2047 are clamped first, so anything from 2048 up gives table[2047], which is
// 2048.
int GoodTextureSize(int size) { return good_size_table()[static_cast<std::size_t>(std::clamp(size, 0, 2047))]; }

void GetBestTextureDimensions(int& width, int& height, bool isEdge, bool usePow2, int textureFlags)
{
    // The 64-piece flag overrides everything, the device limits included.
    if (textureFlags & TextureFlag64Pieces) {
        width = height = 64;
        return;
    }
    const TextureLimits& limits = GetTextureLimits();
    if (usePow2) {
        // A size at or above the maximum takes the maximum. Edge pieces and the power-of-two flag
        // take the next power of two (44 gives 64), and other sizes take the table's value.
        auto fit = [&](int size, int maximum) {
            if (size >= maximum)
                return maximum;
            if (isEdge || (textureFlags & TextureFlagPow2Pieces))
                return next_power_of_two(size);
            return GoodTextureSize(size);
        };
        width = fit(width, limits.mMaxTextureWidth);
        height = fit(height, limits.mMaxTextureHeight);
    }
    width = std::min(std::max(width, limits.mMinTextureWidth), limits.mMaxTextureWidth);
    height = std::min(std::max(height, limits.mMinTextureHeight), limits.mMaxTextureHeight);
    // The ratio is held in 64 bits so that aspect * side cannot overflow at 65536. The shorter
    // side doubles until the ratio fits: 512 x 32 with aspect 8 doubles the height once, to 64.
    const long long aspect = limits.mMaxTextureAspectRatio;
    if (width > height) {
        while (width > aspect * height)
            height <<= 1;
    } else if (height > width) {
        while (height > aspect * width)
            width <<= 1;
    }
}

int ChooseTexturePixelFormat(bool hasTransparent, bool hasTranslucent, int textureFlags, int supportedFormats)
{
    int format = PixelFormat_A8R8G8B8;
    // Only an image with neither transparent nor translucent pixels may lose its alpha to R5G6B5.
    if (!hasTransparent && !hasTranslucent && (supportedFormats & PixelFormat_R5G6B5) &&
        !(textureFlags & TextureFlagNo565))
        format = PixelFormat_R5G6B5;
    if (format == PixelFormat_A8R8G8B8) {
        const bool allows4444 = supportedFormats & PixelFormat_A4R4G4B4;
        const bool allows8888 = supportedFormats & PixelFormat_A8R8G8B8;
        // With the prefer flag, A4R4G4B4 is taken when it is supported or when A8R8G8B8 is not;
        // without the flag, only when A8R8G8B8 is not supported.
        if ((textureFlags & TextureFlagPrefer4444) ? (allows4444 || !allows8888) : !allows8888)
            format = PixelFormat_A4R4G4B4;
    }
    return format;
}

D3DFORMAT D3DFormatOf(int pixelFormat)
{
    switch (pixelFormat) {
    case PixelFormat_A8R8G8B8:
        return D3DFMT_A8R8G8B8;
    case PixelFormat_A4R4G4B4:
        return D3DFMT_A4R4G4B4;
    case PixelFormat_R5G6B5:
        return D3DFMT_R5G6B5;
    default:
        return D3DFMT_UNKNOWN;
    }
}

// A8R8G8B8 takes four bytes, any other nonzero format two, and PixelFormat_None zero.
int BytesPerPixelOf(int pixelFormat) { return pixelFormat == PixelFormat_A8R8G8B8 ? 4 : pixelFormat ? 2 : 0; }

TextureData::~TextureData() { ReleaseTextures(); }

void TextureData::ReleaseTextures()
{
    // Each texture is released before the pieces are cleared, and the byte count kept for them
    // goes back to zero.
    for (TexturePiece& piece : mPieces)
        if (piece.mTexture)
            piece.mTexture->Release();
    mPieces.clear();
    mTexMemSize = 0;
}

void TextureData::ComputePieceGrid(int width, int height)
{
    const bool pow2 = GetTextureLimits().mPow2;
    mPieceWidth = width;
    mPieceHeight = height;
    // The regular piece size comes from the whole image: 300 wide on a power-of-two device gives
    // 256.
    GetBestTextureDimensions(mPieceWidth, mPieceHeight, false, pow2, mTextureFlags);

    int rightWidth = mPieceWidth, rightHeight = mPieceHeight;
    // A leftover right strip gets its own edge-fitted size: 300 % 256 = 44, raised to 64. An image
    // narrower than one piece (200 in 256) counts wholly as the strip, so column 0 is itself the
    // edge piece.
    if (width % mPieceWidth > 0) {
        rightWidth = width % mPieceWidth;
        GetBestTextureDimensions(rightWidth, rightHeight, true, pow2, mTextureFlags);
    }
    int bottomWidth = mPieceWidth, bottomHeight = mPieceHeight;
    if (height % mPieceHeight > 0) {
        bottomHeight = height % mPieceHeight;
        GetBestTextureDimensions(bottomWidth, bottomHeight, true, pow2, mTextureFlags);
    }
    int cornerWidth = rightWidth, cornerHeight = bottomHeight;
    // The corner is refit from the right strip's width and the bottom strip's height.
    GetBestTextureDimensions(cornerWidth, cornerHeight, true, pow2, mTextureFlags);

    mColumns = (width + mPieceWidth - 1) / mPieceWidth;
    mRows = (height + mPieceHeight - 1) / mPieceHeight;
    ReleaseTextures();
    // Every entry starts regular; the last column, then the last row, then the last entry
    // overwrite theirs, so the bottom-right piece ends as the corner.
    mPieces.assign(static_cast<std::size_t>(mColumns) * mRows, TexturePiece{nullptr, mPieceWidth, mPieceHeight});
    for (int row = 0; row < mRows; ++row)
        Piece(mColumns - 1, row) = TexturePiece{nullptr, rightWidth, rightHeight};
    for (int col = 0; col < mColumns; ++col)
        Piece(col, mRows - 1) = TexturePiece{nullptr, bottomWidth, bottomHeight};
    if (!mPieces.empty())
        mPieces.back() = TexturePiece{nullptr, cornerWidth, cornerHeight};
    // Image edges in regular-piece units: 300 / 256 = 1.171875. A value of 1 or less means one
    // texture holds the whole image.
    mMaxTotalU = static_cast<float>(width) / static_cast<float>(mPieceWidth);
    mMaxTotalV = static_cast<float>(height) / static_cast<float>(mPieceHeight);
}

void TextureData::create_direct3d_textures(MemoryImage* image, velto::g::d3d::Device* device, IDirect3D9*)
{
    image->DeleteSWBuffers();
    // Flags scanned before a change was committed would give a translucent image an opaque format.
    image->CommitBits();
    const int format = ChooseTexturePixelFormat(image->mHasTransparent, image->mHasTranslucent, image->mTextureFlags,
                                                GetTextureLimits().mSupportedFormats);

    bool create = false;
    // A change of size, format or flags, or a first call with no pieces, discards the old
    // textures; otherwise the existing ones are uploaded again.
    if (mWidth != image->GetWidth() || mHeight != image->GetHeight() || mPixelFormat != format ||
        mTextureFlags != image->mTextureFlags || mPieces.empty()) {
        ReleaseTextures();
        mPixelFormat = format;
        mTextureFlags = image->mTextureFlags;
        ComputePieceGrid(image->GetWidth(), image->GetHeight());
        create = true;
    }

    for (int row = 0, py = 0; row < mRows; ++row, py += mPieceHeight) {
        // px and py step by the regular piece size, which every piece before the last column and
        // row has.
        for (int col = 0, px = 0; col < mColumns; ++col, px += mPieceWidth) {
            TexturePiece& piece = Piece(col, row);
            if (create) {
                // Stage 0 is unbound before each creation whenever anything is bound there.
                if (device->get_texture(0))
                    device->set_texture(0, nullptr);
                piece.mTexture = device->create_direct3d_texture(static_cast<UINT>(piece.mWidth),
                                                                 static_cast<UINT>(piece.mHeight), D3DFormatOf(format),
                                                                 1, 0, D3DPOOL_MANAGED);
                // On failure the format becomes None and the remaining pieces stay without
                // textures; the next call sees a format mismatch and lays out and creates again.
                if (!piece.mTexture) {
                    mPixelFormat = PixelFormat_None;
                    return;
                }
                // Adds each created texture's bytes: a 256 x 256 A8R8G8B8 piece adds 262144.
                mTexMemSize += static_cast<std::int64_t>(piece.mWidth) * piece.mHeight * BytesPerPixelOf(format);
            }
            // Every piece is uploaded on every call, whether it is new or not.
            UploadPiece(piece.mTexture, image, px, py, piece.mWidth, piece.mHeight, format);
        }
    }
    mWidth = image->GetWidth();
    mHeight = image->GetHeight();
    mBitsVersion = image->mBitsVersion;
    mPixelFormat = format;
}

bool TextureData::UploadPiece(IDirect3DTexture9* texture, MemoryImage* image, int x, int y, int width, int height,
                              int pixelFormat)
{
    if (!texture)
        return false;
    D3DLOCKED_RECT locked{};
    // A failed lock returns false with nothing to unlock.
    if (CheckDXError(texture->LockRect(0, &locked, nullptr, 0), "Lock Texture"))
        return false;
    // The copy stops at the image's edge: the 64-wide right piece at x 256 of a 300-wide image
    // copies 44 columns, then repeats column 43 into column 44.
    const int copyWidth = std::min(image->GetWidth() - x, width);
    const int copyHeight = std::min(image->GetHeight() - y, height);
    if (copyWidth >= 1 && copyHeight >= 1) {
        auto* dest = static_cast<std::uint8_t*>(locked.pBits);
        const bool repeatColumn = copyWidth < width;
        switch (pixelFormat) {
        case PixelFormat_A8R8G8B8:
            convert_rows<ToA8R8G8B8>(image, x, y, copyWidth, copyHeight, dest, locked.Pitch, repeatColumn);
            break;
        case PixelFormat_A4R4G4B4:
            convert_rows<ToA4R4G4B4>(image, x, y, copyWidth, copyHeight, dest, locked.Pitch, repeatColumn);
            break;
        case PixelFormat_R5G6B5:
            convert_rows<ToR5G6B5>(image, x, y, copyWidth, copyHeight, dest, locked.Pitch, repeatColumn);
            break;
        default:
            break;
        }
        // Only the row just below the copied rows is filled, from the last copied row; texels
        // further out keep what they held.
        if (copyHeight < height)
            std::memcpy(dest + static_cast<std::ptrdiff_t>(copyHeight) * locked.Pitch,
                        dest + static_cast<std::ptrdiff_t>(copyHeight - 1) * locked.Pitch,
                        static_cast<std::size_t>(locked.Pitch));
    }
    // The upload succeeds only when the unlock succeeds.
    return !CheckDXError(texture->UnlockRect(0), "Texture Unlock");
}

IDirect3DTexture9* TextureData::GetPieceUV(int x, int y, int& width, int& height, float& u1, float& v1, float& u2,
                                           float& v2)
{
    // Dividing by the regular size finds the piece, since only the last column and row differ in
    // size and they start at regular multiples.
    const int col = x / mPieceWidth, row = y / mPieceHeight;
    if (col < 0 || row < 0 || col >= mColumns || row >= mRows)
        return nullptr;
    const TexturePiece& piece = Piece(col, row);
    const int px = x % mPieceWidth, py = y % mPieceHeight;
    // Width and height are cut at the piece texture's size, not the image's: at x 260 with width
    // 100 in a 64-wide right piece, px is 4, width becomes 60, u1 0.0625 and u2 1.
    width = std::min(piece.mWidth, px + width) - px;
    height = std::min(piece.mHeight, py + height) - py;
    const float pw = static_cast<float>(piece.mWidth), ph = static_cast<float>(piece.mHeight);
    u1 = static_cast<float>(px) / pw;
    v1 = static_cast<float>(py) / ph;
    u2 = static_cast<float>(px + width) / pw;
    v2 = static_cast<float>(py + height) / ph;
    return piece.mTexture;
}

bool TextureData::ReadPixel(int x, int y, std::uint32_t& argb)
{
    // A one-pixel request, made only to find the piece's texture.
    int width = 1, height = 1;
    float u1, v1, u2, v2;
    IDirect3DTexture9* texture = GetPieceUV(x, y, width, height, u1, v1, u2, v2);
    IDirect3DSurface9* level = nullptr;
    if (!texture || texture->GetSurfaceLevel(0, &level) < 0 || !level)
        return false;
    velto::g::d3d::Surface surface(level, nullptr);
    const int px = x % mPieceWidth, py = y % mPieceHeight;
    const int type = velto::g::d3d::d3d_pel_type(surface.d3d_format());
    const int bytes = velto::g::bytes_per_pixel(type);
    // A surface format with no known pixel size cannot be read.
    if (bytes == 0)
        return false;
    velto::g::Image::Lock lock;  // unlocks before the surface goes
    const velto::g::Rect rect{px, py, px + 1, py + 1};
    surface.lock(lock, &rect, velto::g::Image::lock_read);
    if (!lock.bits)
        return false;
    std::uint32_t value = 0;
    // Only the pixel's own bytes are copied in and the rest stay zero before conversion to
    // rgba8888.
    std::memcpy(&value, lock.bits, static_cast<std::size_t>(bytes));
    argb = velto::g::convert_pixel_value(value, type, velto::g::pel_type::rgba8888);
    return true;
}

}  // namespace Kit
