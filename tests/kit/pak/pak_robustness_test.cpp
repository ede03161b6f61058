// Damaged archives: every truncation and seeded byte flips of a valid archive either mount and
// read within their bounds or are refused.
#include "kit/pak/pak_interface.h"
#include "kit/pak/pak_test_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string ValidArchive()
{
    return pak_test::archive({{"data\\a.txt", "line one\r\nline two\n"},
                              {"data\\deep\\b.bin", std::string(40, '\x0D')},
                              {"c.bin", std::string(5, '\x01')}});
}

TEST(PakRobustness, EveryTruncationIsRefusedOrReadInBounds)
{
    test_support::TempDir dir;
    const std::string good = ValidArchive();
    const std::string path = dir.file("cut.pak");
    for (size_t len = 0; len < good.size(); ++len) {
        test_support::write_file(path, good.substr(0, len));
        paklib::PakInterface pak;
        // Any cut removes data an entry needs, so nothing but the header-failure form mounts.
        EXPECT_FALSE(pak.AddPakFile(path)) << len;
        EXPECT_FALSE(pak.HasEntry("c.bin")) << len;
        pak_test::read_everything(pak);
    }
}

TEST(PakRobustness, SeededByteFlipsNeverReadOutOfBounds)
{
    test_support::TempDir dir;
    const std::string good = ValidArchive();
    const std::string path = dir.file("flip.pak");
    std::mt19937 rng(20261212);
    int mounted = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bad = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i)
            bad[rng() % bad.size()] ^= static_cast<char>(1 + rng() % 255);
        test_support::write_file(path, bad);
        paklib::PakInterface pak;
        if (pak.AddPakFile(path))
            ++mounted;
        pak_test::read_everything(pak);
        for (auto& [key, entry] : pak.mEntries) {
            ASSERT_GE(entry.mStart, 0) << key;
            ASSERT_GE(entry.mSize, 0) << key;
            ASSERT_LE(static_cast<size_t>(entry.mStart) + static_cast<size_t>(entry.mSize), bad.size()) << key;
        }
    }
    // Flips inside the data keep the archive mountable: the loop saw both outcomes.
    EXPECT_GT(mounted, 0);
    EXPECT_LT(mounted, 400);
}

}  // namespace
