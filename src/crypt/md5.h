#pragma once
// MD5 as published in RFC 1321: the 16-byte digest of the four chaining words, little-endian.
#include "crypt/hash.h"

#include <cstdint>

namespace velto::crypt {

class Md5 : public Hash {
public:
    static constexpr std::int32_t size = 16;
    Md5();

protected:
    void do_init() override;
    void do_update(const void* data, std::size_t count) override;
    const std::uint8_t* do_finish() override;

private:
    void transform(const std::uint8_t* block);

    std::uint32_t words_[4] = {};
    std::uint64_t bit_count_ = 0;
    std::uint8_t block_[64] = {};
    std::uint8_t digest_[16] = {};
};

}  // namespace velto::crypt
