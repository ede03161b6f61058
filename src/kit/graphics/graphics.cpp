/*
 * Graphics keeps its drawing state in the GraphicsState base. Each draw applies that state to its
 * arguments: it adds the translation, clips, and maps a sub-image's source rectangle into its root
 * parent. It then calls Record, which marks this context as current on the target, before making
 * exactly one call into the target image. The constructor begins drawing and the destructor ends
 * it, but only for the context that began it. Copies share the target and clear nothing on it.
 * PushState and PopState copy only the GraphicsState slice. DrawImageTransform chooses the matrix,
 * rotated, mirrored, stretched or plain path according to what the transform holds.
 */
#include "kit/graphics/graphics.h"

#include "kit/graphics/matrix3.h"
#include "kit/graphics/transform2d.h"
#include "kit/renderer/d3d_image.h"

#include <cmath>

namespace Kit {

namespace {

// The target of a Graphics made without an image: 0 x 0, every draw does nothing.
Image& PlaceholderImage()
{
    // One shared empty image serves every context that was made without a target.
    static Image image;
    return image;
}

const Color& OpaqueWhite()
{
    static const Color white(255, 255, 255, 255);
    return white;
}

Rect WholeImage(const Image* image) { return Rect(0, 0, image->GetWidth(), image->GetHeight()); }

// Whether the source rectangle ends inside the image, summed in 64 bits so that a huge rectangle
// (from a damaged frame table) cannot wrap around past the check.
bool SourceEndsInside(Image* image, const Rect& src)
{
    return static_cast<long long>(src.mX) + src.mWidth <= image->GetWidth() &&
           static_cast<long long>(src.mY) + src.mHeight <= image->GetHeight();
}

// A sub-image is drawn from its parent: the source rectangle moves by the sub-image's position.
Image* FromParent(Image* image, Rect& src)
{
    // Offsets accumulate up the whole parent chain. For example, a sub-image at (10,20) whose
    // parent sits at (5,5) in the root turns source (0,0) into (15,25).
    while (image->mParent) {
        src.mX += image->mRegion.mX;
        src.mY += image->mRegion.mY;
        image = image->mParent.get();
    }
    return image;
}

}  // namespace

GraphicsState::GraphicsState()
{
    mViewMatrix.set_identity();
    mProjMatrix.set_identity();
    mWorldMatrix.set_identity();
    mTexMatrix0.set_identity();
    mTexMatrix1.set_identity();
}

Graphics::Graphics(Image* destImage)
{
    mDestImage = destImage ? destImage : &PlaceholderImage();
    // Only a D3dScreenImage target sets this flag, and it sends float transformed draws through
    // the matrix path.
    mIs3D = dynamic_cast<D3dScreenImage*>(mDestImage) != nullptr;
    mDestImage->SetCurrentGraphics(this);
    // The clip starts as the whole target, with no translation yet applied.
    mClipRect = WholeImage(mDestImage);
    mViewport.mWidth = static_cast<float>(mDestImage->GetWidth());
    mViewport.mHeight = static_cast<float>(mDestImage->GetHeight());
    BeginDraw();
}

// Only the base state is copied, so mDrawingBegun starts false and the stack starts empty. Because
// of this, the copy's destructor never calls end_draw. The copy still becomes the target's current
// context.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) { mDestImage->SetCurrentGraphics(this); }

Graphics::~Graphics()
{
    // Record comes before end_draw so that the target sees this context as current while ending.
    if (mDrawingBegun) {
        mDrawingBegun = false;
        Record();
        mDestImage->end_draw();
    }
    // The target must not keep pointing at a context that no longer exists.
    if (mDestImage->GetCurrentGraphics() == this)
        mDestImage->SetCurrentGraphics(nullptr);
}

Graphics* Graphics::Create() { return new Graphics(*this); }

void Graphics::BeginDraw()
{
    // The flag keeps begin_draw and end_draw balanced when these methods are called more than
    // once.
    if (mDrawingBegun)
        return;
    mDrawingBegun = true;
    Record();
    mDestImage->begin_draw();
}

void Graphics::EndDraw()
{
    if (!mDrawingBegun)
        return;
    mDrawingBegun = false;
    Record();
    mDestImage->end_draw();
}

// The target pointer is saved too, so a pop also restores whichever target was current at the
// push.
void Graphics::PushState() { mStateStack.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState()
{
    if (mStateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

void Graphics::ClipRect(int x, int y, int width, int height)
{
    // The translation is added as a float and then truncated to int. Only ClearClipRect or
    // PopState can widen the clip again.
    mClipRect = mClipRect.Intersection(
        Rect(static_cast<int>(mTransX + x), static_cast<int>(mTransY + y), width, height));
}

void Graphics::ClearClipRect()
{
    Record();
    // The clip resets to the whole target, ignoring the translation.
    mClipRect = WholeImage(mDestImage);
}

void Graphics::Translate(int x, int y)
{
    mTransX += x;
    mTransY += y;
}

void Graphics::TranslateF(float x, float y)
{
    mTransX += x;
    mTransY += y;
}

// Unless colourising is on, image draws receive opaque white in place of the state's colour.
const Color& Graphics::ImageColor() const { return mColorizeImages ? mColor : OpaqueWhite(); }

void Graphics::FillRect(int x, int y, int width, int height)
{
    // A fully transparent colour returns before touching the target.
    if (mColor.mAlpha == 0)
        return;
    const Rect r =
        Rect(static_cast<int>(mTransX + x), static_cast<int>(mTransY + y), width, height).Intersection(mClipRect);
    Record();
    mDestImage->FillRect(r, mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (mColor.mAlpha == 0)
        return;
    // The outline covers (width + 1) x (height + 1) pixels. If it lies wholly inside the clip, the
    // target draws it in one call. Otherwise it is drawn as four one-pixel fills, each clipped on
    // its own. For example, (0,0,10,5) gives the rows (0,0,11,1) and (0,5,11,1) and the columns
    // (0,1,1,4) and (10,1,1,4).
    const Rect r(static_cast<int>(mTransX + x), static_cast<int>(mTransY + y), width + 1, height + 1);
    if (r.Intersection(mClipRect) == r) {
        Record();
        mDestImage->DrawRect(Rect(r.mX, r.mY, width, height), mColor, mDrawMode);
        return;
    }
    // FillRect adds the translation again, so the untranslated x and y are passed here.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (!image)
        return;
    if (mScaleX != 1.0f || mScaleY != 1.0f) {
        DrawImage(image, x, y, WholeImage(image));
        return;
    }
    // The translation is truncated on its own before it is added to the integer position.
    const int px = x + static_cast<int>(mTransX);
    const int py = y + static_cast<int>(mTransY);
    const Rect d = Rect(px, py, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    // The source offset equals what the clip cut from the left and top. For example, px -5 with
    // the clip starting at 0 gives d.mX 0 and a source x of 5.
    Rect src(static_cast<int>(static_cast<long long>(d.mX) - px), static_cast<int>(static_cast<long long>(d.mY) - py),
             d.mWidth, d.mHeight);
    Image* from = FromParent(image, src);
    // When the clip leaves nothing, neither Record nor the target is called.
    if (d.mWidth > 0 && d.mHeight > 0) {
        Record();
        mDestImage->Blt(from, d.mX, d.mY, src, ImageColor(), mDrawMode);
    }
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect)
{
    if (!image)
        return;
    // The source is checked against the image as given, before it is mapped into its parent. An
    // out-of-range source drops the whole draw.
    if (!SourceEndsInside(image, srcRect))
        return;
    Rect src = srcRect;
    Image* from = FromParent(image, src);
    const int px = x + static_cast<int>(mTransX);
    const int py = y + static_cast<int>(mTransY);
    if (mScaleX != 1.0f || mScaleY != 1.0f) {
        // Each product is rounded to float before floor and ceil.
        const float scaledHeight = mScaleY * static_cast<float>(src.mHeight);
        const float scaledWidth = static_cast<float>(src.mWidth) * mScaleX;
        // The position is scaled about the scale origin, floored, and then moved back. For
        // example, px 110, origin 100 and scale 2 give offset 20 and a destination x of 120. A
        // 33-pixel-wide source becomes ceil(66) = 66 wide.
        const float offsetX = (static_cast<float>(px) - mScaleOrigX) * mScaleX;
        const float offsetY = (static_cast<float>(py) - mScaleOrigY) * mScaleY;
        const Rect dest(static_cast<int>(std::floor(offsetX) + mScaleOrigX),
                        static_cast<int>(std::floor(offsetY) + mScaleOrigY), static_cast<int>(std::ceil(scaledWidth)),
                        static_cast<int>(std::ceil(scaledHeight)));
        Record();
        // Stretched draws pass the clip on to the target instead of pre-clipping the rectangles.
        mDestImage->StretchBlt(from, dest, src, mClipRect, ImageColor(), mDrawMode, mFastStretch);
        return;
    }
    const Rect d = Rect(px, py, src.mWidth, src.mHeight).Intersection(mClipRect);
    const Rect clippedSrc(static_cast<int>(src.mX + (static_cast<long long>(d.mX) - px)),
                          static_cast<int>(src.mY + (static_cast<long long>(d.mY) - py)), d.mWidth, d.mHeight);
    if (d.mWidth > 0 && d.mHeight > 0) {
        Record();
        mDestImage->Blt(from, d.mX, d.mY, clippedSrc, ImageColor(), mDrawMode);
    }
}

void Graphics::DrawImage(Image* image, int x, int y, int width, int height)
{
    if (!image)
        return;
    DrawImage(image, Rect(x, y, width, height), WholeImage(image));
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (!image)
        return;
    // Only the position is translated here; neither scale nor scale origin applies.
    const Rect dest(static_cast<int>(mTransX + destRect.mX), static_cast<int>(mTransY + destRect.mY), destRect.mWidth,
                    destRect.mHeight);
    Rect src = srcRect;
    Image* from = FromParent(image, src);
    Record();
    mDestImage->StretchBlt(from, dest, src, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    if (!image)
        return;
    DrawImageF(image, x, y, WholeImage(image));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect)
{
    if (!image)
        return;
    Rect src = srcRect;
    Image* from = FromParent(image, src);
    Record();
    // The float translation reaches the target unrounded.
    mDestImage->BltF(from, mTransX + x, mTransY + y, src, mClipRect, ImageColor(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror)
{
    if (!image)
        return;
    Rect src = srcRect;
    Image* from = FromParent(image, src);
    if (!mirror) {
        DrawImage(from, x, y, src);
        return;
    }
    const int px = static_cast<int>(x + mTransX);
    const int py = static_cast<int>(y + mTransY);
    // This check runs after FromParent, so it tests against the root parent.
    if (!SourceEndsInside(from, src))
        return;
    const Rect d = Rect(px, py, src.mWidth, src.mHeight).Intersection(mClipRect);
    // The columns cut on the left of the destination are the source's right-hand ones.
    const long long cutLeft = static_cast<long long>(d.mX) - px, cutTop = static_cast<long long>(d.mY) - py;
    // For example, take source x 0 and width 10, with px -3 clipped at 0. That gives d.mX 0,
    // d.mWidth 7 and cutLeft 3, so the source x is 0 + 10 - 3 - 7 = 0. This keeps source columns 0
    // to 6.
    const Rect clippedSrc(static_cast<int>(static_cast<long long>(src.mX) + src.mWidth - cutLeft - d.mWidth),
                          static_cast<int>(src.mY + cutTop), d.mWidth, d.mHeight);
    if (d.mWidth > 0 && d.mHeight > 0) {
        Record();
        mDestImage->BltMirror(from, d.mX, d.mY, clippedSrc, ImageColor(), mDrawMode);
    }
}

void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror)
{
    if (!image)
        return;
    Rect src = srcRect;
    Image* from = FromParent(image, src);
    if (!mirror) {
        DrawImage(from, destRect, src);
        return;
    }
    // At equal size, the unstretched mirror handles the draw and applies the translation itself.
    if (destRect.mWidth == src.mWidth && destRect.mHeight == src.mHeight) {
        DrawImageMirror(from, destRect.mX, destRect.mY, src, true);
        return;
    }
    const Rect dest(static_cast<int>(mTransX + destRect.mX), static_cast<int>(mTransY + destRect.mY), destRect.mWidth,
                    destRect.mHeight);
    Record();
    mDestImage->StretchBltMirror(from, dest, src, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* srcRect)
{
    if (!image)
        return;
    // A null source means the whole image, measured before it is mapped into the parent.
    Rect src = srcRect ? *srcRect : WholeImage(image);
    Image* from = FromParent(image, src);
    Record();
    mDestImage->BltRotated(from, mTransX + x, mTransY + y, src, mClipRect, ImageColor(), mDrawMode, angle, centerX,
                           centerY);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY, const Rect* srcRect)
{
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                      static_cast<float>(centerY), srcRect);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y)
{
    if (!image)
        return;
    // Here neither the image nor the source is mapped into a parent.
    Record();
    mDestImage->BltMatrix(image, mTransX + x, mTransY + y, matrix, mClipRect, ImageColor(), mDrawMode, srcRect,
                          mLinearBlend);
}

void Graphics::DrawImageTransform(Image* image, const Transform2D& transform, const Rect& src, float x, float y,
                                  bool useFloat)
{
    if (!image)
        return;
    Record();
    const float hw = static_cast<float>(src.mWidth) * 0.5f;
    const float hh = static_cast<float>(src.mHeight) * 0.5f;
    const Transform2D& t = transform;
    // A copy is made because GetMatrix is called on a non-const Transform2D.
    if (t.mComplex || (mIs3D && useFloat)) {
        Transform2D copy = t;
        DrawImageMatrix(image, copy.GetMatrix(), src, x, y);
    } else if (t.mHaveRot) {
        // The centre is given relative to the drawn corner. For example, with a 40 x 20 source and
        // a first translation of 0, cx is 20. With x 100 and a second translation of 0, px = 100 -
        // 20 + 0.5 = 80.5.
        const float cx = hw - t.mTransX1;
        const float cy = hh - t.mTransY1;
        const float px = x + t.mTransX2 - cx + 0.5f;
        const float py = y + t.mTransY2 - cy + 0.5f;
        if (useFloat) {
            DrawImageRotatedF(image, px, py, t.mRot, cx, cy, &src);
        } else {
            // The integer variant truncates the position and the centre separately.
            DrawImageRotatedF(image, static_cast<float>(static_cast<int>(px)), static_cast<float>(static_cast<int>(py)),
                              t.mRot, static_cast<float>(static_cast<int>(cx)),
                              static_cast<float>(static_cast<int>(cy)), &src);
        }
    } else if (t.mHaveScale) {
        // A flip at exactly unit scale takes the unstretched mirror path.
        if (t.mScaleX == -1.0f && t.mScaleY == 1.0f) {
            DrawImageMirror(image, static_cast<int>(t.mTransX1 + x + t.mTransX2 - hw + 0.5f),
                            static_cast<int>(t.mTransY1 + y + t.mTransY2 - hh + 0.5f), src, true);
        } else {
            // For a mirrored scale the destination's x is its right edge and its width negative.
            const float w2 = t.mScaleX * hw;
            const float h2 = t.mScaleY * hh;
            // For example, scale 2 with a 40-pixel source gives hw 20 and w2 40, so dest x = x +
            // mTransX2 - 40 and the width is 80.
            const Rect dest(static_cast<int>(x + t.mTransX2 - w2), static_cast<int>(y + t.mTransY2 - h2),
                            static_cast<int>(w2 * 2), static_cast<int>(h2 * 2));
            // The mirror flag is set only when the x scale is exactly -1.
            DrawImageMirror(image, dest, src, t.mScaleX == -1.0f);
        }
    } else {
        // Adding 0.5 before the int cast rounds non-negative positions to the nearest pixel.
        const float px = t.mTransX1 + x + t.mTransX2 - hw + 0.5f;
        const float py = t.mTransY1 + y + t.mTransY2 - hh + 0.5f;
        if (useFloat)
            DrawImageF(image, px, py, src);
        else
            DrawImage(image, static_cast<int>(px), static_cast<int>(py), src);
    }
}

void Graphics::DrawImageTransform(Image* image, const Transform2D& transform, float x, float y)
{
    if (!image)
        return;
    DrawImageTransform(image, transform, WholeImage(image), x, y, false);
}

// The float variant differs from DrawImageTransform with the float flag set in nothing.
void Graphics::DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y)
{
    if (!image)
        return;
    DrawImageTransform(image, transform, WholeImage(image), x, y, true);
}

void Graphics::DrawImageTransformF(Image* image, const Transform2D& transform, const Rect& src, float x, float y)
{
    DrawImageTransform(image, transform, src, x, y, true);
}

void Graphics::DrawTrianglesTex(Image* image, const TriangleVertex* vertices, int triangleCount)
{
    Record();
    // The image goes to the target as given, without mapping into a parent.
    mDestImage->BltTrianglesTex(image, vertices, triangleCount, mClipRect, ImageColor(), mDrawMode, mTransX, mTransY,
                                mLinearBlend);
}

void Graphics::DrawTrianglesTex3D(Image* image, const TriangleVertex* vertices, int triangleCount)
{
    Record();
    mDestImage->BltTrianglesTex3D(image, vertices, triangleCount, mClipRect, ImageColor(), mDrawMode, mTransX, mTransY,
                                  mLinearBlend);
}

void Graphics::DrawImageBox(const Rect& src, const Rect& dest, Image* image)
{
    if (!image || src.mWidth <= 0 || src.mHeight <= 0)
        return;
    // The corners take a third of each side, rounded down, and the middle takes the rest. Since
    // width - 2 * (width / 3) is at least 1 for any positive width, mw and mh are never zero. For
    // example, a width of 10 gives cw 3 and mw 4.
    const int cw = src.mWidth / 3;
    const int ch = src.mHeight / 3;
    const int mw = src.mWidth - 2 * cw;
    const int mh = src.mHeight - 2 * ch;
    const int right = dest.mX + dest.mWidth - cw;
    const int bottom = dest.mY + dest.mHeight - ch;
    const int srcRight = src.mX + cw + mw;
    const int srcBottom = src.mY + ch + mh;

    DrawImage(image, dest.mX, dest.mY, Rect(src.mX, src.mY, cw, ch));
    DrawImage(image, right, dest.mY, Rect(srcRight, src.mY, cw, ch));
    DrawImage(image, dest.mX, bottom, Rect(src.mX, srcBottom, cw, ch));
    DrawImage(image, right, bottom, Rect(srcRight, srcBottom, cw, ch));

    // Tile counts round up; the last tile of a run is cut by the narrowed clip.
    const int columns = (dest.mWidth - 2 * cw + mw - 1) / mw;
    const int rows = (dest.mHeight - 2 * ch + mh - 1) / mh;

    // Each copy narrows its own clip, so this context's clip is left unchanged.
    Graphics horizontal(*this);
    horizontal.ClipRect(dest.mX + cw, dest.mY, dest.mWidth - 2 * cw, dest.mHeight);
    for (int i = 0; i < columns; ++i) {
        const int x = dest.mX + cw + i * mw;
        horizontal.DrawImage(image, x, dest.mY, Rect(src.mX + cw, src.mY, mw, ch));
        horizontal.DrawImage(image, x, bottom, Rect(src.mX + cw, srcBottom, mw, ch));
    }

    Graphics vertical(*this);
    vertical.ClipRect(dest.mX, dest.mY + ch, dest.mWidth, dest.mHeight - 2 * ch);
    for (int j = 0; j < rows; ++j) {
        const int y = dest.mY + ch + j * mh;
        vertical.DrawImage(image, dest.mX, y, Rect(src.mX, src.mY + ch, cw, mh));
        vertical.DrawImage(image, right, y, Rect(srcRight, src.mY + ch, cw, mh));
    }

    Graphics center(*this);
    center.ClipRect(dest.mX + cw, dest.mY + ch, dest.mWidth - 2 * cw, dest.mHeight - 2 * ch);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            center.DrawImage(image, dest.mX + cw + i * mw, dest.mY + ch + j * mh,
                             Rect(src.mX + cw, src.mY + ch, mw, mh));
}

void Graphics::DrawImageBox(const Rect& dest, Image* image)
{
    if (!image)
        return;
    // The whole image serves as the nine-patch source.
    DrawImageBox(WholeImage(image), dest, image);
}

}  // namespace Kit
