# Installing like a Linux program: the two programs in bin, the user guide in share/kelvane/guide
# (where the help command looks for it, relative to bin), the desktop entry and the program icon
# in their freedesktop places. `cpack -G DEB` makes a Debian package of the same files whose
# library dependencies dpkg-shlibdeps finds from the linked libraries.
include(GNUInstallDirs)

install(TARGETS kelvane-cli RUNTIME DESTINATION bin)
if(KELVANE_BUILD_UI)
  install(TARGETS kelvane RUNTIME DESTINATION bin)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION share/kelvane/guide)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelvane.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/src/base/ui/icons/kelvane.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/src/base/ui/icons/kelvane.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  # In the build tree the guide sits beside the program, so that the help command finds it there.
  add_custom_command(TARGET kelvane POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/guide
            $<TARGET_FILE_DIR:kelvane>/guide
    VERBATIM)
endif()

set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analysis of JRA horse racing from JV-Data")
set(CPACK_PACKAGE_CONTACT "Kelvane developers <kelvane@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins are loaded at run time, not linked, so dpkg-shlibdeps cannot see them; the
# window needs one, and Japanese text needs a font with its glyphs.
if(KELVANE_BUILD_UI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
endif()
include(CPack)
