#pragma once
// A hash computation that checks its own use: init, any number of updates, finish; then init
// again. Misuse and algorithm failures go through the throw hook as velto::crypt::Exception.
#include "velto/errors/exception.h"

#include <cstddef>
#include <cstdint>

namespace velto::crypt {

class Exception : public velto::Exception {
public:
    using velto::Exception::Exception;
    const char* type_name() const noexcept override { return "class velto::crypt::Exception"; }
};

class Hash {
public:
    explicit Hash(std::int32_t digest_size);
    virtual ~Hash();
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    void init();
    void update(const void* data, std::size_t count);
    // The digest (digest_size() bytes), valid until the object is used again.
    const std::uint8_t* finish();

    std::int32_t digest_size() const { return digest_size_; }

protected:
    virtual void do_init() = 0;
    virtual void do_update(const void* data, std::size_t count) = 0;
    // The digest's address; null (or the "not initialized" mark) on failure.
    virtual const std::uint8_t* do_finish() = 0;

private:
    // 0 while a computation is open; otherwise "not initialized" (the mark after construction,
    // the last digest's address after a finish).
    std::uintptr_t state_;
    std::int32_t digest_size_;
};

}  // namespace velto::crypt
