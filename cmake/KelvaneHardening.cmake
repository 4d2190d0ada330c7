# Debian's hardening flags (those dpkg-buildflags gives a package): stack protector and stack clash
# protection, _FORTIFY_SOURCE where the compiler optimises (it needs -O), position-independent
# executables, and relocations bound at start and then made read-only (bindnow, relro). The
# sanitizer build goes without: AddressSanitizer checks the same overflows, and more.
option(KELVANE_HARDENING "Build with Debian's hardening flags (fortify, stack protector, PIE, relro, bindnow)" ON)
if(KELVANE_HARDENING AND NOT KELVANE_SANITIZE)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
    -Werror=format-security)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>"
    "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
# Whether this build's programs carry every flag (a Debug build has no _FORTIFY_SOURCE).
if(KELVANE_HARDENING AND NOT KELVANE_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(KELVANE_HARDENED TRUE)
else()
  set(KELVANE_HARDENED FALSE)
endif()
