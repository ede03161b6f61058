/*
 * Implements the base image. A sub-image keeps a shared parent and an offset region; pixel reads
 * and locks climb the parent chain, adding each region offset, until they reach the root that
 * holds the pixels. Locks are taken in the constructor of Lock and released in its destructor
 * through LockRegion and UnlockRegion, which do nothing here, so a base image hands out no bits.
 * Most drawing calls are empty bodies for derived images to override; DrawRect and FillScanLines
 * are built on FillRect.
 */
#include "kit/graphics/image.h"

#include "kit/graphics/image_anim_info.h"
#include "kit/resources/image_link_cache.h"
#include "velto/time/profile.h"

#include <algorithm>

namespace Kit {

Image::Image() {}

Image::Image(const Image& other)
    : mFilePath(other.mFilePath),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mGraphics(other.mGraphics),
      mRenderTarget(other.mRenderTarget)
{
    // A deep copy, so each image deletes only its own animation info.
    if (other.mAnimInfo)
        mAnimInfo = new ImageAnimInfo(*other.mAnimInfo);
}

Image::~Image()
{
    // The parent is still held here, so the texture outlives its entry in the cache.
    if (mParent && mIsImageLink)
        ImageLinkCache::ReleaseTexture(mParent.get());
    delete mAnimInfo;
}

Image* Image::GetRootImage()
{
    Image* image = this;
    while (image->mParent)
        image = image->mParent.get();
    return image;
}

Color Image::GetPixel(int x, int y)
{
    // The offset is added at each level and clamping happens only at the root: a sub-image at (10,
    // 5) reads its parent's (12, 8) for GetPixel(2, 3).
    if (mParent)
        return mParent->GetPixel(x + mRegion.mX, y + mRegion.mY);
    // For an empty image the range collapses to 0..0.
    x = std::clamp(x, 0, std::max(mWidth - 1, 0));
    y = std::clamp(y, 0, std::max(mHeight - 1, 0));
    return do_get_pixel(x, y);
}

void Image::SetParentRegion(const ImagePtr& parent, int x, int y, int width, int height)
{
    // The shared pointer keeps the parent alive as long as the sub-image.
    mParent = parent;
    mRegion = Rect(x, y, width, height);
    // The sub-image takes the region's size; the region is not checked against the parent.
    mWidth = width;
    mHeight = height;
}

Image::Lock::Lock(Image* image, const Rect& rect, int mode) : mImage(image), mMode(mode)
{
    Rect r = rect;
    Image* target = image;
    // Moves the rectangle into root coordinates, the same walk that GetPixel makes.
    while (target->mParent) {
        r.mX += target->mRegion.mX;
        r.mY += target->mRegion.mY;
        target = target->mParent.get();
    }
    target->LockRegion(this, r, mode);
}

Image::Lock::~Lock()
{
    // Only a lock that received bits is released, so a refused LockRegion is never paired with
    // UnlockRegion.
    if (mBits)
        mImage->GetRootImage()->UnlockRegion(this);
}

std::int64_t Image::GetMemorySize()
{
    // A sub-image counts only itself; a 100x50 root with a 20-character path counts 20 + 20000 +
    // 89 = 20109.
    if (mParent)
        return 88;
    return static_cast<std::int64_t>(mFilePath.size()) + static_cast<std::int64_t>(mWidth) * mHeight * 4 + 89;
}

bool Image::PolyFill(const Point*, int, const Rect*, const Color&, int, int, int) { return false; }
void Image::LockRegion(Lock*, const Rect&, int) {}
void Image::UnlockRegion(Lock*) {}

Color Image::do_get_pixel(int x, int y)
{
    velto::ProfileScope scope("Image:do_get_pixel");
    Color result(0, 0, 0, 0);
    // A one-pixel read lock; the result stays transparent black when no bits are handed out.
    Lock lock(this, Rect(x, y, 1, 1), Lock::Mode_Read);
    if (lock.mBits)
        result = Color(static_cast<int>(*lock.mBits));
    return result;
}

void Image::FillRect(const Rect&, const Color&, int) {}

void Image::DrawRect(const Rect& rect, const Color& color, int drawMode)
{
    const int x = rect.mX, y = rect.mY, w = rect.mWidth, h = rect.mHeight;
    // Rect(0, 0, 10, 4) gives rows 0 and 4 across columns 0..10, then columns 0 and 10 on rows
    // 1..3, so corners are not filled twice.
    FillRect(Rect(x, y, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + h, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + 1, 1, h - 1), color, drawMode);
    FillRect(Rect(x + w, y + 1, 1, h - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

// Each span becomes a one-row FillRect, so any override of FillRect serves it.
void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode)
{
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const unsigned char*, int, int, int, int) {}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}
void Image::BltTrianglesTex(Image*, const TriangleVertex*, int, const Rect&, const Color&, int, float, float, bool) {}
void Image::BltTrianglesTex3D(Image*, const TriangleVertex*, int, const Rect&, const Color&, int, float, float, bool) {}
void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::Create(int, int) {}
bool Image::IsValid() { return true; }
void Image::begin_draw() {}
void Image::end_draw() {}
IDirect3DTexture9* Image::GetRenderTarget() { return nullptr; }

}  // namespace Kit
