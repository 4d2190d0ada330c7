# The Maintainer field of the Debian package: who answers for it, as "Name <user@host>". Sets
# `out` to why `maintainer` cannot stand there, or to an empty string when it can. A host must be
# a domain of the public mail system: one with a dot, and none of the names kept for local or
# example use (localhost, *.localdomain, *.local, *.lan, *.home.arpa, *.internal, *.invalid,
# *.test, *.example, example.com/.net/.org), where mail to the maintainer would go nowhere.
function(kelvane_maintainer_problem maintainer out)
  set(${out} "" PARENT_SCOPE)
  if(NOT maintainer MATCHES "^([^<>]*[^<> ]) +<([^<>@ ]+)@([^<>@ ]+)>$")
    set(${out} "\"${maintainer}\" is not of the form \"Name <user@host>\"" PARENT_SCOPE)
    return()
  endif()
  string(TOLOWER "${CMAKE_MATCH_3}" host)
  set(local_names "localhost|localdomain|local|lan|home\\.arpa|internal|invalid|test|example")
  if(NOT host MATCHES "^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)+$"
     OR host MATCHES "(^|\\.)(${local_names})$" OR host MATCHES "^example\\.(com|net|org)$")
    set(${out} "the host ${host} of \"${maintainer}\" is no public mail domain" PARENT_SCOPE)
  endif()
endfunction()
