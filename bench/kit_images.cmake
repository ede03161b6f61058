# Software blits of the framework's memory images.
petalines_benchmark(bench_kit_images SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kit_images_bench.cpp DEPS kit)
