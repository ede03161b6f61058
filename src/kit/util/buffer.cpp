/*
 * Stores bits in a byte vector with separate read and write positions. GrowTo adds zero bytes and
 * raises the data size as writes pass the end. Byte writes and reads split across two stored bytes
 * when the position is off a byte boundary, while bit writes go one bit at a time. Integers and
 * strings are built from bytes, least significant first.
 */
#include "kit/util/buffer.h"

#include <algorithm>
#include <cstring>

namespace Kit {

void Buffer::Clear()
{
    mData.clear();
    mDataBitSize = mReadBitPos = mWriteBitPos = 0;
}

void Buffer::SetData(const void* bytes, int count)
{
    // A negative count stores nothing.
    count = std::max(count, 0);
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    mData.assign(p, p + count);
    mDataBitSize = count * 8;
}

// Makes room for bits up to (not including) bitPos and raises the data size to it.
void Buffer::GrowTo(int bitPos)
{
    // For example, bitPos 13 needs 2 bytes. The data size only rises, so rewriting earlier bits
    // keeps the end where it was.
    size_t bytes = static_cast<size_t>((bitPos + 7) / 8);
    if (mData.size() < bytes)
        mData.resize(bytes, 0);
    mDataBitSize = std::max(mDataBitSize, bitPos);
}

void Buffer::WriteByte(std::uint8_t value)
{
    const int s = mWriteBitPos % 8;
    const size_t at = static_cast<size_t>(mWriteBitPos / 8);
    GrowTo(mWriteBitPos + 8);
    if (s == 0) {
        mData[at] = value;
    } else {
        // With s = 3 and value 0xAB, the first byte keeps its low 3 bits and takes 0x58 above
        // them. The next byte takes 0xAB >> 5 = 5 in its low 3 bits and keeps its upper bits.
        const std::uint8_t low = static_cast<std::uint8_t>((1u << s) - 1);
        mData[at] = static_cast<std::uint8_t>((mData[at] & low) | (value << s));
        mData[at + 1] = static_cast<std::uint8_t>((mData[at + 1] & ~low) | (value >> (8 - s)));
    }
    mWriteBitPos += 8;
}

void Buffer::WriteBits(int value, int bitCount)
{
    for (int i = 0; i < bitCount; ++i) {
        GrowTo(mWriteBitPos + 1);
        std::uint8_t& byte = mData[static_cast<size_t>(mWriteBitPos / 8)];
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (mWriteBitPos % 8));
        // Each bit is set or cleared, so earlier data is overwritten, and bits past 32 are written
        // as zero.
        if (i < 32 && (static_cast<std::uint32_t>(value) >> i) & 1u)
            byte |= bit;
        else
            byte &= static_cast<std::uint8_t>(~bit);
        ++mWriteBitPos;
    }
}

void Buffer::WriteInt32(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        WriteByte(static_cast<std::uint8_t>(v >> shift));
}

void Buffer::WriteString(const std::string& text)
{
    // For example, a 300-byte text is stored as 0x2C, then 0x01, then its bytes.
    const size_t len = std::min<size_t>(text.size(), 0xFFFF);
    WriteByte(static_cast<std::uint8_t>(len & 0xFF));
    WriteByte(static_cast<std::uint8_t>((len >> 8) & 0xFF));
    WriteBytes(text.data(), static_cast<int>(len));
}

void Buffer::WriteBytes(const void* bytes, int count)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (int i = 0; i < count; ++i)
        WriteByte(p[i]);
}

std::uint8_t Buffer::ReadByte()
{
    const int p = mReadBitPos;
    // An unaligned read needs the following byte, hence the rounding up. Past the end it returns 0
    // without advancing.
    if (static_cast<size_t>((p + 7) / 8) >= mData.size())
        return 0;
    const size_t at = static_cast<size_t>(p / 8);
    const int s = p % 8;
    mReadBitPos += 8;
    if (s == 0)
        return mData[at];
    return static_cast<std::uint8_t>((mData[at] >> s) | (mData[at + 1] << (8 - s)));
}

std::int32_t Buffer::ReadBits(int bitCount, bool isSigned)
{
    std::uint32_t result = 0;
    bool lastBit = false;
    for (int i = 0; i < bitCount; ++i) {
        if (static_cast<size_t>(mReadBitPos / 8) >= mData.size())
            break;
        lastBit = (mData[static_cast<size_t>(mReadBitPos / 8)] >> (mReadBitPos % 8)) & 1u;
        if (lastBit && i < 32)
            result |= 1u << i;
        ++mReadBitPos;
    }
    // The sign comes from the last bit read: 0b101 read as 3 signed bits gives -3.
    if (isSigned && lastBit && bitCount < 32)
        result |= ~0u << bitCount;
    return static_cast<std::int32_t>(result);
}

std::int32_t Buffer::ReadInt32()
{
    std::uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8)
        v |= static_cast<std::uint32_t>(ReadByte()) << shift;
    return static_cast<std::int32_t>(v);
}

std::string Buffer::ReadString()
{
    const int lo = ReadByte();
    // The length is read low byte first, matching WriteString, and reads past the end add zero
    // characters.
    const int len = lo | (ReadByte() << 8);
    std::string text;
    text.reserve(static_cast<size_t>(len));
    for (int i = 0; i < len; ++i)
        text += static_cast<char>(ReadByte());
    return text;
}

void Buffer::ReadBytes(void* dest, int count)
{
    auto* p = static_cast<std::uint8_t*>(dest);
    for (int i = 0; i < count; ++i)
        p[i] = ReadByte();
}

}  // namespace Kit
