# Helpers shared by every folder's CMakeLists.txt.

# petalines_library(<target> [RECURSE [EXCLUDE subfolders...]] [DEPS libs...])
# Builds every .cpp of the calling folder; with RECURSE also those of its sub-folders, except the
# EXCLUDE ones (sub-folders that are libraries of their own).
function(petalines_library target)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(excluded IN LISTS ARG_EXCLUDE)
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    # A folder with headers only so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# petalines_tests(<name> DEPS libs...)
# One test program per tests/ folder: every *_test.cpp of the folder. Files named
# *_robustness_test.cpp (damaged-input readers) form a second program labelled "robustness",
# which CI also runs under AddressSanitizer; files named *_threads_test.cpp (code that shares data
# between threads) form a third program labelled "threads", which CI also runs under
# ThreadSanitizer. RESOURCE_LOCK <name> keeps the program's tests from running beside each other
# (tests that read back a log file the whole program shares).
function(petalines_tests name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "DEPS" ${ARGN})
  set(_petalines_resource_lock "${ARG_RESOURCE_LOCK}")
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB robust CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_robustness_test.cpp)
  file(GLOB threaded CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_threads_test.cpp)
  set(plain ${all})
  foreach(special IN LISTS robust threaded)
    list(REMOVE_ITEM plain ${special})
  endforeach()
  _petalines_test_program(${name}_tests "${plain}" "" "" "${ARG_DEPS}")
  _petalines_test_program(${name}_robustness_tests "${robust}" robustness robustness_tests "${ARG_DEPS}")
  _petalines_test_program(${name}_threads_tests "${threaded}" threads thread_tests "${ARG_DEPS}")
endfunction()

# One test program of the given sources (none: no program), with its tests labelled and the
# program added to a collecting target when those are given.
function(_petalines_test_program target sources label collector deps)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${deps} test_support)
  if(label)
    set(labels LABELS ${label})
  endif()
  if(_petalines_resource_lock)
    list(APPEND labels RESOURCE_LOCK ${_petalines_resource_lock})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${labels} ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  # Parameterised tests name their cases readably, never by the bytes of a parameter.
  add_test(NAME ${target}.ReadableTestNames COMMAND ${target} --gtest_list_tests)
  set_tests_properties(${target}.ReadableTestNames PROPERTIES ${labels}
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy" FAIL_REGULAR_EXPRESSION "-byte object <")
  if(collector)
    add_dependencies(${collector} ${target})
  endif()
endfunction()

# petalines_benchmark(<name> SOURCES ... DEPS ...)
function(petalines_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} bench_support)
endfunction()
