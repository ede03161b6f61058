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

# petalines_test_code(<target>)
# Test code compiles without optimisation, in about a third of the time: the code it tests keeps the
# build's own.
function(petalines_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# petalines_tests(<program> DEPS libs... [RESOURCE_LOCK <name>] [EACH_CASE])
# Adds every *_test.cpp of the calling folder to the test program <program>_tests. A library's
# test folders name the same program, so the library has one program whatever the number of its
# folders: the first call makes it, later calls add their files and libraries. Files named
# *_robustness_test.cpp (damaged-input readers) go to <program>_robustness_tests, labelled
# "robustness", which CI also runs under AddressSanitizer; files named *_threads_test.cpp (code
# that shares data between threads) to <program>_threads_tests, labelled "threads", which CI also
# runs under ThreadSanitizer.
#
# Each program is one CTest entry, run whole in one process. It runs with --gtest_brief=1: the
# output of passing cases is dropped, a failing case's is shown under its name (test_main.cpp).
# EACH_CASE makes one entry per case instead, for programs whose cases each need a process of
# their own. RESOURCE_LOCK <name> keeps the program from running beside others holding that lock
# (programs that read back a log file they share).
function(petalines_tests name)
  cmake_parse_arguments(ARG "EACH_CASE" "RESOURCE_LOCK" "DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB robust CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_robustness_test.cpp)
  file(GLOB threaded CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_threads_test.cpp)
  set(plain ${all})
  foreach(special IN LISTS robust threaded)
    list(REMOVE_ITEM plain ${special})
  endforeach()
  _petalines_test_program(${name}_tests "${plain}" "" "" "${ARG_DEPS}" "${ARG_RESOURCE_LOCK}" ${ARG_EACH_CASE})
  _petalines_test_program(${name}_robustness_tests "${robust}" robustness robustness_tests "${ARG_DEPS}"
                          "${ARG_RESOURCE_LOCK}" ${ARG_EACH_CASE})
  _petalines_test_program(${name}_threads_tests "${threaded}" threads thread_tests "${ARG_DEPS}"
                          "${ARG_RESOURCE_LOCK}" ${ARG_EACH_CASE})
endfunction()

# Adds the sources to the test program <target> (none: nothing), making it and its CTest entries
# when it does not exist yet, labelled and added to a collecting target when those are given.
function(_petalines_test_program target sources label collector deps resource_lock each_case)
  if(NOT sources)
    return()
  endif()
  list(LENGTH sources files)
  set_property(GLOBAL APPEND PROPERTY PETALINES_TEST_FILES_${target} ${files})
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${sources})
    target_link_libraries(${target} PRIVATE ${deps})
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${deps} test_support)
  petalines_test_code(${target})
  if(collector)
    add_dependencies(${collector} ${target})
  endif()
  set(extra "")
  if(label)
    list(APPEND extra LABELS ${label})
  endif()
  if(resource_lock)
    list(APPEND extra RESOURCE_LOCK ${resource_lock})
  endif()
  if(each_case)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ${extra} ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  else()
    # Made once every folder has added its files (at the end of tests/), and run in the folder of
    # the first. A deferred call reads its arguments when it runs: these are written in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}/tests]] CALL
                              _petalines_program_test [[${target}]] [[${CMAKE_CURRENT_BINARY_DIR}]] ${extra})")
  endif()
  # Parameterised tests name their cases readably, never by the bytes of a parameter.
  add_test(NAME ${target}.ReadableTestNames COMMAND ${target} --gtest_list_tests)
  set_tests_properties(${target}.ReadableTestNames PROPERTIES ${extra} FAIL_REGULAR_EXPRESSION "-byte object <"
                       ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# The CTest entry of a whole test program. Until CTest has timed it, its number of test files
# stands for its time, so the longest programs start first.
function(_petalines_program_test target folder)
  set(extra ${ARGN})
  get_property(counts GLOBAL PROPERTY PETALINES_TEST_FILES_${target})
  set(cost 0)
  foreach(count IN LISTS counts)
    math(EXPR cost "${cost} + ${count}")
  endforeach()
  if(target IN_LIST PETALINES_TEMP_FOLDER_CHECKED)
    add_test(NAME ${target} COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DFOLDER=${folder}/${target}_tmp
                                    -P ${CMAKE_SOURCE_DIR}/tests/leaves_nothing.cmake
             WORKING_DIRECTORY ${folder})
  else()
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 WORKING_DIRECTORY ${folder})
  endif()
  set_tests_properties(${target} PROPERTIES ${extra} COST ${cost}
                       ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# petalines_benchmark(<name> SOURCES ... DEPS ...)
# Built by the target `benchmarks` (./build.sh build builds it beside `all`), not by `all`: the
# tests do not run them.
function(petalines_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} bench_support)
  add_dependencies(benchmarks ${name})
endfunction()

# petalines_unity_by_folder(<directory>)
# Makes every target of the directory and the ones below it compile the C++ and C sources of
# each source folder together, one unity file per folder and target. Grouping by folder, not in
# batches of a count, keeps the groups the same when files are added elsewhere: a name that two
# files of a folder both define at file scope (in an anonymous namespace too) fails the build of
# the branch that brings the second one, never a later unrelated one.
function(petalines_unity_by_folder directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(grouped "")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(cpp|c)$" OR source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(GET path PARENT_PATH folder)
      file(RELATIVE_PATH group ${CMAKE_SOURCE_DIR} ${folder})
      string(MAKE_C_IDENTIFIER "${group}" group)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    petalines_unity_by_folder(${subdirectory})
  endforeach()
endfunction()
