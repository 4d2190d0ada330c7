# cmake -P: kelvane_release_time over changelog trailers whose date and epoch GNU date gave.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/KelvaneReleaseTime.cmake)

set(cases
  "Mon, 04 Jan 2027 09:00:00 +0000|2027-01-04|1799053200"
  "Thu, 29 Feb 2024 23:59:59 +0900|2024-02-29|1709218799"
  "Sat, 01 Jan 2000 00:00:00 -0130|2000-01-01|946690200"
  "Fri, 31 Dec 2038 08:07:06 +0000|2038-12-31|2177395626"
  "Wed, 01 Mar 2028 00:00:00 +0000|2028-03-01|1835481600")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 time)
  list(GET fields 1 expected_date)
  list(GET fields 2 expected_epoch)
  kelvane_release_time(" -- The Kelvane developers <developers@kelvane.org>  ${time}" date epoch)
  if(NOT date STREQUAL expected_date OR NOT epoch STREQUAL expected_epoch)
    message(SEND_ERROR "${time}: expected ${expected_date} ${expected_epoch}, got ${date} ${epoch}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} release times wrong")
endif()
