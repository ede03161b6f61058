/*
 * Compresses a buffer into one self-contained block and restores it. qlz_compress writes the
 * header and calls compress_body, which emits literals and hash-named match tokens under 32-bit
 * control words, or gives up so that the input is stored as it is. qlz_decompress reads the header
 * through the two size functions, then walks the same control words. It rebuilds the position
 * table from its own output, so a match token finds the offset the compressor recorded under that
 * hash. The state structs are scratch tables, refilled on every call.
 */
#include "imagelib/block_compressor.h"

#include <algorithm>
#include <cstring>

namespace ImageLib {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Marker bit of a control word: tokens enter from above, and the marker reaches bit 0 after 31
// tokens, which marks the word as full.
constexpr std::uint32_t kMarker = 0x80000000u;
constexpr std::size_t kShortHeader = 3;
constexpr std::size_t kLongHeader = 9;
constexpr std::size_t kMinBody = 9;
constexpr std::size_t kMaxMatch = 255;
// Longest match whose length fits the token's low nibble (15 + 2); longer ones take an extra
// length byte, up to 255.
constexpr std::size_t kMaxShortMatch = 17;

std::uint32_t read32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void write32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// Only the low three bytes of v reach the hash.
std::uint32_t hash_of(std::uint32_t v) { return ((v >> 12) ^ v) & 0xFFFu; }

// Hashes the three bytes at p as hash_of hashes a little-endian read32, so the decompressor gets
// the same hash before a fourth byte exists.
std::uint32_t hash_at(const std::uint8_t* p)
{
    return hash_of(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16);
}

std::size_t header_length(std::uint8_t flags) { return (flags & 2) ? kLongHeader : kShortHeader; }

// Builds the body of a compressed block at body. Returns the body's length, or 0 when
// compression fell behind and the data is to be stored as it is.
std::size_t compress_body(const std::uint8_t* src, std::uint8_t* body, std::size_t size, QlzCompressState* state)
{
    // The cache needs no reset: it is only consulted where this call set the position, and both
    // are written together.
    for (std::size_t i = 0; i < kQlzHashSize; ++i)
        state->position[i] = kNone;

    const std::size_t last = size - 1;
    std::uint8_t* slot = body;
    std::uint8_t* out = body + 4;
    // One bit per token, entering at bit 31, set for a match; slot is where this word will go, and
    // out already skips past it.
    std::uint32_t cword = kMarker;
    std::size_t p = 0;
    std::size_t literals = 0;

    // Runs once the marker is at bit 0 after 31 tokens. The shift puts the first token at bit 0
    // and the last at bit 30, and bit 31 is set again for the decompressor to run out at.
    auto store_word = [&] {
        write32(slot, (cword >> 1) | kMarker);
        slot = out;
        out += 4;
        cword = kMarker;
    };

    // Matches are sought only while at least 11 bytes remain from p, so read32 and the match
    // extension stay inside the input.
    while (size >= 11 && p <= last - 10) {
        if (cword & 1) {
            // Tested once per 31 tokens: past the middle, a body longer than 31/32 of the bytes
            // consumed means storing; for example, at p = 640 it gives up above 620 bytes.
            if (p > size / 2 && std::size_t(out - body) > p - p / 32)
                return 0;
            store_word();
        }
        // p goes into the table before the decision, so both literals and match starts leave their
        // position under the hash.
        const std::uint32_t v = read32(src + p);
        const std::uint32_t h = hash_of(v);
        const std::uint32_t cache = state->cache[h];
        const std::uint32_t o = state->position[h];
        state->cache[h] = v;
        state->position[h] = std::uint32_t(p);

        bool match = false;
        // The hash covers three bytes but has only 12 bits, so the cached value confirms that the
        // low three bytes really agree.
        if (o != kNone && ((cache ^ v) & 0xFFFFFFu) == 0) {
            const std::size_t distance = p - o;
            if (distance >= 3) {
                match = true;
            } else if (distance == 1 && literals >= 3 && p > 3) {
                match = true;
                for (std::size_t i = p - 3; i < p + 3; ++i)
                    if (src[i] != src[i + 1])
                        match = false;
            }
        }
        if (!match) {
            *out++ = src[p++];
            cword >>= 1;
            ++literals;
            continue;
        }

        cword = (cword >> 1) | kMarker;
        literals = 0;
        // Low nibble 1 decodes as length 3.
        if (cache != v) {  // only three bytes agree
            const std::uint32_t token = (h << 4) | 1;
            *out++ = std::uint8_t(token);
            *out++ = std::uint8_t(token >> 8);
            p += 3;
            continue;
        }
        // Extension stops four bytes before the end and at 255, which the length byte holds.
        const std::size_t limit = std::min(kMaxMatch, last - p - 3);
        std::size_t length = 4;
        while (length < limit && src[p + length] == src[o + length])
            ++length;
        // Example: h = 0x2A5 and length 10 give the token 0x2A58, written low byte first; length
        // 40 gives 0x2A50 followed by the byte 40.
        if (length <= kMaxShortMatch) {
            const std::uint32_t token = (h << 4) | std::uint32_t(length - 2);
            *out++ = std::uint8_t(token);
            *out++ = std::uint8_t(token >> 8);
        } else {
            const std::uint32_t token = h << 4;
            *out++ = std::uint8_t(token);
            *out++ = std::uint8_t(token >> 8);
            *out++ = std::uint8_t(length);
        }
        // Positions inside the match are not inserted; the decompressor skips them too.
        p += length;
    }

    // The last bytes are always literals; positions are still inserted so that the
    // table matches what the decompressor builds.
    while (p <= last) {
        if (cword & 1)
            store_word();
        // read32 needs four bytes, so the last three positions are not inserted.
        if (p + 3 <= last) {
            const std::uint32_t v = read32(src + p);
            const std::uint32_t h = hash_of(v);
            state->cache[h] = v;
            state->position[h] = std::uint32_t(p);
        }
        *out++ = src[p++];
        cword >>= 1;
    }
    // Shifts out the unused bits until the marker sits at bit 0, so the last word is laid out like
    // a full one.
    while ((cword & 1) == 0)
        cword >>= 1;
    write32(slot, (cword >> 1) | kMarker);

    std::size_t length = std::size_t(out - body);
    if (length < kMinBody) {
        std::memset(out, 0, kMinBody - length);
        length = kMinBody;
    }
    return length;
}

}  // namespace

