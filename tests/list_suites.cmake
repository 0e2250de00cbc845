# Run by ctest as it starts (see suite_tests.cmake): adds a ctest test for each suite of one test
# program's part. The program's listing is kept and made again only when the program is newer or
# the filter changed; the tests are made from it each time, so a changed setting takes effect.
set(listing_file "${FS_SUITES_OUTPUT}")
set(listing "")
if(EXISTS "${listing_file}" AND NOT "${FS_SUITES_PROGRAM}" IS_NEWER_THAN "${listing_file}")
  file(READ "${listing_file}" listing)
  # The first line is the filter the listing was made with.
  string(FIND "${listing}" "\n" first_break)
  string(SUBSTRING "${listing}" 0 ${first_break} listed_filter)
  if(listed_filter STREQUAL FS_SUITES_FILTER)
    math(EXPR body_start "${first_break} + 1")
    string(SUBSTRING "${listing}" ${body_start} -1 listing)
  else()
    set(listing "")
  endif()
endif()
if(listing STREQUAL "")
  if(NOT EXISTS "${FS_SUITES_PROGRAM}")
    message(FATAL_ERROR "${FS_SUITES_PROGRAM} is not built")
  endif()
  execute_process(
    COMMAND ${FS_SUITES_EMULATOR} "${FS_SUITES_PROGRAM}" --gtest_list_tests "--gtest_filter=${FS_SUITES_FILTER}"
    WORKING_DIRECTORY "${FS_SUITES_WORKING_DIRECTORY}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FS_SUITES_PROGRAM} could not list its tests (${result}):\n${listing}${listing_errors}")
  endif()
  file(WRITE "${listing_file}" "${FS_SUITES_FILTER}\n${listing}")
endif()

# GoogleTest lists "Suite." then "  Test" a line each; a parameterised one adds "  # GetParam() = ...".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ ]*#.*$" "" line "${line}")
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_of_${suite} "")
  elseif(suite AND line MATCHES "^  ([^ ]+)$")
    list(APPEND tests_of_${suite} "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT suites)
  file(REMOVE "${listing_file}")
  message(FATAL_ERROR "${FS_SUITES_PROGRAM} listed no test for the filter ${FS_SUITES_FILTER}:\n${listing}")
endif()

set(emulator "")
foreach(word IN LISTS FS_SUITES_EMULATOR)
  string(APPEND emulator " [==[${word}]==]")
endforeach()
set(properties "")
foreach(word IN LISTS FS_SUITES_PROPERTIES)
  string(APPEND properties " [==[${word}]==]")
endforeach()
foreach(suite IN LISTS suites)
  set(tests ${tests_of_${suite}})
  list(LENGTH tests count)
  # A suite the part holds whole carries the suite's name; one cut from a suite, its one test's.
  set(name "${suite}")
  if(NOT FS_SUITES_FILTER STREQUAL "*")
    if(count EQUAL 1)
      set(name "${tests}")
    else()
      set(name "${suite}@${FS_SUITES_LANE}")
    endif()
  endif()
  list(JOIN tests ":" filter)
  cmake_language(EVAL CODE
    "add_test([==[${name}]==]${emulator} [==[${FS_SUITES_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${FS_SUITES_WORKING_DIRECTORY}]==]"
    " TIMEOUT ${FS_SUITES_TIMEOUT} COST ${FS_SUITES_COST} RESOURCE_LOCK [==[${FS_SUITES_LANE}]==]${properties})\n")
endforeach()
