// GIF: the first image of the file, decoded by our own LZW decoder.
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace ImageLib {
namespace {

constexpr int kMaxCodes = 4096;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImageDescriptor = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr int kNoIndex = -1;

// The file's bytes with a read position; reads past the end fail.
class Bytes {
public:
    explicit Bytes(std::vector<std::uint8_t> data) : mData(std::move(data)) {}
    bool AtEnd() const { return mPos >= mData.size(); }
    std::size_t Left() const { return mData.size() - mPos; }
    int Byte() { return AtEnd() ? -1 : mData[mPos++]; }
    bool Read(std::uint8_t* out, std::size_t n)
    {
        if (Left() < n)
            return false;
        std::memcpy(out, mData.data() + mPos, n);
        mPos += n;
        return true;
    }
    bool Word(int& out)
    {
        std::uint8_t b[2];
        if (!Read(b, 2))
            return false;
        out = b[0] | b[1] << 8;
        return true;
    }

private:
    std::vector<std::uint8_t> mData;
    std::size_t mPos = 0;
};

// Reads data sub-blocks up to the zero length; the first block's bytes are kept in first.
bool SkipSubBlocks(Bytes& in, std::vector<std::uint8_t>* first = nullptr)
{
    bool isFirst = true;
    for (;;) {
        const int length = in.Byte();
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        std::uint8_t block[255];
        if (!in.Read(block, std::size_t(length)))
            return false;
        if (isFirst && first)
            first->assign(block, block + length);
        isFirst = false;
    }
}

bool ReadColourTable(Bytes& in, int count, std::uint32_t* table)
{
    std::uint8_t rgb[256 * 3];
    if (!in.Read(rgb, std::size_t(count) * 3))
        return false;
    for (int i = 0; i < count; ++i)
        table[i] = 0xFF000000u | std::uint32_t(rgb[i * 3]) << 16 | std::uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}

// LZW codes taken least significant bit first from the image data sub-blocks.
class CodeReader {
public:
    explicit CodeReader(Bytes& in) : mIn(in) {}
    // The next code of size bits, or -1 when the image data has ended.
    int Next(int size)
    {
        while (mBitCount < size) {
            if (mBlockPos == mBlockLength && !NextBlock())
                return -1;
            mBits |= std::uint32_t(mBlock[mBlockPos++]) << mBitCount;
            mBitCount += 8;
        }
        const int code = int(mBits & ((1u << size) - 1));
        mBits >>= size;
        mBitCount -= size;
        return code;
    }

private:
    bool NextBlock()
    {
        if (mEnded)
            return false;
        const int length = mIn.Byte();
        if (length <= 0 || !mIn.Read(mBlock, std::size_t(length))) {
            mEnded = true;
            return false;
        }
        mBlockLength = length;
        mBlockPos = 0;
        return true;
    }

    Bytes& mIn;
    std::uint8_t mBlock[256];
    int mBlockLength = 0;
    int mBlockPos = 0;
    std::uint32_t mBits = 0;
    int mBitCount = 0;
    bool mEnded = false;
};

class LzwDecoder {
public:
    LzwDecoder(Bytes& in, int minCodeSize) : mCodes(in), mMin(minCodeSize), mClear(1 << minCodeSize)
    {
        for (int i = 0; i < mClear; ++i) {
            mPrefix[i] = 0;
            mSuffix[i] = std::uint8_t(i);
        }
        Reset();
    }

    // The next pixel index, or -1 when decoding has ended.
    int Next()
    {
        while (mTop == 0) {
            if (!Decode())
                return -1;
        }
        return mStack[--mTop];
    }

private:
    void Reset()
    {
        mSize = mMin + 1;
        mMask = (1 << mSize) - 1;
        mNextFree = mClear + 2;
        mPrevious = -1;
    }

    // Reads codes until something is pushed; false when decoding ends.
    bool Decode()
    {
        const int code = mCodes.Next(mSize);
        if (code < 0 || code > mNextFree || code == mClear + 1)
            return false;
        if (code == mClear) {
            Reset();
            return true;
        }
        if (mPrevious < 0) {
            // Only a literal can start a string: any table code here is stale or invalid.
            if (code > mClear)
                return false;
            mStack[mTop++] = mSuffix[code];
            mPrevious = code;
            mFirst = mSuffix[code];
            GrowCodeSize();
            return true;
        }
        int walk = code;
        if (walk == mNextFree) {
            mStack[mTop++] = mFirst;
            walk = mPrevious;
        }
        while (walk >= mClear) {
            if (mTop >= kMaxCodes)
                return false;
            mStack[mTop++] = mSuffix[walk];
            walk = mPrefix[walk];
        }
        mFirst = mSuffix[walk];
        mStack[mTop++] = mFirst;
        // A full table stays as it is until a clear code: the encoder may go on using it.
        if (mNextFree < kMaxCodes) {
            mPrefix[mNextFree] = std::uint16_t(mPrevious);
            mSuffix[mNextFree] = mFirst;
            ++mNextFree;
        }
        GrowCodeSize();
        mPrevious = code;
        return true;
    }

    // Codes widen by one bit once the next free code no longer fits, up to 12 bits. Checked
    // after every code, the first after a clear included: with a minimum code size of 1 the
    // first free code (4) already needs 3 bits.
    void GrowCodeSize()
    {
        if ((mNextFree & mMask) == 0 && mNextFree < kMaxCodes) {
            ++mSize;
            mMask = (1 << mSize) - 1;
        }
    }

    CodeReader mCodes;
    const int mMin;
    const int mClear;
    int mSize = 0;
    int mMask = 0;
    int mNextFree = 0;
    int mPrevious = -1;
    std::uint8_t mFirst = 0;
    std::uint16_t mPrefix[kMaxCodes];
    std::uint8_t mSuffix[kMaxCodes];
    std::uint8_t mStack[kMaxCodes + 1];
    int mTop = 0;
};

// Rows in the order they are stored: plain, or the four passes of an interlaced image.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int r = 0; r < height; ++r)
            rows.push_back(r);
        return rows;
    }
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int r = kStart[pass]; r < height; r += kStep[pass])
            rows.push_back(r);
    return rows;
}

