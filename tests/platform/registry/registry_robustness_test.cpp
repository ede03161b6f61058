/*
 * Checks that encode_store and decode_store round-trip a small store, and that decode_store
 * refuses damaged input without crashing. A refused decode must leave its output with no keys, and
 * anything it accepts must encode and decode back to the same bytes. Keys are looked up by
 * lower_ascii of their full path; each value sits under its lower-case name and keeps its cased
 * name, type and bytes.
 */
#include "platform/registry/registry_file.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace platform::registry;

StoreData sample()
{
    StoreData data;
    add_key_with_parents(data, "HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\Test3D");
    // at() throws unless add_key_with_parents also made this parent key.
    auto& game = data.keys.at(lower_ascii("HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game"));
    game.values["musicvolume"] = StoredValue{"MusicVolume", 4, std::string("\x55\0\0\0", 4)};
    game.values["demojumptime"] = StoredValue{"DemoJumpTime", 1, "12:30"};
    auto& test3d = data.keys.at(lower_ascii("HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\Test3D"));
    test3d.values["runtimeerror"] = StoredValue{"RuntimeError", 1, "lost"};
    return data;
}

TEST(RegistryFileRobustness, RoundTripThenEveryTruncationIsRefused)
{
    const std::string bytes = encode_store(sample());
    StoreData back;
    ASSERT_TRUE(decode_store(bytes, back));
    EXPECT_EQ(encode_store(back), bytes);
    // Every prefix, from empty to one byte short, must fail and leave no keys behind.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        StoreData out;
        EXPECT_FALSE(decode_store(bytes.substr(0, n), out)) << n;
        EXPECT_TRUE(out.keys.empty());
    }
}

TEST(RegistryFileRobustness, FlippedBytesNeverCrashAndLeaveAConsistentStore)
{
    const std::string bytes = encode_store(sample());
    // A fixed seed makes every failing round reproducible.
    std::mt19937 gen(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = bytes;
        // One to four random overwrites; a byte can get its own value back, so some rounds decode
        // unchanged.
        const int flips = 1 + static_cast<int>(gen() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[gen() % damaged.size()] = static_cast<char>(gen());
        StoreData out;
        if (decode_store(damaged, out)) {
            // Whatever was accepted encodes again and reads back the same.
            StoreData again;
            EXPECT_TRUE(decode_store(encode_store(out), again));
            EXPECT_EQ(encode_store(again), encode_store(out));
        } else {
            EXPECT_TRUE(out.keys.empty());
        }
    }
}

TEST(RegistryFileRobustness, HugeCountsAndForeignPathsAreRefused)
{
    std::string huge_keys("PLREG\0\0\1\xff\xff\xff\x7f", 12);
    StoreData out;
    EXPECT_FALSE(decode_store(huge_keys, out));

    StoreData bad;
    // The map key need not match the path; what must be refused is a root that is not a known one,
    // then an empty path component.
    bad.keys["x"] = StoredKey{"NOT_A_ROOT\\Key", {}};
    EXPECT_FALSE(decode_store(encode_store(bad), out));
    bad.keys["x"].path = "HKEY_CURRENT_USER\\\\Empty";
    EXPECT_FALSE(decode_store(encode_store(bad), out));
}

}  // namespace
