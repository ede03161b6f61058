// MemoryImage: the bits and their other forms (compressed copy, colour table), locks, pixel reads
// and the transparency flags.
#include "kit/graphics/memory_image.h"

#include "imagelib/block_compressor.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/detail/pixel_buffer.h"
#include "kit/graphics/image_anim_info.h"
#include "kit/renderer/texture_data.h"
#include "velto/time/profile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Kit {

namespace {

std::size_t pixel_count(const Image& image) { return checked_buffer_count(image.mWidth, image.mHeight); }

template <class T>
T* copy_array(const T* source, std::size_t count)
{
    // A missing array stays missing in the copy.
    if (!source)
        return nullptr;
    T* copy = new T[count];
    std::copy(source, source + count, copy);
    return copy;
}

}  // namespace

MemoryImage::MemoryImage() : MemoryImage(kit_app_instance) {}

MemoryImage::MemoryImage(KitAppBase* app) : mApp(app)
{
    // Registered with the application here and released in the destructor.
    if (mApp)
        mApp->AddTextureImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsVersion(other.mBitsVersion),
      mTextureFlags(other.mTextureFlags),
      mFlagsFixed(other.mFlagsFixed),
      mHasTransparent(other.mHasTransparent),
      mHasTranslucent(other.mHasTranslucent),
      mVolatile(other.mVolatile),
      mPurgeBits(other.mPurgeBits),
      mPalletized(other.mPalletized),
      mBitsChanged(other.mBitsChanged),
      mApp(other.mApp)
{
    // Reading the source's pixels can restore or expand them, which changes it.
    auto& source = const_cast<MemoryImage&>(other);
    const std::size_t n = pixel_count(*this);
    if (other.mParent) {
        // A sub-image: the copy is an image of its own holding the region's pixels; parts of the
        // region outside the parent stay transparent.
        mPalletized = false;
        mBits = new_bits_buffer(mWidth, mHeight);
        std::fill(mBits, mBits + n, 0u);
        Image* root = source.GetRootImage();
        Rect region(0, 0, mWidth, mHeight);
        // Adds the offsets of every level to give the region in root coordinates, as Lock does.
        for (Image* image = &source; image->mParent; image = image->mParent.get()) {
            region.mX += image->mRegion.mX;
            region.mY += image->mRegion.mY;
        }
        // A region (-5, 0, 20, 10) in a 100x100 root copies (0, 0, 15, 10) to column 5 of the
        // copy; columns 0..4 stay 0.
        const Rect inside = region.Intersection(Rect(0, 0, root->mWidth, root->mHeight));
        if (inside.mWidth > 0 && inside.mHeight > 0) {
            Lock lock(root, inside, Lock::Mode_Read);
            if (lock.mBits)
                for (int row = 0; row < inside.mHeight; ++row) {
                    // mPitch counts bytes, so rows are stepped on a byte pointer.
                    const auto* from = reinterpret_cast<const std::uint32_t*>(
                        reinterpret_cast<const unsigned char*>(lock.mBits) +
                        static_cast<std::ptrdiff_t>(row) * lock.mPitch);
                    std::copy(from, from + inside.mWidth,
                              mBits + static_cast<std::size_t>(inside.mY - region.mY + row) * mWidth +
                                  (inside.mX - region.mX));
                }
        }
        // The pixels are new, so the transparency flags must be found again by CommitBits.
        mBitsChanged = true;
        mFlagsFixed = false;
    } else {
        // Neither bits nor a table means the pixels exist only as a compressed copy; they are
        // restored for the copy and then purged again so the source keeps its compact form.
        const bool restored = !source.mBits && !source.mColorTable;
        if (restored || source.mBits) {
            // The pin stops a purge from freeing the source's bits while they are copied.
            const BitsPin pin(source);
            // n + 1 words: the guard word follows the last pixel.
            mBits = copy_array(pin.mBits, n + 1);
            mBits[n] = kBitsGuardWord;
        }
        if (restored)
            source.PurgeBits();
        mColorTable = copy_array(source.mColorTable, 256);
        mColorIndices = copy_array(source.mColorIndices, n);
        // This data has one entry per table colour when a table exists, and one per pixel
        // otherwise.
        mNativeAlphaData = copy_array(source.mNativeAlphaData, source.mColorTable ? 256 : n);
        mRLAlphaData = copy_array(source.mRLAlphaData, n);
        mRLNativeData = copy_array(source.mRLNativeData, n);
    }
    if (mApp)
        mApp->AddTextureImage(this);
}

MemoryImage::~MemoryImage()
{
    if (mApp)
        mApp->ReleaseTextureImage(this);
    else if (mTextureData && kit_app_instance)
        // Made without an application but drawn by its renderer since: the renderer must forget it.
        kit_app_instance->ReleaseTextureImage(this);
    FreeBits();
    FreeDerived();
    FreePalette();
}

void MemoryImage::FreeBits()
{
    delete[] mBits;
    mBits = nullptr;
    delete[] mCompressedBits;
    mCompressedBits = nullptr;
    mCompressedSize = 0;
}

void MemoryImage::FreeDerived()
{
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    delete[] mRLAlphaData;
    mRLAlphaData = nullptr;
    delete[] mRLNativeData;
    mRLNativeData = nullptr;
}

void MemoryImage::FreePalette()
{
    delete[] mColorIndices;
    mColorIndices = nullptr;
    delete[] mColorTable;
    mColorTable = nullptr;
}

// Moves srcRect into root coordinates and marks the root as drawn.
Image* MemoryImage::ResolveSource(Image* src, Rect* srcRect)
{
    if (!src)
        return nullptr;
    while (src->mParent) {
        srcRect->mX += src->mRegion.mX;
        srcRect->mY += src->mRegion.mY;
        src = src->mParent.get();
    }
    src->mDrawn = true;
    return src;
}

void MemoryImage::Create(int width, int height)
{
    // The size is checked before any old buffer is freed.
    checked_buffer_count(width, height, 1);
    FreeBits();
    // The colour indices belong to the old size.
    FreePalette();
    mPalletized = false;
    mWidth = width;
    mHeight = height;
    // No bits are allocated; GetBits later produces zeroes.
    mPurgeBits = false;
    mHasTransparent = true;
    mHasTranslucent = true;
    BitsChanged();
}

namespace {

thread_local RestoredBitsLog* restoredBitsLog = nullptr;

}  // namespace

// The logs on a thread form a stack linked by mOuter; each new log goes on top.
RestoredBitsLog::RestoredBitsLog() : mOuter(restoredBitsLog) { restoredBitsLog = this; }

// Unlinked wherever it is: a log kept for the thread's life may have begun inside a shorter one.
RestoredBitsLog::~RestoredBitsLog()
{
    // The walk goes through the link pointers themselves, so a log can be unlinked from any
    // position.
    for (RestoredBitsLog** link = &restoredBitsLog; *link; link = &(*link)->mOuter) {
        if (*link == this) {
            *link = mOuter;
            break;
        }
    }
}

std::uint32_t* MemoryImage::PinBits()
{
    AutoCrit lock(mLock);
    // The pin is counted under the lock, so a purge holding that lock sees it before freeing.
    mBitsPins.fetch_add(1, std::memory_order_relaxed);
    return GetBits();
}

// Without the lock: the release pairs with the purge's acquiring read, so the reader's reads come
// before the bits are freed.
void MemoryImage::UnpinBits() { mBitsPins.fetch_sub(1, std::memory_order_release); }

BitsPin::BitsPin(MemoryImage& image) : mBits(image.PinBits()), mImage(image) {}

BitsPin::~BitsPin() { mImage.UnpinBits(); }

RestoredBitsLog& RestoredBitsLog::ThisThread()
{
    thread_local RestoredBitsLog log;
    return log;
}

void RestoredBitsLog::Note(MemoryImage* image)
{
    // Every open log on this thread records the image, nested ones included.
    for (RestoredBitsLog* log = restoredBitsLog; log; log = log->mOuter)
        log->mImages.push_back(image);
}

std::uint32_t* MemoryImage::GetBits()
{
    mBitsAsked.store(true, std::memory_order_relaxed);
    // The common case takes no lock.
    if (mBits)
        return mBits;
    const std::size_t n = pixel_count(*this);
    if (mCompressedBits) {
        AutoCrit lock(mLock);
        // Checked again under the lock, so two threads never both decompress.
        if (!mBits) {
            velto::ProfileScope scope("MemoryImage::GetBits::qlz_decompressed");
            std::uint32_t* bits = new_bits_buffer(mWidth, mHeight);
            auto state = std::make_unique<ImageLib::QlzDecompressState>();
            const std::size_t restored = ImageLib::qlz_decompress(mCompressedBits, mCompressedSize, bits, n * 4,
                                                                  state.get());
            if (restored != n * 4) {
                // A copy that does not restore the whole image is useless: start from zeroes.
                std::fill(bits, bits + n, 0u);
                delete[] mCompressedBits;
                mCompressedBits = nullptr;
                mCompressedSize = 0;
            }
            // After a good restore the compressed copy is kept, so a later PurgeBits frees the
            // bits without compressing again; BitsChanged drops it once the pixels change.
            mBits = bits;
            RestoredBitsLog::Note(this);
        }
        return mBits;
    }
    std::uint32_t* bits = new_bits_buffer(mWidth, mHeight);
    if (mColorTable && mColorIndices) {
        // Expand the indices into real pixels; from now on this is an ordinary image.
        for (std::size_t i = 0; i < n; ++i)
            bits[i] = mColorTable[mColorIndices[i]];
        FreePalette();
        mPalletized = false;
        // The native data was indexed through the table.
        delete[] mNativeAlphaData;
        mNativeAlphaData = nullptr;
        delete[] mRLNativeData;
        mRLNativeData = nullptr;
    } else {
        // Without any stored form the image starts as transparent black.
        std::fill(bits, bits + n, 0u);
    }
    mBits = bits;
    return mBits;
}

void MemoryImage::SetBits(const std::uint32_t* bits, int width, int height, bool commit)
{
    // Passing the image's own buffer changes nothing.
    if (bits && bits == mBits)
        return;
    const std::size_t n = checked_buffer_count(width, height);
    FreePalette();
    mPalletized = false;
    // The buffer is reused when the size stays the same.
    if (!mBits || width != mWidth || height != mHeight) {
        delete[] mBits;
        mBits = nullptr;
        mBits = new_bits_buffer(width, height);
        mWidth = width;
        mHeight = height;
    }
    if (bits)
        std::copy(bits, bits + n, mBits);
    else
        std::fill(mBits, mBits + n, 0u);
    mBits[n] = kBitsGuardWord;
    BitsChanged();
    // Committing scans the new pixels for transparency at once.
    if (commit)
        CommitBits();
}

void MemoryImage::Clear()
{
    if (std::uint32_t* bits = GetBits()) {
        std::fill(bits, bits + pixel_count(*this), 0u);
        BitsChanged();
    }
}

void MemoryImage::BitsChanged()
{
    // Without bits the compressed copy is the only form of the pixels, so it is kept.
    if (mBits) {
        delete[] mCompressedBits;
        mCompressedBits = nullptr;
        mCompressedSize = 0;
    }
    // Any change bumps the version and drops the derived data, which is rebuilt from the new
    // pixels.
    ++mBitsVersion;
    mBitsChanged = true;
    FreeDerived();
}

void MemoryImage::CommitBits()
{
    // Flags fixed by SetTransparencyFlags are never replaced by a scan.
    if (!mBitsChanged || mFlagsFixed)
        return;
    auto scan = [this](const std::uint32_t* values, std::size_t count) {
        mHasTransparent = false;
        mHasTranslucent = false;
        // The scan stops once both are found: for alphas 0, 255, 128 it ends after the third
        // pixel.
        for (std::size_t i = 0; i < count && !(mHasTransparent && mHasTranslucent); ++i) {
            const std::uint32_t alpha = values[i] >> 24;
            if (alpha == 0)
                mHasTransparent = true;
            else if (alpha != 255)
                mHasTranslucent = true;
        }
    };
    if (mBits) {
        scan(mBits, pixel_count(*this));
    } else if (mColorTable) {
        // A palette is judged by all 256 entries, used or not.
        scan(mColorTable, 256);
    } else {
        // With no pixel data both flags are assumed.
        mHasTransparent = true;
        mHasTranslucent = true;
    }
    mBitsChanged = false;
}

void MemoryImage::SetTransparencyFlags(bool hasTransparent, bool hasTranslucent)
{
    mFlagsFixed = true;
    mHasTransparent = hasTransparent;
    mHasTranslucent = hasTranslucent;
}

void MemoryImage::SetVolatile(bool isVolatile) { mVolatile = isVolatile; }

void MemoryImage::PurgeBits()
{
    // The request is remembered even when there are no bits to purge.
    mPurgeBits = true;
    if (!mBits)
        return;
    AutoCrit lock(mLock);
    // A reader holds them; a later purge gives them back.
    if (mBitsPins.load(std::memory_order_acquire) > 0)
        return;
    if (!mCompressedBits) {
        velto::ProfileScope scope("MemoryImage::PurgeBits:qlz_compress");
        const std::size_t size = pixel_count(*this) * 4;
        // An empty or too large image cannot be compressed, so the request is withdrawn.
        if (size == 0 || size > ImageLib::kQlzMaxInput) {
            mPurgeBits = false;
            return;
        }
        // The output buffer leaves room for data that grows when compressed.
        std::unique_ptr<unsigned char[]> block(new unsigned char[size + ImageLib::kQlzOverhead]);
        auto state = std::make_unique<ImageLib::QlzCompressState>();
        const std::size_t length = ImageLib::qlz_compress(mBits, block.get(), size, state.get());
        if (length == 0 || length > size) {
            // Compression does not pay: keep the bits.
            mPurgeBits = false;
            mCompressedSize = 0;
            return;
        }
        // Kept at its exact compressed length.
        mCompressedBits = copy_array(block.get(), length);
        mCompressedSize = length;
    }
    // The next GetBits restores the bits from the compressed copy.
    delete[] mBits;
    mBits = nullptr;
    if (mTextureData)
        FreePalette();
}

bool MemoryImage::Palletize()
{
    CommitBits();
    // Already palletized.
    if (mColorTable)
        return true;
    const std::uint32_t* bits = GetBits();
    if (!bits)
        return false;
    const std::size_t n = pixel_count(*this);
    std::unique_ptr<unsigned char[]> indices(new unsigned char[std::max<std::size_t>(n, 1)]);
    std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[256]());

    // Values met so far, sorted, each with its table index.
    struct Entry {
        std::uint32_t value;
        unsigned char index;
    };
    // The values seen so far, kept sorted for binary search; table indices follow first
    // appearance, so pixels A, B, A, C give table A, B, C and indices 0, 1, 0, 2.
    Entry sorted[256];
    int known = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t value = bits[i];
        Entry* end = sorted + known;
        Entry* at = std::lower_bound(sorted, end, value, [](const Entry& e, std::uint32_t v) { return e.value < v; });
        if (at != end && at->value == value) {
            indices[i] = at->index;
            continue;
        }
        // A 257th distinct value ends the attempt; the unique pointers free the partial table and
        // the image keeps its bits.
        if (known == 256) {
            mPalletized = false;
            return false;
        }
        // Shifts the larger entries up one place so the array stays sorted.
        std::move_backward(at, end, end + 1);
        at->value = value;
        at->index = static_cast<unsigned char>(known);
        table[known] = value;
        indices[i] = static_cast<unsigned char>(known);
        ++known;
    }
    mColorIndices = indices.release();
    mColorTable = table.release();
    // The table and indices are now the only form of the pixels: a compressed copy left beside
    // them would be restored in place of the expansion and outlive the next change of the bits.
    FreeBits();
    // Its size depends on whether a table exists, so it no longer fits.
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    mPalletized = true;
    return true;
}

