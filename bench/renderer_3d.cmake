# Frames of a 5,000-triangle 3D mesh through the renderer on the headless OpenGL device, beside the
# same triangles drawn through the device layer and in screen coordinates.
petalines_benchmark(bench_renderer_3d SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/renderer_3d_bench.cpp DEPS kit)
