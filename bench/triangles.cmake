# Software triangle throughput.
petalines_benchmark(bench_triangles SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/triangles_bench.cpp DEPS kit)
