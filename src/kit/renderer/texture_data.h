#pragma once
// How the renderer holds a MemoryImage on the device: a grid of textures (pieces) sized to what
// the device accepts, in the smallest pixel format that keeps the image's alpha, uploaded again
// whenever the image's bits version changes.
#include "kit/graphics/color.h"
#include "kit/graphics/matrix3.h"
#include "kit/graphics/rect.h"
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <vector>

namespace velto::g::d3d {
class Device;
}

namespace Kit {

class Graphics;
class MemoryImage;

// Pixel formats of piece textures; the supported-format mask uses the same bits.
enum TexturePixelFormat {
    PixelFormat_None = 0,
    PixelFormat_A8R8G8B8 = 1,
    PixelFormat_A4R4G4B4 = 2,
    PixelFormat_R5G6B5 = 4,
};

// MemoryImage::mTextureFlags.
enum TextureFlags {
    TextureFlagPow2Pieces = 0x1,  // pieces raised to the next power of two
    TextureFlag64Pieces = 0x2,    // every piece 64 x 64
    TextureFlagPrefer4444 = 0x4,  // A4R4G4B4 whenever allowed
    TextureFlagNo565 = 0x8,       // an opaque image never gets R5G6B5
};

// What the device accepts for textures; one record for the process, filled at renderer start-up.
struct TextureLimits {
    int mMinTextureWidth = 64, mMinTextureHeight = 64;
    int mMaxTextureWidth = 64, mMaxTextureHeight = 64;
    int mMaxTextureAspectRatio = 1;
    bool mPow2 = false;
    int mSupportedFormats = 0;
    bool mLinearFilter = false;  // filtering of stage 0 as last set
};
TextureLimits& GetTextureLimits();
// The limits of a device with these caps.
void FillTextureLimits(const D3DCAPS9& caps);

// The piece size GetBestTextureDimensions takes for a size below 2048 on a power-of-two device.
int GoodTextureSize(int size);
// Fits a piece size to the device's limits.
void GetBestTextureDimensions(int& width, int& height, bool isEdge, bool usePow2, int textureFlags);
// The piece format for an image with these transparency flags.
int ChooseTexturePixelFormat(bool hasTransparent, bool hasTranslucent, int textureFlags, int supportedFormats);
D3DFORMAT D3DFormatOf(int pixelFormat);
int BytesPerPixelOf(int pixelFormat);

struct TexturePiece {
    IDirect3DTexture9* mTexture = nullptr;  // owned
    int mWidth = 0, mHeight = 0;
};

class TextureData {
public:
    TextureData() = default;
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // Lays out the pieces for a width x height image (no textures yet).
    void ComputePieceGrid(int width, int height);
    // Makes (when size, format or flags changed) and uploads every piece.
    void create_direct3d_textures(MemoryImage* image, velto::g::d3d::Device* device, IDirect3D9* d3d);
    // Copies the part of the image at (x, y) into the texture, repeating the last column and row
    // once into the texels beside it.
    static bool UploadPiece(IDirect3DTexture9* texture, MemoryImage* image, int x, int y, int width, int height,
                            int pixelFormat);
    void ReleaseTextures();
    // The piece holding pixel (x, y): clips width and height to it and gives the texture
    // coordinates of the rectangle inside it.
    IDirect3DTexture9* GetPieceUV(int x, int y, int& width, int& height, float& u1, float& v1, float& u2, float& v2);
    // The pixel (x, y) as it is on the device, as 0xAARRGGBB; false when it cannot be read.
    bool ReadPixel(int x, int y, std::uint32_t& argb);
    TexturePiece& Piece(int column, int row) { return mPieces[static_cast<std::size_t>(row) * mColumns + column]; }

    // The quads of a blit, one per piece part (d3d_blits.cpp).
    void Blt(velto::g::d3d::Device* device, float x, float y, const Rect& src, const Color& color, Graphics* g);
    void BltTransformed(velto::g::d3d::Device* device, const Matrix3& m, const Rect& src, const Color& color,
                        Graphics* g, const Rect* clip, float x, float y, bool centered);

    std::vector<TexturePiece> mPieces;  // row-major
    int mWidth = 0, mHeight = 0;        // of the image when the textures were made
    int mColumns = 0, mRows = 0;
    int mPieceWidth = 64, mPieceHeight = 64;
    int mBitsVersion = 0;
    std::int64_t mTexMemSize = 0;
    float mMaxTotalU = 0, mMaxTotalV = 0;  // image edges in units of a regular piece
    int mPixelFormat = PixelFormat_None;
    int mTextureFlags = 0;
    bool mPremultiplied = false;
};

}  // namespace Kit
