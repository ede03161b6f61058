/*
 * Tests the byte layout and round trip of qlz_compress and qlz_decompress. Codec pairs one
 * compress state with one decompress state, both reused across calls. Its compress gives the
 * output the input size plus kQlzOverhead and trims it to the returned length. Its decompress
 * sizes the output from qlz_size_decompressed and returns empty unless exactly that many bytes
 * come back. The tests pin the header forms, match tokens, the stored fallback for input that does
 * not compress, and refusal of empty or damaged input.
 */
#include "imagelib/block_compressor.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace ImageLib;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Codec {
    std::unique_ptr<QlzCompressState> cstate = std::make_unique<QlzCompressState>();
    std::unique_ptr<QlzDecompressState> dstate = std::make_unique<QlzDecompressState>();

    Bytes compress(const Bytes& in)
    {
        // A refused input returns 0, so the result trims to empty.
        Bytes out(in.size() + kQlzOverhead, 0xCD);
        const std::size_t n = qlz_compress(in.data(), out.data(), in.size(), cstate.get());
        out.resize(n);
        return out;
    }
    // Decompresses into a buffer of exactly the recorded size; returns empty on failure.
    Bytes decompress(const Bytes& block)
    {
        // The output size comes from the block header. Any short or failed decode returns empty,
        // which cannot equal nonempty expected data.
        Bytes out(qlz_size_decompressed(block.data(), block.size()));
        const std::size_t n = qlz_decompress(block.data(), block.size(), out.data(), out.size(), dstate.get());
        if (n != out.size())
            return {};
        return out;
    }
};

// Deterministic bytes for a given seed.
Bytes noise(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = std::uint8_t(rng());
    return b;
}

}  // namespace

// Even a single byte yields a 12-byte block. Byte 1 holds that total and byte 2 the original
// length, as HeaderFormChangesAt216Bytes also checks.
TEST(BlockCompressor, OneByteGetsTheMinimumBody)
{
    Codec c;
    const Bytes block = c.compress({0x7A});
    ASSERT_EQ(block.size(), 12u);
    EXPECT_EQ(block[0], 0x45);  // compressed, short header
    EXPECT_EQ(block[1], 12);
    EXPECT_EQ(block[2], 1);
    EXPECT_EQ(Bytes(block.begin() + 3, block.begin() + 8), (Bytes{0x00, 0x00, 0x00, 0x80, 0x7A}));
    EXPECT_EQ(c.decompress(block), Bytes{0x7A});
}

// The tokens cover 4 literals + 255 + 37 + 4 literals = 300 bytes. The block is 9 header + 4
// control + 4 + 3 + 3 + 4 bytes, which is the total of 27 it records.
TEST(BlockCompressor, RunOfEqualBytesUsesRunMatchThenHashMatch)
{
    Codec c;
    const Bytes run(300, 0x41);
    const Bytes block = c.compress(run);
    // Hash of "AAA": ((0x41414141 >> 12) ^ 0x41414141) & 0xFFF = 0x555, stored as 0x5550.
    const Bytes expected = {
        0x47, 27,   0,    0,    0, 0x2C, 0x01, 0, 0,  // long header: total 27, size 300
        0x30, 0x00, 0x00, 0x80,                       // 4 literals, 2 matches, 4 literals
        0x41, 0x41, 0x41, 0x41,                       //
        0x50, 0x55, 255,                              // long match of 255 (a distance-1 run)
        0x50, 0x55, 37,                               // long match of 37
        0x41, 0x41, 0x41, 0x41,
    };
    EXPECT_EQ(block, expected);
    EXPECT_EQ(c.decompress(block), run);
}

// Bytes 1-4 hold the total 5009 (0x1391) and bytes 5-8 the input size 5000 (0x1388),
// little-endian, followed by the data unchanged.
TEST(BlockCompressor, IncompressibleInputIsStoredUnchanged)
{
    Codec c;
    const Bytes data = noise(5000, 1);
    const Bytes block = c.compress(data);
    ASSERT_EQ(block.size(), 5009u);
    EXPECT_EQ(block[0], 0x46);
    EXPECT_EQ(Bytes(block.begin() + 1, block.begin() + 9), (Bytes{0x91, 0x13, 0, 0, 0x88, 0x13, 0, 0}));
    EXPECT_EQ(Bytes(block.begin() + 9, block.end()), data);
    EXPECT_EQ(c.decompress(block), data);
}

// At 215 bytes byte 1 is the total and byte 2 the size. At 216 the size moves to bytes 5-6 and
// qlz_size_compressed reads the total back. A period of 7 makes both inputs compressible.
TEST(BlockCompressor, HeaderFormChangesAt216Bytes)
{
    struct Case {
        std::size_t size;
        bool long_header;
    };
    for (const Case& k : {Case{215, false}, Case{216, true}}) {
        Codec c;
        Bytes data(k.size);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = std::uint8_t(i % 7);
        const Bytes block = c.compress(data);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block[0], k.long_header ? 0x47 : 0x45) << k.size;
        if (k.long_header) {
            EXPECT_EQ(qlz_size_compressed(block.data(), block.size()), block.size());
            EXPECT_EQ(block[5] | block[6] << 8, int(k.size));
        } else {
            EXPECT_EQ(block[1], block.size());
            EXPECT_EQ(block[2], k.size);
        }
        EXPECT_LT(block.size(), k.size);
        EXPECT_EQ(c.decompress(block), data);
    }
}

