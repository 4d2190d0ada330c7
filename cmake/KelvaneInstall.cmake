# Installing like a Linux program: the two programs in bin with their manual pages, the user guide
# in share/kelvane/guide (where the help command looks for it, relative to bin), the desktop entry,
# the program icon and the AppStream metadata in their freedesktop places, the licence and the
# changelog in share/doc/kelvane, and the Windows JV-Link bridge in share/kelvane/windows.
# KelvanePackage.cmake makes a Debian package of the same files.
include(GNUInstallDirs)

set(KELVANE_HOMEPAGE "https://kelvane.org" CACHE STRING
  "The project's web address: the AppStream homepage; the screenshots are under its docs/")
set(KELVANE_BRIDGE_EXE "${PROJECT_SOURCE_DIR}/build-bridge/kelvane-jvbridge.exe" CACHE FILEPATH
  "The Windows JV-Link bridge to install (scripts/build-bridge.sh builds it there)")

include(${CMAKE_CURRENT_LIST_DIR}/KelvaneReleaseTime.cmake)

set(kelvane_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kelvane)
set(kelvane_generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${kelvane_generated})

# The release: the version and date of the changelog's newest entry, which must be this version.
set(kelvane_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kelvane_changelog})
file(STRINGS ${kelvane_changelog} kelvane_changelog_head LIMIT_COUNT 1)
if(NOT kelvane_changelog_head MATCHES "^kelvane \\(([^)]+)\\) "
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog begins with \"${kelvane_changelog_head}\": its newest "
    "entry must be kelvane (${PROJECT_VERSION}), the version in CMakeLists.txt")
endif()
file(STRINGS ${kelvane_changelog} kelvane_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
kelvane_release_time("${kelvane_changelog_trailer}" KELVANE_RELEASE_DATE KELVANE_RELEASE_EPOCH)

install(TARGETS kelvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${kelvane_doc_dir})

# Debian keeps changelogs compressed, without the name and time gzip would store.
add_custom_command(OUTPUT ${kelvane_generated}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${kelvane_changelog} ${kelvane_generated}/changelog
  COMMAND gzip -9nf ${kelvane_generated}/changelog
  DEPENDS ${kelvane_changelog}
  VERBATIM)
add_custom_target(kelvane_changelog ALL DEPENDS ${kelvane_generated}/changelog.gz)
install(FILES ${kelvane_generated}/changelog.gz DESTINATION ${kelvane_doc_dir})

# The manual pages are made from the programs' own --help and --version, so they say what the
# program says. They run without a display and with the home folder written as "~", so that the
# page shows the default folders rather than the builder's; the page's date is the release's.
# A Windows build has no manual pages.
if(UNIX)
  find_program(KELVANE_HELP2MAN help2man)
  if(NOT KELVANE_HELP2MAN)
    message(FATAL_ERROR "help2man is needed for the manual pages (bash scripts/install-deps.sh)")
  endif()
endif()
set(kelvane_man_pages)
function(kelvane_man_page program summary)
  if(NOT UNIX)
    return()
  endif()
  set(page ${kelvane_generated}/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME --unset=XDG_DOCUMENTS_DIR
            HOME=~ LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=${KELVANE_RELEASE_EPOCH}
            KELVANE_PROGRAM=$<TARGET_FILE:${program}>
            ${KELVANE_HELP2MAN} --no-info --section=1 --name=${summary} --manual=Kelvane
            --output=${page} ${PROJECT_SOURCE_DIR}/cmake/KelvaneManHelp.sh
    COMMAND gzip -9nf ${page}
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/KelvaneManHelp.sh
    COMMENT "Manual page ${program}(1) from ${program} --help"
    VERBATIM)
  set(kelvane_man_pages ${kelvane_man_pages} ${page}.gz PARENT_SCOPE)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
kelvane_man_page(kelvane-cli "the Kelvane engine for the terminal: JV-Data, race cards, CSV")

if(KELVANE_BUILD_UI)
  kelvane_man_page(kelvane "desktop analysis of Japanese central (JRA) horse racing")
  install(TARGETS kelvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvane/guide)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelvane.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/src/base/ui/icons/kelvane.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/src/base/ui/icons/kelvane.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/kelvane.metainfo.xml.in
    ${kelvane_generated}/org.kelvane.kelvane.metainfo.xml @ONLY)
  install(FILES ${kelvane_generated}/org.kelvane.kelvane.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # In the build tree the guide sits beside the program, so that the help command finds it there.
  add_custom_command(TARGET kelvane POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/guide
            $<TARGET_FILE_DIR:kelvane>/guide
    VERBATIM)
endif()
add_custom_target(kelvane_man_pages ALL DEPENDS ${kelvane_man_pages})

# The bridge is cross-built apart (scripts/build-bridge.sh), so it may be missing when this runs:
# then neither it nor its README is installed, and the install says so.
install(CODE "
  set(bridge \"${KELVANE_BRIDGE_EXE}\")
  if(EXISTS \"\${bridge}\")
    file(INSTALL \"\${bridge}\" \"${PROJECT_SOURCE_DIR}/packaging/windows/README.txt\"
      DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kelvane/windows\"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  else()
    message(WARNING \"No Windows JV-Link bridge at \${bridge} (build it with \"
      \"bash scripts/build-bridge.sh, or set KELVANE_BRIDGE_EXE): installing without \"
      \"share/kelvane/windows\")
  endif()")

include(cmake/KelvanePackage.cmake)
