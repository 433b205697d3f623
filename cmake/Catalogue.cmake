# SPDX-License-Identifier: MIT
# The translations: each language of po/LINGUAS compiled by msgfmt, and two
# test languages made from the template (a long one and a right-to-left
# one, never shipped), embedded as bytes into one generated C++ source that
# the platform's core reads. The program needs no file at run time.
find_program(MSGFMT msgfmt REQUIRED)
find_program(MSGINIT msginit REQUIRED)
find_program(MSGFILTER msgfilter REQUIRED)
find_program(SED sed REQUIRED)
find_program(MSGCMP msgcmp REQUIRED)

set(VIBRELO_PO_DIR ${PROJECT_SOURCE_DIR}/po)
set(VIBRELO_MO_DIR ${PROJECT_BINARY_DIR}/po)
file(MAKE_DIRECTORY ${VIBRELO_MO_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VIBRELO_PO_DIR}/LINGUAS)

# LINGUAS: languages separated by white space, "#" starts a comment.
file(STRINGS ${VIBRELO_PO_DIR}/LINGUAS linguas_lines REGEX "^[^#]")
set(VIBRELO_LANGUAGES)
foreach(line IN LISTS linguas_lines)
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  foreach(word IN LISTS words)
    if(word)
      list(APPEND VIBRELO_LANGUAGES ${word})
    endif()
  endforeach()
endforeach()

set(catalogue_mos)
set(catalogue_langs)
foreach(lang IN LISTS VIBRELO_LANGUAGES)
  set(po ${VIBRELO_PO_DIR}/${lang}.po)
  if(NOT EXISTS ${po})
    message(FATAL_ERROR "po/LINGUAS names ${lang}, but there is no po/${lang}.po")
  endif()
  set(mo ${VIBRELO_MO_DIR}/${lang}.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${lang} catalogue")
  list(APPEND catalogue_mos ${mo})
  list(APPEND catalogue_langs ${lang})
endforeach()

# The test languages, from the template: en_XA doubles every text with
# accented capitals, ar_XB wraps every text in right-to-left embedding.
foreach(pseudo IN ITEMS en_XA ar_XB)
  if(pseudo STREQUAL "en_XA")
    set(script ${VIBRELO_PO_DIR}/long.sed)
  else()
    set(script ${VIBRELO_PO_DIR}/rtl.sed)
  endif()
  set(english ${VIBRELO_MO_DIR}/${pseudo}-en.po)
  set(po ${VIBRELO_MO_DIR}/${pseudo}.po)
  set(mo ${VIBRELO_MO_DIR}/${pseudo}.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${MSGINIT} --no-translator --no-wrap --locale=en_US.UTF-8
            --input=${VIBRELO_PO_DIR}/vibrelo.pot --output-file=${english}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${MSGFILTER} --keep-header --no-wrap --input=${english}
            --output-file=${po} ${SED} -E -f ${script}
    COMMAND ${MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${VIBRELO_PO_DIR}/vibrelo.pot ${script}
    COMMENT "Making the test language ${pseudo}")
  list(APPEND catalogue_mos ${mo})
  list(APPEND catalogue_langs ${pseudo})
endforeach()

# A list's ";" would end the command in the shell: the languages go as "de,fr".
string(REPLACE ";" "," catalogue_arg "${catalogue_langs}")
set(VIBRELO_CATALOGUE_SOURCE ${PROJECT_BINARY_DIR}/generated/catalogues.cpp)
add_custom_command(
  OUTPUT ${VIBRELO_CATALOGUE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DLANGUAGES=${catalogue_arg} -DMO_DIR=${VIBRELO_MO_DIR}
          -DOUTPUT=${VIBRELO_CATALOGUE_SOURCE} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalogues.cmake
  DEPENDS ${catalogue_mos} ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalogues.cmake
  COMMENT "Embedding the catalogues")
