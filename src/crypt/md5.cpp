/*
 * Computes MD5 incrementally: do_update collects bytes into 64-byte blocks and passes each full
 * block to transform, which folds it into the four chaining words; do_finish pads the last block
 * with the 0x80 marker, zeros and the bit count, then writes the words out as the digest.
 * bit_count_ is both the message length and, through its byte count modulo 64, the fill level of
 * block_.
 */
#include "crypt/md5.h"

#include <algorithm>
#include <cstring>

namespace velto::crypt {

namespace {

// Rotates left; the shift table only holds 4 to 23, so neither shift reaches 32.
constexpr std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr int shifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

Md5::Md5() : Hash(size) {}

void Md5::do_init()
{
    words_[0] = 0x67452301;
    words_[1] = 0xefcdab89;
    words_[2] = 0x98badcfe;
    words_[3] = 0x10325476;
    bit_count_ = 0;
}

void Md5::transform(const std::uint8_t* block)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
    std::uint32_t a = words_[0], b = words_[1], c = words_[2], d = words_[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each group of 16 steps has its own mixing function and word order: step 17 takes word
        // (5*17+1)%16 = 6.
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        std::uint32_t next = b + rotl(a + f + sines[i] + x[g], shifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adds the block's result onto the words carried from earlier blocks.
    words_[0] += a;
    words_[1] += b;
    words_[2] += c;
    words_[3] += d;
}

void Md5::do_update(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Bytes already waiting in block_, read before the count grows: after 70 bytes, 6.
    std::size_t used = static_cast<std::size_t>((bit_count_ / 8) % 64);
    bit_count_ += static_cast<std::uint64_t>(count) * 8;
    if (used) {
        std::size_t take = std::min<std::size_t>(64 - used, count);
        std::memcpy(block_ + used, bytes, take);
        bytes += take;
        count -= take;
        // Still short of a full block, so the bytes wait for the next update or finish.
        if (used + take < 64)
            return;
        transform(block_);
    }
    // Whole blocks are hashed straight from the input; the rest, under 64 bytes, is kept.
    for (; count >= 64; bytes += 64, count -= 64)
        transform(bytes);
    std::memcpy(block_, bytes, count);
}

const std::uint8_t* Md5::do_finish()
{
    std::uint64_t bits = bit_count_;
    std::size_t used = static_cast<std::size_t>((bits / 8) % 64);
    block_[used++] = 0x80;
    // Eight bytes must stay free for the length, so if 56 or more bytes were used (60 makes used
    // 61) the padding spills into an extra block.
    if (used > 56) {
        std::memset(block_ + used, 0, 64 - used);
        transform(block_);
        used = 0;
    }
    std::memset(block_ + used, 0, 56 - used);
    // The bit count fills the last 8 bytes, low byte first.
    for (int i = 0; i < 8; ++i)
        block_[56 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    transform(block_);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            digest_[i * 4 + k] = static_cast<std::uint8_t>(words_[i] >> (8 * k));
    // Clears the count and buffer; digest_ keeps the result for the caller.
    bit_count_ = 0;
    std::memset(block_, 0, sizeof block_);
    return digest_;
}

}  // namespace velto::crypt
