/*
 * Adapts memory images and graphics colours to the plain-data DrawTriangleList. It commits the
 * texture's pending bits and pins them while the triangles are drawn. It clamps each colour
 * component to 0..255 and copies the clip rectangle, passing every other argument through
 * unchanged. A null colour or clip rectangle draws nothing.
 */
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"

#include <algorithm>
#include <optional>

namespace Kit {

void DrawTriangleList(const ClipVertex* vertices, int count, MemoryImage* texture, const Color* colour, int drawMode,
                      const Rect* clipRect, void* destBits, int destPitch, int formatCode, bool linearBlend,
                      bool vertexColors)
{
    if (drawMode != 0 || !colour || !clipRect)
        return;
    TriangleTexture view;
    std::optional<BitsPin> pin;  // the texture's bits, held while the triangles are drawn
    if (texture) {
        texture->CommitBits();
        view.hasAlpha = texture->mHasTransparent || texture->mHasTranslucent;
        // Fewer than three vertices draw nothing, so the bits are pinned and the size read only
        // when a triangle can result.
        if (count >= 3) {
            pin.emplace(*texture);
            view.bits = pin->mBits;
            view.width = texture->GetWidth();
            view.height = texture->GetHeight();
        }
    }
    const RasterColor rasterColour{std::clamp(colour->mAlpha, 0, 255), std::clamp(colour->mRed, 0, 255),
                                   std::clamp(colour->mGreen, 0, 255), std::clamp(colour->mBlue, 0, 255)};
    const TriangleClip clip{clipRect->mX, clipRect->mY, clipRect->mWidth, clipRect->mHeight};
    DrawTriangleList(vertices, count, texture ? &view : nullptr, rasterColour, drawMode, clip, destBits, destPitch,
                     formatCode, linearBlend, vertexColors);
}

}  // namespace Kit
