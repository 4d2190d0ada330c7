# `cpack -G DEB` in the build folder makes kelvane_<version>_<arch>.deb of the installed files;
# dpkg-shlibdeps finds its library dependencies from the linked libraries.
#
# KELVANE_MAINTAINER is the package's Maintainer field, "Name <user@host>": whoever builds a
# package to hand on sets their own (-DKELVANE_MAINTAINER="Taro Yamada <taro@example.jp>").
# cpack refuses a value without a mail address of the public mail system (KelvaneMaintainer.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/KelvaneMaintainer.cmake)

set(KELVANE_MAINTAINER "The Kelvane developers <developers@kelvane.org>" CACHE STRING
  "The Debian package's Maintainer field: \"Name <user@host>\"")
kelvane_maintainer_problem("${KELVANE_MAINTAINER}" kelvane_maintainer_problem)
if(kelvane_maintainer_problem)
  message(WARNING "KELVANE_MAINTAINER: ${kelvane_maintainer_problem}; cpack will refuse it")
endif()

set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kelvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analysis of JRA horse racing from JV-Data")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "${KELVANE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KELVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins are loaded at run time, not linked, so dpkg-shlibdeps cannot see them; the
# window needs one, and Japanese text needs a font with its glyphs; Qt's own dialogs speak
# Japanese with Debian's translation of them, loaded at start when it is there.
if(KELVANE_BUILD_UI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")
endif()
# Read by cpack when it runs, where it checks the Maintainer and adds the bridge's paragraph to
# the description when the bridge is there.
set(CPACK_KELVANE_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_KELVANE_BRIDGE_EXE ${KELVANE_BRIDGE_EXE})
set(CPACK_KELVANE_BRIDGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description-bridge.txt)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/KelvaneCPackChecks.cmake)
include(CPack)
