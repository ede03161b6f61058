# Frames of sprites and glyph-sized blits through the renderer on the headless OpenGL device,
# beside the same draws into a software image.
petalines_benchmark(bench_renderer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/renderer_bench.cpp DEPS kit)
