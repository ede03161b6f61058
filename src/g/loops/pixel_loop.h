#pragma once
// Marks a function holding a hot pixel loop. GCC compiles it three times, for the x86-64
// baseline, for AVX2 and for the AVX-512 level (x86-64-v4), and picks one by the processor at
// load time: the per-channel multiplies of blending need 32-bit lane multiplies, which only AVX2
// (SSE4.1) has, so the baseline vectorises them poorly; AVX-512 doubles the 16-bit lanes and
// narrows 32-bit pixels to 16-bit ones in a single permute, which halves the time of drawing
// onto 16-bit images. Other compilers (clang does not clone templates) and sanitizer builds
// (ThreadSanitizer crashes in the load-time choice) build the baseline only.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) &&                           \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VELTO_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VELTO_PIXEL_LOOP
#endif
