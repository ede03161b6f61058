/*
 * Tests a bit buffer that stores values least significant bit first in a byte vector and reads
 * them back through a separate read position. Writes append at mWriteBitPos and grow mData. Reads
 * advance mReadBitPos from zero, or from Rewind, so each test writes first and then reads in the
 * same order. Integers are little-endian and strings carry a two-byte length. Reads past the data
 * yield zero bytes instead of reading outside them.
 */
#include "kit/util/buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const Kit::Buffer& b) { return b.mData; }

TEST(Buffer, BitsAreStoredLeastSignificantFirst)
{
    Kit::Buffer b;
    b.WriteBits(0, 1);
    b.WriteBits(14, 5);
    // 0 goes in bit 0, then 14 (binary 01110) goes in bits 1..5, giving 0b011100 = 0x1C.
    EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0x1C}));
    EXPECT_EQ(b.mWriteBitPos, 6);
    EXPECT_EQ(b.ReadBits(1, false), 0);
    EXPECT_EQ(b.ReadBits(5, false), 14);

    Kit::Buffer c;
    c.WriteBits(1, 1);
    c.WriteByte(0xFF);  // straddles two bytes
    // Bit 0 holds the single 1 and the byte 0xFF fills bits 1..8. So the first byte is all ones
    // and the second keeps the byte's top bit as 0x01.
    EXPECT_EQ(Bytes(c), (std::vector<std::uint8_t>{0xFF, 0x01}));
    EXPECT_EQ(c.mWriteBitPos, 9);
    // ByteSize counts the partial byte, so 9 bits round up to 2.
    EXPECT_EQ(c.ByteSize(), 2);
    EXPECT_EQ(c.ReadBits(1, false), 1);
    EXPECT_EQ(c.ReadByte(), 0xFF);
    EXPECT_TRUE(c.IsReadAtEnd());
}

TEST(Buffer, SignedBitsExtendTheirLastBit)
{
    Kit::Buffer b;
    b.WriteBits(13, 4);  // bits 1,0,1,1
    b.WriteBits(5, 4);   // bits 1,0,1,0
    // 1101 read as 4 signed bits has bit 3 set, so it becomes 13 - 16 = -3. 0101 has bit 3 clear
    // and stays 5.
    EXPECT_EQ(b.ReadBits(4, true), -3);
    EXPECT_EQ(b.ReadBits(4, true), 5);
    // Rewind moves reading back to bit 0, so the same four bits read unsigned give 13.
    b.Rewind();
    EXPECT_EQ(b.ReadBits(4, false), 13);
}

TEST(Buffer, WrittenBytesOfEachKind)
{
    Kit::Buffer b;
    b.WriteInt32(258);
    b.WriteInt32(-2);
    b.WriteBool(true);
    b.WriteString("");
    b.WriteString("hi");
    const std::uint8_t raw[] = {9, 8};
    b.WriteBytes(raw, 2);
    // 258 is 0x00000102, stored low byte first, and -2 is 0xFFFFFFFE. The bool fills one byte.
    // Each string is a little-endian two-byte length followed by its bytes, so the empty string is
    // just 00 00.
    EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0x02, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00,
                                                   0x02, 0x00, 'h', 'i', 9, 8}));
    EXPECT_EQ(b.mDataBitSize, 17 * 8);

    EXPECT_EQ(b.ReadInt32(), 258);
    EXPECT_EQ(b.ReadInt32(), -2);
    EXPECT_TRUE(b.ReadBool());
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.ReadString(), "hi");
    std::uint8_t back[2];
    b.ReadBytes(back, 2);
    EXPECT_EQ(back[0], 9);
    EXPECT_EQ(back[1], 8);
    EXPECT_TRUE(b.IsReadAtEnd());
}

TEST(Buffer, UnalignedValuesRoundTrip)
{
    Kit::Buffer b;
    b.WriteBits(5, 3);
    b.WriteInt32(0x12345678);
    b.WriteString("abc");
    b.WriteBits(-1, 7);
    EXPECT_EQ(b.ReadBits(3, false), 5);
    EXPECT_EQ(b.ReadInt32(), 0x12345678);
    EXPECT_EQ(b.ReadString(), "abc");
    EXPECT_EQ(b.ReadBits(7, true), -1);
}

TEST(Buffer, ReadsPastTheDataGiveZeroAndKeepThePosition)
{
    Kit::Buffer b;
    // An empty buffer returns 0, keeps the position at 0 and has no data pointer.
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.mReadBitPos, 0);
    EXPECT_EQ(b.Data(), nullptr);

    // 3 sets bits 0 and 1. Reading one bit leaves the read position at 1.
    b.WriteBits(3, 2);
    b.ReadBits(1, false);
    // An unaligned byte read needs both bytes present.
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.mReadBitPos, 1);
    // Bit reads stop at the end of the data bytes.
    EXPECT_EQ(b.ReadBits(20, false), 1);  // bits 1..7 of the one byte
    EXPECT_EQ(b.mReadBitPos, 8);

    Kit::Buffer s;
    s.WriteByte(5);  // a string length with no text behind it
    s.WriteByte(0);
    // The length 5 is read, and the text that is missing comes back as five zero bytes.
    EXPECT_EQ(s.ReadString(), std::string(5, '\0'));
}

TEST(Buffer, SetDataClearAndOverlongStrings)
{
    Kit::Buffer b;
    const std::uint8_t raw[] = {0x34, 0x12, 0, 0};
    b.SetData(raw, 4);
    EXPECT_EQ(b.ByteSize(), 4);
    EXPECT_EQ(b.ReadInt32(), 0x1234);
    // Clear drops the data and resets both positions.
    b.Clear();
    EXPECT_EQ(b.ByteSize(), 0);
    EXPECT_EQ(b.mReadBitPos, 0);
    EXPECT_EQ(b.mWriteBitPos, 0);

    // Text beyond the 16-bit length keeps the record readable: the stored length matches.
    b.WriteString(std::string(70000, 'x'));
    b.WriteInt32(77);
    // The string comes back cut to 65535 characters, the most a two-byte length holds. The int
    // written after it still reads as 77.
    EXPECT_EQ(b.ReadString(), std::string(65535, 'x'));
    EXPECT_EQ(b.ReadInt32(), 77);
}

}  // namespace