std::size_t qlz_compress(const void* source, void* destination, std::size_t size, QlzCompressState* state)
{
    // The limit keeps size + kQlzOverhead within 32 bits, so the total fits the header's uint32.
    if (size == 0 || size > kQlzMaxInput)
        return 0;
    const auto* src = static_cast<const std::uint8_t*>(source);
    auto* dst = static_cast<std::uint8_t*>(destination);
    // Below 216 bytes the total fits one header byte even when nothing compresses: 215 literals
    // give at most 215 + 7 × 4 + 3 = 246.
    const bool long_header = size >= 216;
    const std::size_t header = long_header ? kLongHeader : kShortHeader;

    std::size_t body = compress_body(src, dst + header, size, state);
    std::uint8_t flags = 0x44 | (long_header ? 2 : 0);
    // The stored copy overwrites whatever compress_body left in dst.
    if (body == 0) {
        std::memcpy(dst + header, src, size);
        body = size;
    } else {
        flags |= 1;
    }
    const std::size_t total = header + body;
    dst[0] = flags;
    if (long_header) {
        write32(dst + 1, std::uint32_t(total));
        write32(dst + 5, std::uint32_t(size));
    } else {
        dst[1] = std::uint8_t(total);
        dst[2] = std::uint8_t(size);
    }
    return total;
}

std::size_t qlz_size_decompressed(const void* block, std::size_t block_size)
{
    const auto* b = static_cast<const std::uint8_t*>(block);
    if (block_size < 1 || block_size < header_length(b[0]))
        return 0;
    return (b[0] & 2) ? read32(b + 5) : b[2];
}

std::size_t qlz_size_compressed(const void* block, std::size_t block_size)
{
    const auto* b = static_cast<const std::uint8_t*>(block);
    if (block_size < 1 || block_size < header_length(b[0]))
        return 0;
    return (b[0] & 2) ? read32(b + 1) : b[1];
}

