petalines_benchmark(bench_pak SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pak_bench.cpp DEPS kit)
