# Cached resource requests per second from four threads, beside a plain locked map lookup.
petalines_benchmark(bench_resources SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/resources_bench.cpp DEPS resources)
