petalines_benchmark(bench_imagelib SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/imagelib_bench.cpp DEPS imagelib)
