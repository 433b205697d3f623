# Desktop integration and packaging of the program: the launcher entry, the
# AppStream metadata, the icon and the manual page go beside bin/vibrelo, and
# CPack turns the installed tree into a Debian package. Included from the top
# level once the vibrelo target exists; without the program there is nothing
# to install.
if(NOT TARGET vibrelo)
  return()
endif()

include(GNUInstallDirs)

# The AppStream id names the desktop entry, the metadata and the icon alike,
# so that software centres can tie the three together.
set(VIBRELO_APP_ID org.vibrelo.Vibrelo)
set(VIBRELO_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)

install(FILES ${VIBRELO_DESKTOP_DIR}/${VIBRELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VIBRELO_DESKTOP_DIR}/${VIBRELO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VIBRELO_DESKTOP_DIR}/${VIBRELO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian ships manual pages compressed; -n keeps the name and time stamp out
# of the archive so that the same page always gives the same bytes.
find_program(VIBRELO_GZIP gzip)
if(VIBRELO_GZIP)
  set(VIBRELO_MANPAGE ${PROJECT_BINARY_DIR}/man/vibrelo.1.gz)
  add_custom_command(
    OUTPUT ${VIBRELO_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/vibrelo.1 ${PROJECT_BINARY_DIR}/man/vibrelo.1
    COMMAND ${VIBRELO_GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/man/vibrelo.1
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/vibrelo.1
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(vibrelo_manpage ALL DEPENDS ${VIBRELO_MANPAGE})
else()
  set(VIBRELO_MANPAGE ${PROJECT_SOURCE_DIR}/docs/vibrelo.1)
endif()
install(FILES ${VIBRELO_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. Its dependencies are those of the libraries the program
# links (dpkg-shlibdeps, from dpkg-dev); Qt's X11 platform plugin comes with
# libqt6gui6, which the widgets library pulls in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vibrelo)
set(CPACK_PACKAGE_VENDOR "Vibrelo developers")
set(CPACK_PACKAGE_CONTACT "Vibrelo developers")
set(CPACK_PACKAGE_HOMEPAGE_URL https://vibrelo.org)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive demonstration of two damped oscillators")
set(CPACK_PACKAGE_DESCRIPTION
    "Vibrelo models two independent damped oscillators, the X axis and the Y axis,
and plots the displacement of both against time over ten seconds. A dialog
sets the period, mass, damping and phase of each axis with scroll bars while
the plot follows, and an animation shows both axes together as one moving
weight.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vibrelo developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# vibrelo_<version>_<arch>.deb, the name Debian's own tools give a package.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
