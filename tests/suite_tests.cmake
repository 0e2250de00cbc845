# One ctest test per GoogleTest suite of a test program: each test program start costs Wine about a
# quarter of a second, so the tests of a suite run in one process, one after another, as GoogleTest
# runs them. The suites are listed when ctest starts (the program lists what it really holds), as
# gtest_discover_tests does in its PRE_TEST mode.
#
#   fs_add_suite_tests(<target> FILTER <gtest filter> LANE <lane> TIMEOUT <s> COST <n>
#                      WORKING_DIRECTORY <dir> [PROPERTIES <ctest properties>...])
#
# FILTER picks the part of the program that runs in LANE; a suite split over two lanes gets a test in
# each. A ctest test is named after its suite, or after its one test when only that one of the suite
# is in the part.
set(FS_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/list_suites.cmake)

function(fs_add_suite_tests target)
  cmake_parse_arguments(arg "" "FILTER;LANE;TIMEOUT;COST;WORKING_DIRECTORY" "PROPERTIES" ${ARGN})
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target}-${arg_LANE})
  file(GENERATE OUTPUT ${stem}-include.cmake CONTENT
"set(FS_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(FS_SUITES_EMULATOR [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
set(FS_SUITES_FILTER [==[${arg_FILTER}]==])
set(FS_SUITES_LANE [==[${arg_LANE}]==])
set(FS_SUITES_TIMEOUT [==[${arg_TIMEOUT}]==])
set(FS_SUITES_COST [==[${arg_COST}]==])
set(FS_SUITES_WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==])
set(FS_SUITES_PROPERTIES [==[${arg_PROPERTIES}]==])
set(FS_SUITES_OUTPUT [==[${stem}-listing.txt]==])
include([==[${FS_LIST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${stem}-include.cmake)
endfunction()
