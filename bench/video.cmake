petalines_benchmark(bench_video SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/video_bench.cpp DEPS kit video_test_support)
