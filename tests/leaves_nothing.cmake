# Runs a whole test program with a temporary folder of its own and fails when the program fails or
# leaves anything in the folder.
#   cmake -DPROGRAM=<test program> -DFOLDER=<fresh folder> -P leaves_nothing.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${FOLDER}" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        "${PROGRAM}" --gtest_brief=1 RESULT_VARIABLE result)
file(GLOB_RECURSE left LIST_DIRECTORIES true "${FOLDER}/*")
file(REMOVE_RECURSE "${FOLDER}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
if(left)
  message(FATAL_ERROR "${PROGRAM} left behind in the temporary folder: ${left}")
endif()
