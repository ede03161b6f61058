// Buffers filled from files (demos, settings) are read with whatever the file holds: random data
// read by random sequences of reads never reads outside the bytes and ends where the data ends.
#include "kit/util/buffer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(BufferRobustness, RandomReadsOfRandomDataStayInsideTheBytes)
{
    std::mt19937 random(9001);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 24);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        Kit::Buffer buffer;
        buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
        const int bits = static_cast<int>(bytes.size()) * 8;
        for (int step = 0; step < 12; ++step) {
            switch (random() % 6) {
            case 0:
                buffer.ReadByte();
                break;
            case 1:
                buffer.ReadBits(static_cast<int>(random() % 40), random() % 2 == 0);
                break;
            case 2:
                buffer.ReadInt32();
                break;
            case 3: {
                // A damaged length reads zero bytes past the data.
                const std::string text = buffer.ReadString();
                EXPECT_LE(text.size(), 65535u);
                break;
            }
            case 4: {
                std::uint8_t out[16];
                buffer.ReadBytes(out, static_cast<int>(random() % 16));
                break;
            }
            default:
                buffer.ReadBool();
                break;
            }
            ASSERT_LE(buffer.mReadBitPos, bits) << round;
        }
    }
}

}  // namespace
