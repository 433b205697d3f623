# SPDX-License-Identifier: MIT
# Installing and packaging the program: bin/vibrelo with its launcher entry,
# AppStream metadata, icons, manual page, copyright and changelog, and CPack
# turning the installed tree into a Debian package. Included from the top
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
# The one holder of the copyright and the one address, as the licence,
# the package, the metadata and the manual page give them.
set(VIBRELO_HOLDER "The Vibrelo developers")
set(VIBRELO_CONTACT "${VIBRELO_HOLDER} <developers@vibrelo.org>")
set(VIBRELO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vibrelo)

install(TARGETS vibrelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed program goes without the compilers' notes in .comment, as
# Debian ships its programs, unless DEB_BUILD_OPTIONS=nostrip asks for the
# program as the compiler left it. The package's debugging information goes
# into a package of its own (below).
set(VIBRELO_PACKAGE_STRIP ON)
if("$ENV{DEB_BUILD_OPTIONS}" MATCHES "(^|[ ,\t])nostrip([ ,\t]|$)")
  set(VIBRELO_PACKAGE_STRIP OFF)
endif()
set(VIBRELO_DROP_COMMENT CMAKE_INSTALL_DO_STRIP)
if(VIBRELO_PACKAGE_STRIP)
  set(VIBRELO_DROP_COMMENT 1)
endif()
install(
  CODE "if(${VIBRELO_DROP_COMMENT})
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:vibrelo>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
# The launcher entry and the software centre's metadata in every language of
# po/LINGUAS: msgfmt adds each PO file's translations of the English sources
# (Name[de]=..., <summary xml:lang="de">), so that menus and software centres
# show the user's own language.
find_program(VIBRELO_MSGFMT msgfmt)
if(NOT VIBRELO_MSGFMT)
  message(FATAL_ERROR "msgfmt puts the translations into the desktop entry: install gettext (scripts/deps.sh run)")
endif()
set(VIBRELO_PO_DIR ${PROJECT_SOURCE_DIR}/po)
file(GLOB VIBRELO_PO_FILES CONFIGURE_DEPENDS ${VIBRELO_PO_DIR}/*.po)
set(VIBRELO_TRANSLATED)
foreach(kind desktop metainfo)
  if(kind STREQUAL desktop)
    set(name ${VIBRELO_APP_ID}.desktop)
    set(mode --desktop)
  else()
    set(name ${VIBRELO_APP_ID}.metainfo.xml)
    set(mode --xml)
  endif()
  set(output ${PROJECT_BINARY_DIR}/desktop/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/desktop
    COMMAND ${VIBRELO_MSGFMT} ${mode} --template=${VIBRELO_DESKTOP_DIR}/${name} -d ${VIBRELO_PO_DIR} -o ${output}
    DEPENDS ${VIBRELO_DESKTOP_DIR}/${name} ${VIBRELO_PO_DIR}/LINGUAS ${VIBRELO_PO_FILES}
    COMMENT "Translating ${name}"
    VERBATIM)
  list(APPEND VIBRELO_TRANSLATED ${output})
endforeach()
add_custom_target(vibrelo_desktop_entry ALL DEPENDS ${VIBRELO_TRANSLATED})
install(FILES ${PROJECT_BINARY_DIR}/desktop/${VIBRELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${VIBRELO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The translations' words inside the program, which lintian's English spell
# checker would take for typos.
install(FILES ${VIBRELO_PO_DIR}/vibrelo.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME vibrelo)

# Icons: the SVG, and PNGs rendered from it for desktops and software
# centres that want a bitmap at their own size. Rendered at build time so
# that no picture can fall behind its source.
set(VIBRELO_ICON_SVG ${VIBRELO_DESKTOP_DIR}/${VIBRELO_APP_ID}.svg)
install(FILES ${VIBRELO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(VIBRELO_RSVG_CONVERT rsvg-convert)
if(NOT VIBRELO_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the icons: install librsvg2-bin (scripts/deps.sh run)")
endif()
set(VIBRELO_ICON_SIZES 16 22 32 48 64 128 256)
set(VIBRELO_ICON_PNGS)
foreach(size IN LISTS VIBRELO_ICON_SIZES)
  set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${VIBRELO_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${VIBRELO_RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png}
            ${VIBRELO_ICON_SVG}
    DEPENDS ${VIBRELO_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND VIBRELO_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vibrelo_icons ALL DEPENDS ${VIBRELO_ICON_PNGS})

# The copyright file in Debian's machine-readable form, made from LICENSE so
# that the two always say the same.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VIBRELO_LICENSE_LINES)
list(REMOVE_AT VIBRELO_LICENSE_LINES 0 1 2 3) # the title, the copyright line, their blank lines
set(VIBRELO_LICENSE_BODY "")
foreach(line IN LISTS VIBRELO_LICENSE_LINES)
  if(line STREQUAL "")
    string(APPEND VIBRELO_LICENSE_BODY " .\n")
  else()
    string(APPEND VIBRELO_LICENSE_BODY " ${line}\n")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(
  WRITE ${PROJECT_BINARY_DIR}/doc/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vibrelo
Upstream-Contact: ${VIBRELO_CONTACT}
Source: https://vibrelo.org

Files: *
Copyright: 2026 ${VIBRELO_HOLDER}
License: MIT
${VIBRELO_LICENSE_BODY}
Files: resources/desktop/${VIBRELO_APP_ID}.metainfo.xml
Copyright: 2026 ${VIBRELO_HOLDER}
License: CC0-1.0
 The AppStream metadata is given away, as software centres ask of it.
 .
 On Debian systems, the complete text of the CC0 1.0 Universal licence
 can be found in /usr/share/common-licenses/CC0-1.0.
")
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${VIBRELO_DOC_DIR})

# Debian ships manual pages and changelogs compressed; -n keeps the name and
# time stamp out of the archive so that the same text always gives the same
# bytes.
find_program(VIBRELO_GZIP gzip REQUIRED)
function(vibrelo_gzip source output target)
  get_filename_component(dir ${output} DIRECTORY)
  get_filename_component(plain ${output} NAME_WLE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${plain}
    COMMAND ${VIBRELO_GZIP} -9 -n -f ${dir}/${plain}
    DEPENDS ${source}
    COMMENT "Compressing ${plain}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
vibrelo_gzip(${PROJECT_SOURCE_DIR}/docs/vibrelo.1 ${PROJECT_BINARY_DIR}/man/vibrelo.1.gz vibrelo_manpage)
install(FILES ${PROJECT_BINARY_DIR}/man/vibrelo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The page in the languages of po/man/po4a.cfg, made by Debian's po4a where it
# is installed; a language not wholly translated is left out, and the test
# man_translated fails for it.
find_program(VIBRELO_PO4A po4a)
if(VIBRELO_PO4A)
  file(STRINGS ${PROJECT_SOURCE_DIR}/po/man/po4a.cfg man_languages REGEX "^\\[po4a_langs\\]")
  string(REGEX REPLACE "^\\[po4a_langs\\][ \t]*" "" man_languages "${man_languages}")
  separate_arguments(man_languages)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/man/po4a.cfg)
  list(TRANSFORM man_languages PREPEND ${PROJECT_SOURCE_DIR}/po/man/ OUTPUT_VARIABLE man_pos)
  list(TRANSFORM man_pos APPEND .po)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/man/translated.stamp
    COMMAND ${PROJECT_SOURCE_DIR}/po/man/pages.sh ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/man/translated.stamp
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/vibrelo.1 ${PROJECT_SOURCE_DIR}/po/man/po4a.cfg ${man_pos}
            ${PROJECT_SOURCE_DIR}/po/man/pages.sh
    COMMENT "Translating the manual page"
    VERBATIM)
  add_custom_target(vibrelo_manpages ALL DEPENDS ${PROJECT_BINARY_DIR}/man/translated.stamp)
  foreach(lang IN LISTS man_languages)
    install(FILES ${PROJECT_BINARY_DIR}/man/${lang}/vibrelo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${lang}/man1 OPTIONAL)
  endforeach()
  if(BUILD_TESTING)
    add_test(NAME man_translated COMMAND ${PROJECT_SOURCE_DIR}/po/man/pages.sh check ${PROJECT_BINARY_DIR}/man-check)
  endif()
else()
  message(STATUS "po4a not found: the manual page is installed in English only")
endif()
vibrelo_gzip(${PROJECT_SOURCE_DIR}/docs/changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz vibrelo_changelog)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${VIBRELO_DOC_DIR})

# The Debian package. Its dependencies are those of the libraries the program
# links (dpkg-shlibdeps, from dpkg-dev); Qt's X11 platform plugin comes with
# libqt6gui6, which the widgets library pulls in. The package preset builds
# it with the flags dpkg-buildflags gives Debian's own packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vibrelo)
set(CPACK_PACKAGE_VENDOR "${VIBRELO_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${VIBRELO_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL https://vibrelo.org)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive demonstration of two damped oscillators")
set(CPACK_PACKAGE_DESCRIPTION
    "Vibrelo models two independent damped oscillators, the X axis and the Y axis,
and plots the displacement of both against time over ten seconds. A dialog
sets the period, mass, damping and phase of each axis with scroll bars while
the plot follows, and an animation shows both axes together as one moving
weight.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VIBRELO_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese and Japanese texts need a CJK font, which Debian's default fonts
# lack: the lightest that has both scripts (about 5 MB, where Noto CJK takes
# about 90 MB), or either of the others when one is there already.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk | fonts-droid-fallback")
# vibrelo_<version>_<arch>.deb, the name Debian's own tools give a package.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Directories as Debian's tools make them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

# The program's debugging information goes into a package of its own,
# vibrelo-dbgsym (a .ddeb, found by the program's build id): CPack takes it
# out of the unstripped program and strips that. DEB_BUILD_OPTIONS=nostrip
# keeps the symbols in the program, as in Debian's own packages, and makes
# no debug package.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ${VIBRELO_PACKAGE_STRIP})
set(CPACK_STRIP_FILES OFF)

# One checkout gives the same package byte for byte: every time stamp in it
# is the changelog's newest entry's (unless the builder gives one), so a
# rebuild of the same release matches the first.
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/changelog VIBRELO_CHANGELOG_DATE REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" VIBRELO_CHANGELOG_DATE "${VIBRELO_CHANGELOG_DATE}")
execute_process(
  COMMAND date -u -d "${VIBRELO_CHANGELOG_DATE}" +%s
  OUTPUT_VARIABLE VIBRELO_SOURCE_DATE_EPOCH
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/changelog)
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake.in ${PROJECT_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/FinishPackages.cmake)
include(CPack)

# The release's source, as the commit checked out holds it:
# cmake --build BUILD --target dist gives vibrelo-VERSION.tar.gz in BUILD.
# Its time stamps are the commit's, so the same commit gives the same bytes;
# folders and scripts are 0755 and files 0644, whatever git's own umask.
find_program(VIBRELO_GIT git)
if(VIBRELO_GIT AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  set(VIBRELO_DIST vibrelo-${PROJECT_VERSION})
  add_custom_target(
    dist
    COMMAND ${VIBRELO_GIT} -C ${PROJECT_SOURCE_DIR} -c tar.umask=0022 archive --format=tar.gz --prefix=${VIBRELO_DIST}/
            --output=${PROJECT_BINARY_DIR}/${VIBRELO_DIST}.tar.gz HEAD
    COMMENT "Archiving the source of HEAD as ${VIBRELO_DIST}.tar.gz"
    VERBATIM)
endif()
