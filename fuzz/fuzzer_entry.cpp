// The entry points libFuzzer calls, for builds with libFuzzer: the run feeds the target
// PETALINES_FUZZ_TARGET names (replay_main.cpp is the program of the other builds).
#include "fuzz_support.h"
#include "platform/diag/crash_signals.h"

namespace {

fuzz::Entry g_target = nullptr;

}  // namespace

// The framework's crash handler installs itself as a program starts, and libFuzzer leaves a
// handler it finds in place: put back the ones before it, so that libFuzzer's own handlers save
// the input that failed.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::diag::restore_crash_signals();
    g_target = fuzz::chosen_target();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return g_target(data, size); }
