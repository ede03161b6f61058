# Frames of the main menu's animated background (the shipped scene) beside its still backdrop,
# through the renderer on the headless OpenGL device.
petalines_benchmark(bench_main_menu_background SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main_menu_background_bench.cpp
                    DEPS velto_kit)
target_compile_definitions(bench_main_menu_background PRIVATE PETALINES_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
