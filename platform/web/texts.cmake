# SPDX-License-Identifier: MIT
# The page's words before the program has loaded (texts.js), in every
# language the program carries, from the catalogues it embeds
# (cmake/Catalogue.cmake): a language and its .mo file each.
set(VIBRELO_PAGE_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/texts.js)
set(page_texts_args)
foreach(lang mo IN ZIP_LISTS catalogue_langs catalogue_mos)
  list(APPEND page_texts_args ${lang}=${mo})
endforeach()
add_custom_command(
  OUTPUT ${VIBRELO_PAGE_TEXTS}
  COMMAND ${VIBRELO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/page_texts.mjs ${VIBRELO_PAGE_TEXTS}
          ${CMAKE_CURRENT_SOURCE_DIR}/texts.js ${page_texts_args}
  DEPENDS ${catalogue_mos} ${CMAKE_CURRENT_SOURCE_DIR}/page_texts.mjs ${CMAKE_CURRENT_SOURCE_DIR}/texts.js
  COMMENT "Writing the page's texts in every language"
  VERBATIM)
# The catalogues are made for the core's target.
add_custom_target(vibrelo_page_texts DEPENDS ${VIBRELO_PAGE_TEXTS})
add_dependencies(vibrelo_page_texts pm_core)
