petalines_benchmark(bench_pak SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pak_bench.cpp DEPS kit)
# The archive writer of the pak tests, by its path from tests/.
target_include_directories(bench_pak PRIVATE ${CMAKE_SOURCE_DIR}/tests)
