# cmake -P: kelvane_maintainer_problem over a table of Maintainer values, each with whether a
# package may carry it.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/KelvaneMaintainer.cmake)

set(cases
  "The Kelvane developers <developers@kelvane.org>|ok"
  "Taro Yamada <taro@mail.example.co.jp>|ok"
  "A. N. Other <a.n.other+deb@sub-domain.example-mail.net>|ok"
  "Kelvane developers <kelvane@localhost>|bad"
  "Builder <root@vm>|bad"
  "Builder <me@box.localdomain>|bad"
  "Builder <me@printer.local>|bad"
  "Builder <me@router.home.arpa>|bad"
  "Builder <me@kelvane.invalid>|bad"
  "Builder <me@users.noreply.seed.example>|bad"
  "Builder <me@example.com>|bad"
  "Builder <me@-bad-.org>|bad"
  "developers@kelvane.org|bad"
  "<developers@kelvane.org>|bad"
  "The Kelvane developers|bad"
  "Two <at@signs@kelvane.org>|bad")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 maintainer)
  list(GET fields 1 expected)
  kelvane_maintainer_problem("${maintainer}" problem)
  if(problem STREQUAL "")
    set(got ok)
  else()
    set(got bad)
  endif()
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "${maintainer}: expected ${expected}, got ${got} (${problem})")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} maintainer cases wrong")
endif()
