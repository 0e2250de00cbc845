# Run by ctest as it starts (see suite_tests.cmake): lists the suites of one test program's part and
# adds a ctest test for each. The list is made again only when the program is newer than it.
if(NOT EXISTS "${FS_SUITES_OUTPUT}" OR "${FS_SUITES_PROGRAM}" IS_NEWER_THAN "${FS_SUITES_OUTPUT}")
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
    message(FATAL_ERROR "${FS_SUITES_PROGRAM} listed no test for the filter ${FS_SUITES_FILTER}:\n${listing}")
  endif()

  set(script "")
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
    set(emulator "")
    foreach(word IN LISTS FS_SUITES_EMULATOR)
      string(APPEND emulator " [==[${word}]==]")
    endforeach()
    set(properties "")
    foreach(word IN LISTS FS_SUITES_PROPERTIES)
      string(APPEND properties " [==[${word}]==]")
    endforeach()
    string(APPEND script
      "add_test([==[${name}]==]${emulator} [==[${FS_SUITES_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${FS_SUITES_WORKING_DIRECTORY}]==]"
      " TIMEOUT ${FS_SUITES_TIMEOUT} COST ${FS_SUITES_COST} RESOURCE_LOCK [==[${FS_SUITES_LANE}]==]${properties})\n")
  endforeach()
  file(WRITE "${FS_SUITES_OUTPUT}" "${script}")
endif()
include("${FS_SUITES_OUTPUT}")
