#pragma once
// Fast in-memory block compressor for image bits that are given up to save memory.
//
// A single-pass LZ77 variant: a match token names its source by a 12-bit hash of the
// three bytes it starts with instead of an offset, so compressor and decompressor keep
// position tables that evolve identically. The block never leaves memory.
//
// Block = header + body. Header: flags byte (0x44 | 1 when compressed | 2 when long),
// then total size and uncompressed size, one byte each (3-byte header, inputs below
// 216 bytes) or uint32 little-endian each (9-byte header).
#include <cstddef>
#include <cstdint>

namespace ImageLib {

constexpr std::size_t kQlzHashSize = 4096;
// Extra room the destination of qlz_compress needs beyond the input size.
constexpr std::size_t kQlzOverhead = 400;
// Largest input qlz_compress accepts.
constexpr std::size_t kQlzMaxInput = 0xFFFFFE6Fu;

struct QlzCompressState {
    std::uint32_t cache[kQlzHashSize];     // 4-byte value last seen under each hash
    std::uint32_t position[kQlzHashSize];  // input offset last inserted, or kNone
};

struct QlzDecompressState {
    std::uint32_t position[kQlzHashSize];  // output offsets under each hash
};

// Compresses size bytes of source into destination, which must hold size + kQlzOverhead
// bytes. Returns the total block size, or 0 (nothing written) for size 0 or above
// kQlzMaxInput. The state is scratch memory; it need not be cleared.
std::size_t qlz_compress(const void* source, void* destination, std::size_t size, QlzCompressState* state);

// Restores a block of block_size bytes into destination (capacity bytes). Every length
// and back reference is checked against both buffers: a damaged or truncated block, or
// one that does not fit, returns 0. Otherwise returns the uncompressed size.
std::size_t qlz_decompress(const void* block, std::size_t block_size, void* destination, std::size_t capacity,
                           QlzDecompressState* state);

// Sizes recorded in a block's header (0 when fewer than the header's bytes are given).
std::size_t qlz_size_decompressed(const void* block, std::size_t block_size);
std::size_t qlz_size_compressed(const void* block, std::size_t block_size);

}  // namespace ImageLib
