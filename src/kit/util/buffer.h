#pragma once
// A growable byte array written and read bit by bit. Bit position p is bit (p mod 8) of byte
// p / 8, least significant first, so values written at byte boundaries read back as ordinary
// little-endian numbers. Writes go at the write position (normally the end); reads have their own
// position and yield zero bytes (or stop early) past the data.
#include <cstdint>
#include <string>
#include <vector>

namespace Kit {

class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    void Clear();
    // Replaces the data with a copy of the bytes; the positions are left as they are.
    void SetData(const void* bytes, int count);
    // First byte, or null when there is none.
    const std::uint8_t* Data() const { return mData.empty() ? nullptr : mData.data(); }
    int ByteSize() const { return (mDataBitSize + 7) / 8; }
    void Rewind() { mReadBitPos = 0; }
    bool IsReadAtEnd() const { return mReadBitPos >= mDataBitSize; }

    void WriteByte(std::uint8_t value);
    void WriteBits(int value, int bitCount);
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt32(std::int32_t value);
    // A 16-bit length, then the bytes; text beyond 65535 bytes is not stored.
    void WriteString(const std::string& text);
    void WriteBytes(const void* bytes, int count);

    std::uint8_t ReadByte();
    std::int32_t ReadBits(int bitCount, bool isSigned);
    bool ReadBool() { return ReadByte() != 0; }
    std::int32_t ReadInt32();
    std::string ReadString();
    void ReadBytes(void* dest, int count);

    std::vector<std::uint8_t> mData;
    int mDataBitSize = 0;
    int mReadBitPos = 0;
    int mWriteBitPos = 0;

private:
    void GrowTo(int bitPos);
};

}  // namespace Kit
