#pragma once
// The software image: width x height 32-bit ARGB words in memory (the bits), rows of exactly the
// image width, with one guard word 0x4BEEFADE after the last pixel. Beside the bits it keeps
//   - a compressed copy (the block compressor's stream) that may replace the bits while they are
//     not needed (PurgeBits), restored by GetBits;
//   - a 256-entry colour table with one 8-bit index per pixel (Palletize);
//   - transparency flags found by scanning alpha (CommitBits);
//   - derived caches: premultiplied native pixels and run-length tables, dropped on every change;
//   - the renderer's texture record, which the renderer owns.
// Whoever writes into the bits calls BitsChanged afterwards.
#include "kit/graphics/image.h"
#include "kit/util/kit_critical_section.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kit {

class KitAppBase;
class TextureData;

// The guard word written after the last pixel of every bits buffer.
constexpr std::uint32_t kBitsGuardWord = 0x4BEEFADE;

// A native pixel format: per channel (red, green, blue) its mask, bit count and left shift.
struct NativeDisplay {
    std::uint32_t mRedMask, mGreenMask, mBlueMask;
    int mRedBits, mGreenBits, mBlueBits;
    int mRedShift, mGreenShift, mBlueShift;
};

class MemoryImage : public Image {
public:
    MemoryImage();
    explicit MemoryImage(KitAppBase* app);
    // A standalone copy; a sub-image is copied as an image of its region's pixels.
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;
    MemoryImage& operator=(const MemoryImage&) = delete;

    std::int64_t GetMemorySize() override;
    void LockRegion(Lock* lock, const Rect& rect, int mode) override;
    void UnlockRegion(Lock* lock) override;
    Color do_get_pixel(int x, int y) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    // The transformed blits live in memory_image_transform.cpp.
    void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
              int drawMode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, bool fastStretch) override;
    void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clipRect, const Color& color,
                   int drawMode, const Rect& srcRect, bool blend) override;
    void BltTrianglesTex(Image* texture, const TriangleVertex* vertices, int numTriangles, const Rect& clipRect,
                         const Color& color, int drawMode, float tx, float ty, bool blend) override;
    void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void Create(int width, int height) override;

    // Premultiplied pixels in a native format (256 entries, indexed through the colour indices,
    // for a palletized image).
    virtual std::uint32_t* GetNativeAlphaData(const NativeDisplay& display);
    // Per pixel, the length of the run of its alpha class (0, 255, other) from it to the run's
    // end, capped at 255.
    virtual unsigned char* GetRLAlphaData();
    // The same over the native alpha data, the class being whether the colour is non-zero.
    virtual unsigned char* GetRLNativeData(const NativeDisplay& display);
    // Replaces the bits by their compressed copy when that is smaller.
    virtual void PurgeBits();
    virtual void DeleteSWBuffers();
    virtual void Delete3DBuffers();
    virtual void DeleteExtraBuffers();
    // After a device change: palletizes again when the image was palletized.
    virtual void ReInit();
    // Announces a change of the bits: drops the compressed copy and the derived caches.
    virtual void BitsChanged();
    // Rescans the transparency flags after a change, unless they were fixed.
    virtual void CommitBits();
    virtual void DeleteNativeData();
    virtual void Clear();
    virtual void SetBits(const std::uint32_t* bits, int width, int height, bool commit = true);
    // The pixels, restored or made (zeroed) on demand; a palletized image is expanded into
    // ordinary bits first.
    virtual std::uint32_t* GetBits();
    // GetBits for a reader that may run beside another thread's purge: PurgeBits keeps the bits
    // until the matching UnpinBits (BitsPin pairs them).
    std::uint32_t* PinBits();
    void UnpinBits();
    virtual void SetTransparencyFlags(bool hasTransparent, bool hasTranslucent);
    virtual void SetVolatile(bool isVolatile);
    // Turns the bits into a colour table and indices when they hold at most 256 distinct values.
    virtual bool Palletize();

    // Resolves a sub-image source of a blit: moves the source rectangle into the top-most parent
    // and returns that parent. Marks the returned image drawn.
    static Image* ResolveSource(Image* src, Rect* srcRect);

    KitCriticalSection mLock;  // guards the exchange between the bits and the compressed copy
    std::uint32_t* mBits = nullptr;
    unsigned char* mCompressedBits = nullptr;
    int mBitsVersion = 0;
    std::size_t mCompressedSize = 0;
    TextureData* mTextureData = nullptr;  // the renderer's, owned by the renderer
    int mTextureFlags = 0;
    std::uint32_t* mColorTable = nullptr;    // 256 entries
    unsigned char* mColorIndices = nullptr;  // width x height
    bool mFlagsFixed = false;
    bool mHasTransparent = false;
    bool mHasTranslucent = false;
    bool mVolatile = false;
    bool mPurgeBits = true;
    bool mPalletized = false;
    std::uint32_t* mNativeAlphaData = nullptr;
    unsigned char* mRLAlphaData = nullptr;
    unsigned char* mRLNativeData = nullptr;
    bool mBitsChanged = false;
    KitAppBase* mApp = nullptr;
    // Set by every GetBits, for the renderer's sweep of bits software no longer asks for
    // (D3DInterface::PurgeIdleBits); any thread may ask for bits.
    std::atomic<bool> mBitsAsked{false};
    // Readers holding the bits (PinBits); PurgeBits keeps the bits while there is one.
    std::atomic<int> mBitsPins{0};

protected:
    void LineNormal(double x1, double y1, double x2, double y2, const Color& color);
    void LineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    void LineCoverage(double x1, double y1, double x2, double y2, const Color& color);
    void BlitNormal(Image* src, int x, int y, const Rect& srcRect, const Color& color, bool mirror);
    void BlitAdditive(Image* src, int x, int y, const Rect& srcRect, const Color& color, bool mirror);

private:
    void BltPlain(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode, bool mirror);
    void FreeBits();
    void FreeDerived();
    void FreePalette();
};

// A reader's hold on an image's bits, restored when needed: while one lives PurgeBits keeps them,
// so that the main thread giving back the bits of pictures it restored (or of pictures software
// stopped asking for) cannot free them under a loader thread reading them. Taken under the image's
// lock, as a purge checks the count under it.
class BitsPin {
public:
    explicit BitsPin(MemoryImage& image);
    ~BitsPin();
    BitsPin(const BitsPin&) = delete;
    BitsPin& operator=(const BitsPin&) = delete;

    std::uint32_t* mBits;

private:
    MemoryImage& mImage;
};

// While one lives, the pictures whose bits GetBits restores from their compressed copy on this
// thread are noted in it (those restored on other threads are not), so that software drawing gives
// back what it restored (D3DInterface::PurgeRestoredBits). Nested logs each note; they may end in
// any order.
class RestoredBitsLog {
public:
    RestoredBitsLog();
    ~RestoredBitsLog();
    RestoredBitsLog(const RestoredBitsLog&) = delete;
    RestoredBitsLog& operator=(const RestoredBitsLog&) = delete;

    // This thread's log kept for the thread's life, begun by the first call on the thread.
    static RestoredBitsLog& ThisThread();

    const std::vector<MemoryImage*>& images() const { return mImages; }
    void clear() { mImages.clear(); }
    // Called by GetBits.
    static void Note(MemoryImage* image);

private:
    std::vector<MemoryImage*> mImages;
    RestoredBitsLog* mOuter;
};

}  // namespace Kit
