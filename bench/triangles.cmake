# Software triangles beside pixman compositing the same texels over the same pixels; built where
# pixman is installed (build.sh installs it).
pkg_check_modules(PIXMAN QUIET IMPORTED_TARGET pixman-1)
if(PIXMAN_FOUND)
  petalines_benchmark(bench_triangles SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/triangles_bench.cpp DEPS kit PkgConfig::PIXMAN)
endif()
