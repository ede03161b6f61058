// Damaged compressed blocks: the decompressor must stay inside its buffers and report
// failure, or decode something of the recorded size.
#include "imagelib/block_compressor.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace ImageLib;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds deterministic test data from the seed. Pieces of 1 to 60 bytes alternate at random
// between a run of one byte and a stretch of values 0 to 3, and the result is trimmed to size.
Bytes sample_input(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes data;
    while (data.size() < size) {
        const std::size_t piece = 1 + rng() % 60;
        if (rng() % 2) {
            data.insert(data.end(), piece, std::uint8_t(rng()));
        } else {
            for (std::size_t i = 0; i < piece; ++i)
                data.push_back(std::uint8_t(rng() % 4));
        }
    }
    data.resize(size);
    return data;
}

}  // namespace

// The sizes include 215 and 216, where the compressor switches between its short and long header
// forms.
TEST(BlockCompressorRobustness, FlippedAndTruncatedBlocksNeverOverrun)
{
    auto cstate = std::make_unique<QlzCompressState>();
    auto dstate = std::make_unique<QlzDecompressState>();
    std::mt19937 rng(7);
    for (std::size_t size : {5u, 40u, 215u, 216u, 3000u}) {
        const Bytes data = sample_input(size, unsigned(size));
        // The buffer gets the input size plus kQlzOverhead, as in the other tests, and is cut to
        // the returned length.
        Bytes block(size + kQlzOverhead);
        block.resize(qlz_compress(data.data(), block.data(), size, cstate.get()));
        ASSERT_FALSE(block.empty());

        for (int trial = 0; trial < 400; ++trial) {
            Bytes damaged = block;
            // Each test damages 1 to 4 bytes. Each flip XORs with a value from 1 to 255, so it
            // always changes the byte.
            const int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips; ++f)
                damaged[rng() % damaged.size()] ^= std::uint8_t(1 + rng() % 255);
            // Every fifth trial also cuts the block to a random shorter length, possibly 0.
            if (trial % 5 == 0)
                damaged.resize(rng() % damaged.size());
            // Exactly sized copies let AddressSanitizer see any stray read or write.
            auto in = std::make_unique<std::uint8_t[]>(damaged.size());
            std::copy(damaged.begin(), damaged.end(), in.get());
            auto out = std::make_unique<std::uint8_t[]>(size);
            // The output capacity is the original input size.
            const std::size_t n = qlz_decompress(in.get(), damaged.size(), out.get(), size, dstate.get());
            EXPECT_TRUE(n == 0 || n <= size);
        }
    }
}
