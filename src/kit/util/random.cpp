/*
 * Keeps two generators and picks one for each draw: a Mersenne twister inside passes opened with
 * RandSwitch, and an atomic 15-bit linear congruential generator otherwise. SaveRandState and
 * RestoreRandState copy both states to backup storage and back; the backup twister only stores a
 * state and never draws.
 */
#include "kit/util/random.h"

#include <algorithm>
#include <atomic>

namespace Kit {

void MersenneTwister::Seed(std::uint32_t seed)
{
    if (seed == 0)
        seed = 4357;
    mState[0] = seed;
    for (int i = 1; i < N; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    // Setting the index to N makes the first Next regenerate the whole state before it tempers.
    mIndex = N;
}

std::int32_t MersenneTwister::Next()
{
    constexpr int M = 397;
    constexpr std::uint32_t upper = 0x80000000u, lower = 0x7FFFFFFFu, matrix = 0x9908B0DFu;
    // Once all N words are used, every word is regenerated in place; (i + M) % N wraps around, so
    // the last words read words that were already renewed.
    if (mIndex >= N) {
        for (int i = 0; i < N; ++i) {
            std::uint32_t y = (mState[i] & upper) | (mState[(i + 1) % N] & lower);
            mState[i] = mState[(i + M) % N] ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
        }
        mIndex = 0;
    }
    std::uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    // The top bit is cleared, so the value is never negative as an int32.
    return static_cast<std::int32_t>(y & 0x7FFFFFFFu);
}

namespace {

MersenneTwister gMainGenerator;
MersenneTwister gBackupGenerator;
std::uint32_t gBackupRand15State = 1;
int gGeneratorUse = 0;
// Loader threads may draw too; the state advances atomically.
std::atomic<std::uint32_t> gRand15State{1};

}  // namespace

void SeedRand15(std::uint32_t seed) { gRand15State.store(seed); }

std::uint32_t Rand15State() { return gRand15State.load(); }

int Rand15()
{
    std::uint32_t state = gRand15State.load(std::memory_order_relaxed);
    std::uint32_t next;
    // When another thread changed the state first, the exchange fails, reloads the state and
    // computes again, so each caller advances it exactly once. From state 1 the new state is
    // 2745024, and the draw is 41.
    do
        next = state * 214013u + 2531011u;
    while (!gRand15State.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void SeedRand(std::uint32_t seed)
{
    gMainGenerator.Seed(seed);
    SeedRand15(seed);
}

void SaveRandState()
{
    gBackupRand15State = gRand15State.load();
    std::copy(std::begin(gMainGenerator.mState), std::end(gMainGenerator.mState), gBackupGenerator.mState);
    gBackupGenerator.mIndex = gMainGenerator.mIndex;
}

void RestoreRandState()
{
    gRand15State.store(gBackupRand15State);
    std::copy(std::begin(gBackupGenerator.mState), std::end(gBackupGenerator.mState), gMainGenerator.mState);
    gMainGenerator.mIndex = gBackupGenerator.mIndex;
}

void RandSwitch(bool leave)
{
    // Counts nesting, so the twister stays in use until every pass that entered has left; surplus
    // leaves stop at 0.
    if (!leave)
        ++gGeneratorUse;
    else if (gGeneratorUse > 0)
        --gGeneratorUse;
}

int Rand() { return gGeneratorUse != 0 ? gMainGenerator.Next() : Rand15(); }

MersenneTwister& MainRandGenerator() { return gMainGenerator; }

}  // namespace Kit