std::size_t qlz_decompress(const void* block, std::size_t block_size, void* destination, std::size_t capacity,
                           QlzDecompressState* state)
{
    const auto* in = static_cast<const std::uint8_t*>(block);
    auto* out = static_cast<std::uint8_t*>(destination);
    if (block_size < 1)
        return 0;
    const std::uint8_t flags = in[0];
    // Only bits 0 and 1 may vary; the other six must form 0x44.
    if ((flags & 0xFC) != 0x44)
        return 0;
    const std::size_t header = header_length(flags);
    if (block_size < header)
        return 0;
    const std::size_t size = qlz_size_decompressed(block, block_size);
    if (size == 0 || size > capacity)
        return 0;

    // Only the bytes the header claims belong to the block are read.
    std::size_t total = qlz_size_compressed(block, block_size);
    // Input is read only up to end_in, even when block_size is larger.
    if (total < header || total > block_size)
        return 0;
    const std::uint8_t* const end_in = in + total;
    const std::uint8_t* src = in + header;

    if (!(flags & 1)) {
        if (std::size_t(end_in - src) < size)
            return 0;
        std::memcpy(out, src, size);
        return size;
    }

    // Positions never written read as none, so a damaged reference is caught.
    for (std::size_t i = 0; i < kQlzHashSize; ++i)
        state->position[i] = kNone;

    const std::size_t last = size - 1;
    std::size_t o = 0;         // output position
    // Literal positions are inserted once their three hashed bytes exist in out; match interiors
    // are skipped by moving inserted past them.
    std::size_t inserted = 0;  // positions below this are in the table (or skipped)
    // 1 means the word is used up: a loaded word's marker at bit 31 reaches bit 0 after 31 tokens.
    std::uint32_t cword = 1;

    auto insert_up_to = [&](std::size_t limit) {  // inserts positions < limit
        for (; inserted < limit; ++inserted)
            state->position[hash_at(out + inserted)] = std::uint32_t(inserted);
    };

    while (o <= last) {
        if (cword == 1) {
            if (end_in - src < 4)
                return 0;
            cword = read32(src);
            src += 4;
        }
        if (cword & 1) {
            cword >>= 1;
            if (end_in - src < 2)
                return 0;
            // The high 12 bits are the hash and the low 4 the length: 1 to 15 mean 3 to 17, and 0
            // means a length byte follows.
            const std::uint32_t token = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8;
            const std::uint32_t h = token >> 4;
            std::size_t length = token & 0xF;
            if (length != 0) {
                length += 2;
                src += 2;
            } else {
                if (end_in - src < 3)
                    return 0;
                length = src[2];
                src += 3;
            }
            const std::uint32_t from = state->position[h];
            // from + 3 > o means the referenced bytes are not all written yet.
            if (from == kNone || std::size_t(from) + 3 > o || length < 3 || length > size - o)
                return 0;
            if (o - from >= length) {
                std::memcpy(out + o, out + from, length);
            } else {  // overlapping: each byte repeats one written earlier in this copy
                for (std::size_t i = 0; i < length; ++i)
                    out[o + i] = out[from + i];
            }
            // Inserts through o itself, as the compressor inserted each match start.
            insert_up_to(o + 1);
            o += length;
            inserted = o;
            continue;
        }
        if (o + 10 < last) {
            // ctz counts the literals before the next match bit or the marker; for example, low
            // bits 0100 copy two. A zero low nibble copies four, and the rest are left to the next
            // pass.
            const std::size_t k = (cword & 0xF) == 0 ? 4 : std::size_t(__builtin_ctz(cword));
            if (std::size_t(end_in - src) < k)
                return 0;
            std::memcpy(out + o, src, k);
            src += k;
            o += k;
            cword >>= k;
            // Positions up to o - 3 have all three hashed bytes in out.
            if (o >= 3)
                insert_up_to(o - 2);
            continue;
        }
        // From here on every token is a literal.
        while (o <= last) {
            if (cword == 1) {
                if (end_in - src < 4)
                    return 0;
                // The tail word's bits go unread: every remaining token is a literal, and kMarker
                // lets 31 of them pass before the next word.
                src += 4;
                cword = kMarker;
            }
            if (src >= end_in)
                return 0;
            out[o++] = *src++;
            cword >>= 1;
        }
    }
    return size;
}

}  // namespace ImageLib
