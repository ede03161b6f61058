# Mixing cost of 32 resampled voices per second of audio, beside a plain sum of 32 voices.
petalines_benchmark(bench_dsound SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dsound_bench.cpp DEPS platform)