TEST(BlockCompressor, ThreeByteMatchIsAShortToken)
{
    // "xyzQ" ... "xyzR": the second "xyz" agrees in three bytes only.
    Codec c;
    Bytes data = {'x', 'y', 'z', 'Q', 'a', 'b', 'c', 'd', 'x', 'y', 'z', 'R'};
    data.resize(40, '.');
    // Values '0' + i differ from one byte to the next, so no further matches appear.
    for (std::size_t i = 12; i < data.size(); ++i)
        data[i] = std::uint8_t('0' + i);  // no further matches
    const Bytes block = c.compress(data);
    ASSERT_EQ(block[0], 0x45);
    // Byte 6 is widened to uint32 before the 24-bit shift, so the int promotion cannot shift into
    // the sign bit.
    const std::uint32_t cword = block[3] | block[4] << 8 | block[5] << 16 | std::uint32_t(block[6]) << 24;
    EXPECT_EQ(cword & 0x1FF, 0x100u);  // 8 literals then a match
    const std::uint32_t v = 'x' | 'y' << 8 | 'z' << 16;
    const std::uint32_t h = ((v >> 12) ^ v) & 0xFFF;
    // The token follows 3 header bytes, 4 control bytes and 8 literals. It holds the hash shifted
    // left by 4 with 1 in the low four bits.
    EXPECT_EQ(block[7 + 8] | block[7 + 9] << 8, int((h << 4) | 1));
    EXPECT_EQ(c.decompress(block), data);
}

TEST(BlockCompressor, PeriodTwoIsNeverAMatch)
{
    Codec c;
    Bytes data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = (i & 1) ? 'b' : 'a';
    const Bytes block = c.compress(data);
    EXPECT_EQ(block[0], 0x46);  // compression fell behind and gave up
    // The block is 300 bytes stored plus the 9-byte header.
    EXPECT_EQ(block.size(), 309u);
    EXPECT_EQ(c.decompress(block), data);
}

TEST(BlockCompressor, RefusesEmptyInput)
{
    Codec c;
    Bytes out(kQlzOverhead, 0xEE);
    // A size of 0 returns 0, and out[0] still holding 0xEE shows nothing was written.
    EXPECT_EQ(qlz_compress(out.data(), out.data(), 0, c.cstate.get()), 0u);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(BlockCompressor, MixedInputsRoundTrip)
{
    std::mt19937 rng(42);
    Codec c;  // states are reused across calls on purpose
    for (int round = 0; round < 300; ++round) {
        // The first 64 rounds cover sizes 1 to 64, then the sizes are random up to 20000.
        const std::size_t size = round < 64 ? round + 1 : 1 + rng() % 20000;
        Bytes data;
        while (data.size() < size) {
            const std::size_t piece = 1 + rng() % 400;
            switch (rng() % 4) {
            case 0:
                data.insert(data.end(), piece, std::uint8_t(rng()));
                break;
            case 1: {
                const Bytes n = noise(piece, rng());
                data.insert(data.end(), n.begin(), n.end());
                break;
            }
            case 2:
                if (!data.empty()) {
                    const std::size_t from = rng() % data.size();
                    // data grows by one on each pass, so from + i stays in range. It can read
                    // bytes appended in this same loop, which gives overlapping repeats.
                    for (std::size_t i = 0; i < piece; ++i)
                        data.push_back(data[from + i]);
                }
                break;
            default:
                // rng() is called again on every pass, so each byte takes a new modulus. Values
                // stay in 0 to 4 without a fixed period.
                for (std::size_t i = 0; i < piece; ++i)
                    data.push_back(std::uint8_t(i % (1 + rng() % 5)));
            }
        }
        data.resize(size);
        const Bytes block = c.compress(data);
        ASSERT_EQ(c.decompress(block), data) << "round " << round << " size " << size;
    }
}

TEST(BlockCompressor, DecompressorRefusesDamagedBlocks)
{
    Codec c;
    Bytes data(2000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t((i / 50) * 3 + i % 13);
    const Bytes block = c.compress(data);
    ASSERT_EQ(block[0], 0x47);
    Bytes out(data.size());
    // Decodes into out with a chosen capacity, so too-small destinations can be tried.
    auto decode = [&](const Bytes& b, std::size_t capacity) {
        return qlz_decompress(b.data(), b.size(), out.data(), capacity, c.dstate.get());
    };
    EXPECT_EQ(decode(block, out.size()), data.size());

    // Every truncation fails.
    for (std::size_t n = 0; n < block.size(); n += 7) {
        Bytes cut(block.begin(), block.begin() + n);
        EXPECT_EQ(decode(cut, out.size()), 0u) << n;
    }
    // A destination too small for the recorded size.
    EXPECT_EQ(decode(block, out.size() - 1), 0u);
    // A first token that is a match has nothing to refer to.
    Bytes bad = {0x45, 12, 20, 0x01, 0, 0, 0x80, 0x50, 0x55, 0, 0, 0};
    EXPECT_EQ(decode(bad, out.size()), 0u);
    // Unknown flag bits.
    Bytes flags = block;
    flags[0] = 0x07;
    EXPECT_EQ(decode(flags, out.size()), 0u);
    // A stored block that claims more bytes than it carries.
    Bytes stored = {0x44, 6, 5, 'a', 'b', 'c'};
    EXPECT_EQ(decode(stored, out.size()), 0u);
}
