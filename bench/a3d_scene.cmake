# Frames of a 5,000-triangle a3d scene drawn through the renderer on both drawing paths, beside the
# same triangles handed to the renderer as ready screen coordinates.
petalines_benchmark(bench_a3d_scene SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/a3d_scene_bench.cpp DEPS velto_kit)
