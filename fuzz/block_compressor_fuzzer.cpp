// The block compressor's blocks: the input is a damaged block, restored into buffers of its
// declared size and of a few bytes; and, as data, it must come back whole from a round trip.
#include "imagelib/block_compressor.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    static ImageLib::QlzDecompressState restore;
    static ImageLib::QlzCompressState compress;
    for (std::size_t capacity : {std::size_t(0), std::size_t(7), std::size_t(64 * 1024)}) {
        std::vector<std::uint8_t> out(capacity);
        const std::size_t restored = ImageLib::qlz_decompress(data, size, out.data(), capacity, &restore);
        if (restored > capacity)
            std::abort();
    }
    std::vector<std::uint8_t> block(size + ImageLib::kQlzOverhead);
    const std::size_t block_size = ImageLib::qlz_compress(data, block.data(), size, &compress);
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> back(size);
    if (block_size == 0 || block_size > block.size() ||
        ImageLib::qlz_decompress(block.data(), block_size, back.data(), size, &restore) != size ||
        std::memcmp(back.data(), data, size) != 0)
        std::abort();
    return 0;
}
