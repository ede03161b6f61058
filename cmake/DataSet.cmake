# The data set beside the executable. PETALINES_DATA_LAYOUT chooses how the build lays it out in
# bin/: "loose" links data/ and xml/ from the source tree (edits show at once), "pak" packs them
# into bin/main.pak. Either way config/ and publisher/ are copied into bin/ when missing there (the
# program writes them back), and the archive is packed into pak/main.pak for the tests.
set(PETALINES_DATA_LAYOUT "loose" CACHE STRING "Data set beside the executable: loose or pak")
set_property(CACHE PETALINES_DATA_LAYOUT PROPERTY STRINGS loose pak)

file(GLOB_RECURSE petalines_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/* ${CMAKE_SOURCE_DIR}/xml/*)
set(PETALINES_MAIN_PAK ${CMAKE_BINARY_DIR}/pak/main.pak)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/pak)
add_custom_command(OUTPUT ${PETALINES_MAIN_PAK}
  COMMAND make_pak ${PETALINES_MAIN_PAK} ${CMAKE_SOURCE_DIR} data xml
  DEPENDS make_pak ${petalines_data_files}
  COMMENT "Packing the data set into main.pak" VERBATIM)
add_custom_target(main_pak ALL DEPENDS ${PETALINES_MAIN_PAK})

add_custom_target(data_layout ALL
  COMMAND ${CMAKE_COMMAND} -DLAYOUT=${PETALINES_DATA_LAYOUT} -DSOURCE=${CMAKE_SOURCE_DIR}
          -DBIN=${CMAKE_RUNTIME_OUTPUT_DIRECTORY} -DPAK=${PETALINES_MAIN_PAK}
          -P ${CMAKE_SOURCE_DIR}/cmake/lay_out_data.cmake
  DEPENDS main_pak VERBATIM)
