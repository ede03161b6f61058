/*
 * Checks Md5 against the RFC 1321 vectors, shows that feeding the data in pieces gives the same
 * digest as one call, and shows that init starts a fresh computation. The hash keeps its state
 * between calls: init must come before update and finish, and a finish ends that state until the
 * next init. Misuse throws velto::crypt::Exception and records where the throw happened.
 * BrokenHash overrides the protected do_init, do_update and do_finish hooks of Hash to reach the
 * failure checks that Md5 never triggers.
 */
#include "crypt/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Prints the 16 digest bytes as 32 lowercase hex digits; two holds two digits and the terminating
// NUL.
std::string hex(const std::uint8_t* digest)
{
    std::string text;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        text += two;
    }
    return text;
}

// A one-shot digest: init, a single update, then finish.
std::string md5(const std::string& data)
{
    velto::crypt::Md5 hash;
    hash.init();
    hash.update(data.data(), data.size());
    return hex(hash.finish());
}

struct Vector {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321.
const Vector rfc_vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, RfcTestSuite)
{
    for (const Vector& v : rfc_vectors)
        EXPECT_EQ(md5(v.input), v.digest) << '"' << v.input << '"';
    EXPECT_EQ(velto::crypt::Md5().digest_size(), 16);
}

TEST(Md5, PiecesGiveTheSameDigestAsTheWhole)
{
    // The values i * 7 + 3, cut to char, give 1000 bytes with many different values.
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i * 7 + 3);
    const std::string whole = md5(data);
    // The piece sizes sit around the 64-byte block: one byte, one short of a block, a whole block,
    // one over, and one short of two blocks. The min trims the last piece.
    for (std::size_t piece : {1u, 63u, 64u, 65u, 127u}) {
        velto::crypt::Md5 hash;
        hash.init();
        for (std::size_t pos = 0; pos < data.size(); pos += piece)
            hash.update(data.data() + pos, std::min(piece, data.size() - pos));
        EXPECT_EQ(hex(hash.finish()), whole) << "pieces of " << piece;
    }
    // Lengths around the padding boundary: 55, 56 and 64 bytes at once and in two parts.
    for (std::size_t n : {55u, 56u, 57u, 64u}) {
        std::string part = data.substr(0, n);
        velto::crypt::Md5 hash;
        hash.init();
        hash.update(part.data(), 10);
        hash.update(part.data() + 10, n - 10);
        EXPECT_EQ(hex(hash.finish()), md5(part)) << n;
    }
}

TEST(Md5, ObjectIsReusableAfterInit)
{
    velto::crypt::Md5 hash;
    hash.init();
    hash.update("xyz", 3);
    hash.finish();
    hash.init();
    hash.update("abc", 3);
    EXPECT_EQ(hex(hash.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, MisuseIsRaisedThroughTheHook)
{
    velto::crypt::Md5 hash;
    // Returns the exception text, or "no exception" if the call returned normally.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const velto::crypt::Exception& e) {
            return e.what();
        }
        return "no exception";
    };
    EXPECT_EQ(message([&] { hash.update("a", 1); }), "Precondition failed: hash is not initialized.");
    EXPECT_EQ(message([&] { hash.finish(); }), "Precondition failed: hash is not initialized.");
    // The recorded throw location names the function that threw.
    EXPECT_STREQ(velto::last_throw_location().function, "velto::crypt::Hash::finish");
    EXPECT_EQ(velto::last_throw_location().line, 42);
    hash.init();
    // A finish after init ends the computation, so the next update and finish throw again.
    hash.finish();
    EXPECT_EQ(message([&] { hash.finish(); }), "Precondition failed: hash is not initialized.");
    EXPECT_EQ(message([&] { hash.update("a", 1); }), "Precondition failed: hash is not initialized.");
    // This throw came from update, which records a different line from finish.
    EXPECT_EQ(velto::last_throw_location().line, 31);
}

// Hashes that break their contract, to reach the remaining checks.
class BrokenHash : public velto::crypt::Hash {
public:
    enum Fault { none, finish_fails, zero_size } fault;
    // zero_size gives Hash a digest size of 0; the other faults give 4.
    explicit BrokenHash(Fault f) : Hash(f == zero_size ? 0 : 4), fault(f) {}

protected:
    void do_init() override {}
    void do_update(const void*, std::size_t) override {}
    // Returning null makes Hash::finish report that the computation could not be finished.
    const std::uint8_t* do_finish() override { return fault == finish_fails ? nullptr : digest; }
    std::uint8_t digest[4] = {1, 2, 3, 4};
};

TEST(Hash, AlgorithmFailuresAreReported)
{
    const std::pair<BrokenHash::Fault, const char*> cases[] = {
        {BrokenHash::finish_fails, "Can not finish hash computation."},
        {BrokenHash::zero_size, "Invalid size."},
    };
    for (const auto& [fault, text] : cases) {
        BrokenHash hash(fault);
        hash.init();
        hash.update("x", 1);
        try {
            hash.finish();
            // The test only gets here if finish returned without throwing, so the expected text is
            // recorded as a failure.
            ADD_FAILURE() << text;
        } catch (const velto::crypt::Exception& e) {
            EXPECT_STREQ(e.what(), text);
            EXPECT_STREQ(e.type_name(), "class velto::crypt::Exception");
        }
    }
    // With no fault, finish hands back the subclass's own digest bytes, whose fourth byte is 4.
    BrokenHash good(BrokenHash::none);
    good.init();
    EXPECT_EQ(good.finish()[3], 4);
}

}  // namespace
