# The house's include rules, checked over the sources under ROOT:
#   engine includes nothing of ui;
#   settings includes nothing of engine, ui or classlib;
#   classlib includes nothing of the product (engine, settings, ui);
#   ui and tools reach the engine only through its face: run control, the tray interface, the
#   globals and the activity log; a benchmark (tools/bench-*) may measure an engine part itself.
# Each include that breaks a rule is printed as "<file>:<line>: <include> (<folder> must not include <other>)";
# the script fails when there is one.
#   cmake -DROOT=<source tree> -P check_includes.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_includes.cmake")
endif()

set(forbidden_engine ui)
set(forbidden_settings engine ui classlib)
set(forbidden_classlib engine settings ui)
set(engine_face engine/run_control.h engine/engine_tray.h engine/engine_globals.h engine/activity_log.h)

set(broken 0)
foreach(folder engine settings classlib ui tools)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(SORT files)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      set(included ${CMAKE_MATCH_1})
      # A path that climbs out of the folder ("../ui/x.h") names the folder it lands in.
      string(REGEX REPLACE "^(\\.\\.?/)+" "" top ${included})
      string(REGEX MATCH "^[^/]+/" top ${top})
      string(REPLACE "/" "" top "${top}")
      if(top AND top IN_LIST forbidden_${folder})
        message("${file}:${number}: #include \"${included}\" (${folder} must not include ${top})")
        set(broken 1)
      elseif(top STREQUAL "engine" AND (folder STREQUAL "ui" OR folder STREQUAL "tools")
             AND NOT included IN_LIST engine_face AND NOT file MATCHES "^tools/bench-")
        message("${file}:${number}: #include \"${included}\" (${folder} reaches the engine only through its face)")
        set(broken 1)
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  message(FATAL_ERROR "include rules broken")
endif()
