/*
 * Tests the random sources: a Mersenne Twister whose outputs have bit 31 cleared, a 15-bit linear
 * congruential generator, and Rand. Rand draws from the 15-bit generator until RandSwitch(false)
 * opens a pass, and from the main twister while any pass is open. Passes nest like a counter. The
 * twister's state can be saved and restored around other draws.
 */
#include "kit/util/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draw(Kit::MersenneTwister& mt, int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(mt.Next());
    return v;
}

TEST(MersenneTwister, ReferenceOutputsWithTopBitCleared)
{
    Kit::MersenneTwister mt;
    mt.Seed(5489);
    // With seed 5489 these are the reference generator's first outputs with bit 31 cleared, so
    // each one fits in a non-negative int.
    EXPECT_EQ(Draw(mt, 3), (std::vector<int>{1351727964, 581869302, 1742863086}));
    // The 10000th output of the reference generator, 4123659995, with its top bit cleared.
    mt.Seed(5489);
    int v = 0;
    for (int i = 0; i < 10000; ++i)
        v = mt.Next();
    EXPECT_EQ(v, 4123659995 - 2147483648);
}

TEST(MersenneTwister, SeedZeroIsSeed4357AndTheDefault)
{
    // A twister built by default draws exactly like one seeded with 4357, and seed 0 maps to 4357
    // as well.
    Kit::MersenneTwister zero, fixed, fresh;
    zero.Seed(0);
    fixed.Seed(4357);
    std::vector<int> a = Draw(zero, 700);
    EXPECT_EQ(a, Draw(fixed, 700));
    EXPECT_EQ(a, Draw(fresh, 700));
}

TEST(Rand15, FirstValuesOfASeed)
{
    Kit::SeedRand15(1);
    std::vector<int> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(Kit::Rand15());
    EXPECT_EQ(v, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    Kit::SeedRand15(12345);
    int r = Kit::Rand15();
    // One step: state * 214013 + 2531011 in 32 bits, then bits 16..30 of the result.
    EXPECT_EQ(r, static_cast<int>(((12345u * 214013u + 2531011u) >> 16) & 0x7FFF));
}

TEST(Rand, SwitchesToTheTwisterInsidePasses)
{
    Kit::SeedRand(77);
    Kit::MersenneTwister mt;
    mt.Seed(77);
    Kit::SeedRand15(77);
    const int plain1 = Kit::Rand15();
    const int plain2 = Kit::Rand15();
    Kit::SeedRand(77);

    Kit::RandSwitch(true);  // already at 0: stays there
    EXPECT_EQ(Kit::Rand(), plain1);
    Kit::RandSwitch(false);
    // Two calls with false open two nested passes. Rand now draws from the twister seeded by
    // SeedRand(77).
    Kit::RandSwitch(false);
    EXPECT_EQ(Kit::Rand(), mt.Next());
    Kit::RandSwitch(true);
    EXPECT_EQ(Kit::Rand(), mt.Next());  // one pass still open
    Kit::RandSwitch(true);
    // Twister draws did not touch the plain sequence.
    EXPECT_EQ(Kit::Rand(), plain2);
}

TEST(Rand, SavedStateIsRestored)
{
    Kit::SeedRand(99);
    Kit::RandSwitch(false);
    Kit::Rand();
    // SaveRandState records the main twister. The expected value is the next draw of a copy taken
    // at this point.
    Kit::SaveRandState();
    const int expected = Kit::MersenneTwister(Kit::MainRandGenerator()).Next();
    for (int i = 0; i < 1000; ++i)
        Kit::Rand();
    // Restoring undoes the 1000 draws, so the next Rand repeats the saved value.
    Kit::RestoreRandState();
    EXPECT_EQ(Kit::Rand(), expected);
    // Closes the pass opened above so that Rand goes back to the plain generator.
    Kit::RandSwitch(true);
}

}  // namespace
