/*
 * Enforces the init, update, finish order around the algorithm hooks with one state word: 0 marks
 * an open computation and any other value a closed one, and each breach is raised through fail.
 */
#include "crypt/hash.h"

namespace velto::crypt {

namespace {

// Marks an object that was never initialized or whose last finish failed.
constexpr std::uintptr_t not_initialized = static_cast<std::uintptr_t>(-1);
const char* const source = "..\\src\\crypt\\Hash";

// Builds the location from the fixed source name and the caller's line and function, then hands
// the exception to the throw hook.
[[noreturn]] void fail(int line, const char* function, const char* message)
{
    hooked_throw(throw_location{source, line, function}, Exception(message));
}

}  // namespace

Hash::Hash(std::int32_t digest_size) : state_(not_initialized), digest_size_(digest_size) {}

Hash::~Hash() = default;

void Hash::init()
{
    state_ = 0;
    do_init();
    if (state_ != 0)
        fail(25, "velto::crypt::Hash::init", "Postcondition failed: hash is not initialized.");
}

void Hash::update(const void* data, std::size_t count)
{
    // Only an open computation takes data, so an update right after construction or after finish
    // fails here.
    if (state_ != 0)
        fail(31, "velto::crypt::Hash::update", "Precondition failed: hash is not initialized.");
    do_update(data, count);
    if (state_ != 0)
        fail(36, "velto::crypt::Hash::update", "Postcondition failed: hash is not initialized.");
}

const std::uint8_t* Hash::finish()
{
    if (state_ != 0)
        fail(42, "velto::crypt::Hash::finish", "Precondition failed: hash is not initialized.");
    const std::uint8_t* digest = do_finish();
    // The computation closes before the checks, so even a failed finish needs init before the next
    // update.
    state_ = digest ? reinterpret_cast<std::uintptr_t>(digest) : not_initialized;
    if (!digest || reinterpret_cast<std::uintptr_t>(digest) == not_initialized)
        fail(47, "velto::crypt::Hash::finish", "Can not finish hash computation.");
    if (digest_size_ == 0)
        fail(50, "velto::crypt::Hash::finish", "Invalid size.");
    return digest;
}

}  // namespace velto::crypt
