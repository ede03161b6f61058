# Copy and draw throughput of the pixel library.
petalines_benchmark(bench_pixels SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pixels_bench.cpp DEPS g)
