# Run by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE): a Debian package never
# names a maintainer that no mail reaches, and its description names the Windows bridge only when
# the package has it (the install leaves it out when it was not built).
include(${CPACK_KELVANE_MODULE_DIR}/KelvaneMaintainer.cmake)

if(CPACK_GENERATOR STREQUAL "DEB")
  set(maintainer "${CPACK_PACKAGE_CONTACT}")
  if(DEFINED CPACK_DEBIAN_PACKAGE_MAINTAINER)
    set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
  endif()
  kelvane_maintainer_problem("${maintainer}" problem)
  if(problem)
    message(FATAL_ERROR "The package's Maintainer: ${problem}. Configure with "
      "-DKELVANE_MAINTAINER=\"Name <user@host>\".")
  endif()
endif()

file(READ "${CPACK_PACKAGE_DESCRIPTION_FILE}" description)
if(EXISTS "${CPACK_KELVANE_BRIDGE_EXE}")
  file(READ "${CPACK_KELVANE_BRIDGE_DESCRIPTION_FILE}" bridge)
  string(APPEND description "${bridge}")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${description}")