void MemoryImage::ReInit()
{
    // Only images flagged as palletized are palletized again.
    if (mPalletized)
        Palletize();
}

void MemoryImage::LockRegion(Lock* lock, const Rect& rect, int mode)
{
    // The rectangle and mode are recorded even for a refused lock.
    lock->mRect = rect;
    lock->mMode = mode;
    // Only rectangles inside the image are handed out.
    if (rect.mX < 0 || rect.mY < 0 || rect.mWidth < 0 || rect.mHeight < 0 ||
        static_cast<long long>(rect.mX) + rect.mWidth > mWidth ||
        static_cast<long long>(rect.mY) + rect.mHeight > mHeight) {
        // A refused lock still makes sure the bits exist, but it gets no bits and so never reaches
        // UnlockRegion.
        GetBits();
        return;
    }
    // Pinned until UnlockRegion, which is called for every lock handed bits.
    std::uint32_t* bits = PinBits();
    // Points at the rectangle's top-left pixel; mPitch spans a full image row.
    lock->mBits = bits + static_cast<std::size_t>(rect.mY) * mWidth + rect.mX;
    lock->mPitch = mWidth * 4;
}

void MemoryImage::UnlockRegion(Lock* lock)
{
    UnpinBits();
    // Any mode other than Mode_Read counts as a write: the compressed copy and derived data are
    // dropped and the flags scanned again.
    if (lock->mMode == Lock::Mode_Read)
        return;
    BitsChanged();
    CommitBits();
}

