# Image-font text drawing onto a software image.
petalines_benchmark(bench_fonts SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fonts_bench.cpp DEPS kit)
