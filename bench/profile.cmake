# The frame profiler's cost per scope, and the demo recorder's per record.
petalines_benchmark(bench_profile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/profile_bench.cpp DEPS velto kit)
