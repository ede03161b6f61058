#pragma once
// Marks a function holding a hot pixel loop. GCC compiles it twice, for the x86-64 baseline and
// for AVX2, and picks one by the processor at load time: the per-channel multiplies of blending
// need 32-bit lane multiplies, which only AVX2 (SSE4.1) has, so the baseline vectorises them
// poorly. Other compilers (clang does not clone templates) and sanitizer builds (ThreadSanitizer
// crashes in the load-time choice) build the baseline only.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) &&                           \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VELTO_PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define VELTO_PIXEL_LOOP
#endif
