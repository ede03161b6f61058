# The framework's XML pull parser beside pugixml parsing the same generated document.
find_package(pugixml REQUIRED)
petalines_benchmark(bench_xml SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/xml_bench.cpp DEPS kit pugixml::pugixml)