Color MemoryImage::do_get_pixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return Color(0, 0, 0, 0);
    // An image on the device answers with what the device holds.
    std::uint32_t onDevice = 0;
    // Device pixels take precedence when the texture data has a pixel format and the read
    // succeeds.
    if (mTextureData && mTextureData->mPixelFormat != 0 && mTextureData->ReadPixel(x, y, onDevice))
        return Color(static_cast<int>(onDevice));
    // Pinned so that a purge cannot free the bits during the read.
    const BitsPin pin(*this);
    return Color(static_cast<int>(pin.mBits[static_cast<std::size_t>(y) * mWidth + x]));
}

std::int64_t MemoryImage::GetMemorySize()
{
    // A 64x64 image with bits, a 5000-byte compressed copy and no texture counts 172 + 16384 +
    // 5000 = 21556.
    std::int64_t size = 172;
    if (mParent)
        return size;
    if (mBits)
        size += static_cast<std::int64_t>(mWidth) * mHeight * 4;
    if (mCompressedBits)
        size += static_cast<std::int64_t>(mCompressedSize);
    if (mTextureData)
        size += mTextureData->mTexMemSize;
    return size;
}

void MemoryImage::DeleteSWBuffers()
{
    // With no form of the pixels at all, GetBits makes zeroed bits before the derived data is
    // dropped.
    if (!mBits && !mColorIndices && !mCompressedBits)
        GetBits();
    FreeDerived();
}

void MemoryImage::DeleteNativeData()
{
    if (!mBits && !mColorIndices && !mCompressedBits)
        GetBits();
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    delete[] mRLNativeData;
    mRLNativeData = nullptr;
}

void MemoryImage::Delete3DBuffers()
{
    // The application is told to drop its device copies of this image.
    if (mApp)
        mApp->RemoveImage(this);
}

void MemoryImage::DeleteExtraBuffers()
{
    DeleteSWBuffers();
    Delete3DBuffers();
}

}  // namespace Kit