Image* DecodeGif(const std::string& fileName, Bytes& in)
{
    std::uint8_t signature[6];
    if (!in.Read(signature, 6))
        return nullptr;
    if (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0)
        return nullptr;

    std::uint8_t screen[7];
    if (!in.Read(screen, 7))
        return nullptr;
    std::uint32_t globalTable[256];
    int globalCount = 0;
    if (screen[4] & 0x80) {
        globalCount = 2 << (screen[4] & 7);
        if (!ReadColourTable(in, globalCount, globalTable))
            return nullptr;
    }

    int transparent = kNoIndex;
    for (;;) {
        const int introducer = in.Byte();
        if (introducer < 0 || introducer == kTrailer)
            return nullptr;
        if (introducer == kExtension) {
            const int label = in.Byte();
            if (label < 0)
                return nullptr;
            std::vector<std::uint8_t> data;
            if (!SkipSubBlocks(in, label == kGraphicControl ? &data : nullptr))
                return nullptr;
            if (label == kGraphicControl && data.size() >= 4 && (data[0] & 1))
                transparent = data[3];
            continue;
        }
        if (introducer == kImageDescriptor)
            break;
    }

    int left, top, width, height;
    if (!in.Word(left) || !in.Word(top) || !in.Word(width) || !in.Word(height))
        return nullptr;
    const int packed = in.Byte();
    if (packed < 0 || width == 0 || height == 0)
        return nullptr;

    std::uint32_t localTable[256];
    const std::uint32_t* table = globalTable;
    int count = globalCount;
    if (packed & 0x80) {
        count = 2 << (packed & 7);
        if (!ReadColourTable(in, count, localTable))
            return nullptr;
        table = localTable;
    }
    const int minCodeSize = in.Byte();
    // One to eight bits per pixel index: the format's range (1 is rare but valid).
    if (minCodeSize < 1 || minCodeSize > 8)
        return nullptr;
    if (!ImageSizeFits(fileName, width, height, in.Left()))
        return nullptr;

    // Indices outside the colour table, the transparent index and pixels that the data
    // never reaches are all transparent black.
    std::uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = (i < count && i != transparent) ? table[i] : 0;

    std::unique_ptr<Image> image(new Image(width, height));
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + std::size_t(width) * height, 0u);

    auto decoder = std::make_unique<LzwDecoder>(in, minCodeSize);
    for (int row : RowOrder(height, (packed & 0x40) != 0)) {
        std::uint32_t* out = bits + std::size_t(row) * width;
        for (int x = 0; x < width; ++x) {
            const int index = decoder->Next();
            if (index < 0)
                return image.release();
            out[x] = palette[index];
        }
    }
    return image.release();
}

}  // namespace

Image* ReadGifImage(const std::string& fileName)
{
    FileReader file(fileName.c_str());
    if (!file.IsOpen())
        return nullptr;
    std::vector<std::uint8_t> data(file.Remaining());
    data.resize(file.Read(data.data(), data.size()));
    Bytes in(std::move(data));
    return DecodeGif(fileName, in);
}

}  // namespace ImageLib
