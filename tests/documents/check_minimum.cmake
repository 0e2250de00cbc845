# The three documents a shop or a developer reads state the same oldest Windows, and that the 9x
# family is not supported: README.md, the shop's README.txt and the help's System requirements.
#   cmake -DROOT=<source tree> -P check_minimum.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_minimum.cmake")
endif()

set(failed 0)
foreach(document README.md tools/package/README.txt help/requirements.html)
  file(READ ${ROOT}/${document} text)
  # Line breaks and markup may fall anywhere in a sentence: compare the words alone.
  string(REGEX REPLACE "<[^>]*>" "" text "${text}")
  string(REGEX REPLACE "[ \t\r\n*`]+" " " text "${text}")
  if(NOT text MATCHES "Windows XP (SP3|with Service Pack 3)")
    message("${document}: does not name Windows XP SP3 as the oldest Windows")
    set(failed 1)
  endif()
  if(NOT text MATCHES "95, 98 and Me are not supported|9x family \\(95, 98, Me\\) is not supported")
    message("${document}: does not say that Windows 95, 98 and Me are not supported")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the documents disagree on the oldest Windows")
endif()
