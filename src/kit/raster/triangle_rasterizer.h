#pragma once
// Software triangle filling into memory-image pixels: clipping against a clip rectangle, 16.16
// fixed point, and a table of span routines specialised by drawing features and destination
// format so that no inner loop tests a feature per pixel.
#include "kit/graphics/color.h"
#include "kit/graphics/rect.h"

#include <cstdint>

namespace Kit {

class MemoryImage;

#pragma pack(push, 1)
// One input vertex as callers lay it out; the clipper makes new ones of the same shape.
struct ClipVertex {
    float x = 0;          // destination column, pixels
    float y = 0;          // destination row, pixels
    float u = 0;          // 0..1 across the texture
    float v = 0;          // 0..1 down the texture
    uint32_t colour = 0;  // 0xAARRGGBB, read only with TRI_VERTEX_COLOR
};
#pragma pack(pop)
static_assert(sizeof(ClipVertex) == 20);

// A clipped vertex in 16.16 fixed point; a, r, g, b carry 8-bit channels in the integer part,
// u, v are texel coordinates.
struct RasterVertex {
    int32_t x = 0, y = 0;
    int32_t a = 0, r = 0, g = 0, b = 0;
    int32_t u = 0, v = 0;
};

// The texture as the span routines read it (only bits, width and texelCount are used).
struct RasterTexture {
    const uint32_t* bits = nullptr;  // 0xAARRGGBB texels, rows of `width`
    int32_t shift = 16;              // 16 - floor(log2(width)); 16 for widths 0 and 1
    int32_t maxU = 0;                // (width - 1) << 16
    int32_t maxV = 0;                // (height - 1) << 16
    int32_t width = 0;
    int32_t texelCount = 0;  // width * height; a fetch at or past it reads 0
    int32_t height = 0;
};

// The constant colour, alpha first (0..255 each).
struct RasterColor {
    int32_t a = 255, r = 255, g = 255, b = 255;
};

// Fills one triangle: three records, destination bits (row 0), pitch in bytes, texture, colour.
typedef void (*TriangleRasterizer)(const RasterVertex* vertices, uint8_t* destBits, int destPitch,
                                   const RasterTexture* texture, const RasterColor* colour);

// Feature bits of a table index.
constexpr unsigned TRI_LINEAR_BLEND = 0x01;  // bilinear texel fetch
constexpr unsigned TRI_COLOR = 0x02;         // constant colour other than opaque white
constexpr unsigned TRI_VERTEX_COLOR = 0x04;  // per-vertex colours
constexpr unsigned TRI_ALPHA = 0x08;         // texture alpha (or linear blend) decides coverage
constexpr unsigned TRI_TEXTURED = 0x10;

// Destination blocks of a table index.
constexpr unsigned TRI_DEST_ARGB = 0x00;
constexpr unsigned TRI_DEST_888 = 0x20;
constexpr unsigned TRI_DEST_565 = 0x40;
constexpr unsigned TRI_DEST_555 = 0x60;

// Null until InitTriangleRasterizers runs; a null entry draws nothing.
extern TriangleRasterizer gTriangleRasterizers[128];

// Stores every entry of gTriangleRasterizers; running it again stores the same values.
void InitTriangleRasterizers();

// Destination block for a format code: 0x888, 0x565, 0x555; anything else is 32-bit ARGB.
unsigned TriangleDestBlock(int formatCode);

// A texture as DrawTriangleList needs it. hasAlpha: the texture has a transparent or
// translucent pixel, so its alpha decides coverage.
struct TriangleTexture {
    const uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

// The clip rectangle in destination pixels; it covers columns x .. x + width - 1 and rows
// y .. y + height - 1 and must lie inside the destination.
struct TriangleClip {
    int x = 0, y = 0, width = 0, height = 0;
};

// Draws `count` vertices as a triangle strip (every second triangle with its last two vertices
// swapped, so all share one winding), each triangle clipped to `clip` and drawn as a fan.
// Draws nothing for a draw mode other than 0 or fewer than three vertices. `colour` modulates
// when it is not opaque white; `texture` may be null.
void DrawTriangleList(const ClipVertex* vertices, int count, const TriangleTexture* texture, const RasterColor& colour,
                      int drawMode, const TriangleClip& clip, void* destBits, int destPitch, int formatCode,
                      bool linearBlend, bool vertexColors);

// The same for memory images: the texture (may be null) is brought up to date with
// MemoryImage::CommitBits, its transparency flags decide TRI_ALPHA, and the colour's components
// are taken within 0..255. The clip rectangle must lie inside the destination.
void DrawTriangleList(const ClipVertex* vertices, int count, MemoryImage* texture, const Color* colour, int drawMode,
                      const Rect* clipRect, void* destBits, int destPitch, int formatCode, bool linearBlend,
                      bool vertexColors);

}  // namespace Kit
