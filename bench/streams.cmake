# Object streams writing and reading many small objects, beside fwrite/fread of the same bytes.
petalines_benchmark(bench_streams SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/streams_bench.cpp DEPS velto)
# The stream fixtures of the stream tests, by their path from tests/.
target_include_directories(bench_streams PRIVATE ${CMAKE_SOURCE_DIR}/tests)
