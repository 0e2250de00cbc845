# Runs the include check on a tree that breaks each rule and expects exactly these reports.
cmake_minimum_required(VERSION 3.20)
set(expected
    "engine/bad_view.h:5: #include \"ui/main_sheet.h\" (engine must not include ui)"
    "engine/bad_view.h:6: #include \"../ui/log_page.h\" (engine must not include ui)"
    "settings/bad_store.cpp:3: #include \"engine/log_file.h\" (settings must not include engine)"
    "settings/bad_store.cpp:4: #include \"classlib/cstring.h\" (settings must not include classlib)"
    "classlib/bad_wnd.h:4: #include \"settings/settings_keys.h\" (classlib must not include settings)"
    "ui/bad_page.cpp:4: #include \"engine/receipt_ledger.h\" (ui reaches the engine only through its face)"
    "tools/bad_bench.cpp:4: #include \"engine/folder_pass.h\" (tools reaches the engine only through its face)")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/broken
                        -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the rules")
endif()
string(REGEX MATCHALL "[^\n]+: #include [^\n]+" reports "${output}")
if(NOT reports STREQUAL expected)
  string(REPLACE ";" "\n" got "${reports}")
  message(FATAL_ERROR "the check reported:\n${got}")
endif()
