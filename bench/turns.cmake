# Turn resolution of the board manager: whole turns played out headless.
petalines_benchmark(bench_turns SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/turns_bench.cpp DEPS petalines_game)
target_include_directories(bench_turns PRIVATE ${CMAKE_SOURCE_DIR}/tests)
