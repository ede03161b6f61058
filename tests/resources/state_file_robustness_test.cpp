// "grm.dat" is read as untrusted input: a damaged file is ignored whole, whatever is wrong with it.
#include "resources/fakes.h"
#include "resources/state_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace resources_test;

// Each check writes the bytes to user/grm.dat and starts a fresh manager with content key 7 and no
// fallback.
class DamagedState : public ::testing::Test {
protected:
    DamagedState() { std::filesystem::create_directories(dir.file("user")); }
    // Starts a manager over the bytes; true when it took any group from them.
    bool reads_groups(const std::string& bytes)
    {
        test_support::write_file(path, bytes);
        GroupResourceManager grm;
        grm.set_threads_enabled(false);
        grm.start(path, "", 7);
        return grm.find_group("menu") || grm.find_group("logo");
    }
    static StateBytes valid()
    {
        StateBytes b;
        // Layout as read here: version 1, key 7, one expected load time (a, 12), then 2 groups,
        // each with its name and a block of version 1 holding the name again, its descriptors and
        // its request times; logo has b at 3, menu has a and c and no times.
        b.i32(1).i32(7).i32(1).str(id_of("a")).u64(12).i32(2);
        b.str("logo").i32(1).str("logo").i32(1).desc("t", "b").i32(1).str(id_of("b")).u64(3);
        b.str("menu").i32(1).str("menu").i32(2).desc("t", "a").desc("t", "c", "x").i32(0);
        return b;
    }

    test_support::TempDir dir;
    const std::string path = dir.file("user/grm.dat");
};

TEST_F(DamagedState, EveryTruncationIsIgnoredWhole)
{
    const StateBytes file = valid();
    ASSERT_TRUE(reads_groups(file.bytes()));
    // Every cut from right after the header up to one byte short of the end must be refused; cuts
    // inside the header are not tried.
    for (std::size_t n = file.header_size(); n < file.bytes().size(); ++n)
        EXPECT_FALSE(reads_groups(file.bytes().substr(0, n))) << "cut at " << n;
}

TEST_F(DamagedState, CountsAndLengthsBeyondTheFileAreRefused)
{
    // In order: an expected-time count of 0x7FFFFFFF and one of -1, a group count of 0x10000000, a
    // descriptor count of -5, a string length of 0x7FFFFFF0, and a string length of -2, each far
    // beyond the few bytes that follow.
    const std::vector<std::string> cases = {
        StateBytes().i32(1).i32(7).i32(0x7FFFFFFF).bytes(),
        StateBytes().i32(1).i32(7).i32(-1).bytes(),
        StateBytes().i32(1).i32(7).i32(0).i32(0x10000000).str("menu").bytes(),
        StateBytes().i32(1).i32(7).i32(0).i32(1).str("menu").i32(1).str("menu").i32(-5).i32(0).bytes(),
        StateBytes().i32(1).i32(7).i32(0).i32(1).str("menu").i32(1).i32(0x7FFFFFF0).bytes(),
        StateBytes().i32(1).i32(7).i32(1).i32(-2).u64(1).i32(0).bytes(),
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(reads_groups(cases[i])) << "case " << i;
}

TEST_F(DamagedState, FlippedBytesNeverCrashAndTheManagerWorksOn)
{
    const std::string good = valid().bytes();
    // Each byte after the header is flipped by three masks in turn: the lowest bit, the highest
    // bit, and all bits.
    for (std::size_t i = valid().header_size(); i < good.size(); ++i) {
        for (const unsigned char x : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[i] = static_cast<char>(bytes[i] ^ x);
            test_support::write_file(path, bytes);
            GroupResourceManager grm;
            grm.set_threads_enabled(false);
            grm.register_loader("t", boost::make_shared<FakeLoader>());
            grm.start(path, "", 7);
            // Whatever was read, the manager works on.
            if (const auto menu = grm.find_group("menu")) {
                // A flip may still leave a readable menu, but never with more than the two
                // descriptors it had.
                EXPECT_LE(menu->resource_count(), 2u);
            }
            grm.get("t", "z", "");
            // Whatever was read, a get must still find the #not_load# group and leave in it
            // exactly the one resource just asked for.
            ASSERT_TRUE(grm.not_load_group()) << "byte " << i << " ^ " << int(x);
            EXPECT_EQ(grm.not_load_group()->resource_count(), 1u) << "byte " << i << " ^ " << int(x);
        }
    }
}

// A sparse file of gigabytes (no disk cost) is neither read whole at the start nor at the save
// that replaces it.
TEST_F(DamagedState, AHugeFileIsReplacedWithoutBeingRead)
{
    // std::uint64_t(3) << 30 is 3 GiB; starting and saving together must read less than 1 MiB of
    // it, and the saved file must come out under 4096 bytes.
    test_support::write_sparse_file(path, std::uint64_t(3) << 30, valid().bytes());
    const std::int64_t before = test_support::bytes_read_by_process();
    {
        GroupResourceManager grm;
        grm.set_threads_enabled(false);
        grm.start(path, "", 7);
        grm.save_state();
    }
    EXPECT_LT(test_support::bytes_read_by_process() - before, std::int64_t(1) << 20);
    EXPECT_LT(std::filesystem::file_size(path), 4096u);
}

}  // namespace
