#pragma once
// Random numbers of the framework. Rand draws from the Mersenne twister while a drawing or
// safe-delete pass is running (RandSwitch raises a nesting counter around them) and from the
// 15-bit generator everywhere else, so drawing, whose frequency varies with the machine, never
// disturbs the sequence that updates and demo replays rely on.
#include <cstdint>

namespace Kit {

// MT19937 whose outputs have their top bit cleared (0 .. 2^31 - 1).
class MersenneTwister {
public:
    static constexpr int N = 624;
    MersenneTwister() { Seed(4357); }
    // A seed of 0 counts as 4357.
    void Seed(std::uint32_t seed);
    std::int32_t Next();

    std::uint32_t mState[N];
    int mIndex = N;
};

// The 15-bit linear congruential generator (state * 214013 + 2531011, bits 16..30 of the new
// state): the one sequence of plain random numbers 0..32767 of the process.
void SeedRand15(std::uint32_t seed);
int Rand15();
// The generator's state, read without drawing (the replay's state checks compare it).
std::uint32_t Rand15State();

// Seeds the main twister and the 15-bit generator with the one value.
void SeedRand(std::uint32_t seed);
// The main twister's whole state and the 15-bit generator's state are copied to a backup and
// back (around loading): loading takes another number of updates on every machine, and the
// sequence the updates draw from must go on after it as if none had been drawn.
void SaveRandState();
void RestoreRandState();
// false enters a pass that draws from the twister; true leaves it (never below 0).
void RandSwitch(bool leave);
// The twister while a pass is entered, else the 15-bit generator.
int Rand();

// The main twister itself.
MersenneTwister& MainRandGenerator();

}  // namespace Kit
