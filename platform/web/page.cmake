# SPDX-License-Identifier: MIT
# Writes the page's files into PAGE_DIR, named by their build: the build is
# the start of a SHA-256 over every file's name and content and over the
# service worker's template; each HTML, script and style file carries it in
# a comment ("Vibrelo build <id>"), and the service worker, made from
# TEMPLATE, names its cache after it and lists the files it keeps.
#   cmake -DINPUTS=a|b|... -DSVG_NAME=name -DTEMPLATE=sw.js.in -DPAGE_DIR=dir -P page.cmake
# INPUTS keep their own names in PAGE_DIR, but the SVG, which becomes SVG_NAME.
cmake_minimum_required(VERSION 3.21)

string(REPLACE "|" ";" inputs "${INPUTS}")
set(names)
set(summary)
foreach(input IN LISTS inputs)
  get_filename_component(name ${input} NAME)
  if(name MATCHES "\\.svg$")
    set(name ${SVG_NAME})
  endif()
  list(APPEND names ${name})
  file(SHA256 ${input} digest)
  string(APPEND summary "${name} ${digest}\n")
endforeach()
file(SHA256 ${TEMPLATE} digest)
string(APPEND summary "sw.js ${digest}\n")
string(SHA256 build "${summary}")
string(SUBSTRING ${build} 0 16 build)
set(stamp "Vibrelo build ${build}")

# Both lists are of names without spaces, joined by spaces, which the
# service worker splits.
set(cached "./")
set(stamped "./")
foreach(input name IN ZIP_LISTS inputs names)
  set(output ${PAGE_DIR}/${name})
  if(name MATCHES "\\.(html|js|css)$")
    file(READ ${input} text)
    if(name MATCHES "\\.html$")
      # The doctype stays first.
      set(head "")
      if(text MATCHES "^<!DOCTYPE html>\n")
        string(LENGTH "${CMAKE_MATCH_0}" length)
        string(SUBSTRING "${text}" 0 ${length} head)
        string(SUBSTRING "${text}" ${length} -1 text)
      endif()
      set(text "${head}<!-- ${stamp} -->\n${text}")
    elseif(name MATCHES "\\.js$")
      set(text "// ${stamp}\n${text}")
    else()
      set(text "/* ${stamp} */\n${text}")
    endif()
    file(WRITE ${output}.new "${text}")
    file(RENAME ${output}.new ${output})
    string(APPEND stamped " ${name}")
  else()
    file(COPY_FILE ${input} ${output})
  endif()
  string(APPEND cached " ${name}")
endforeach()

set(VIBRELO_BUILD ${build})
set(VIBRELO_PAGE_CACHED ${cached})
set(VIBRELO_PAGE_STAMPED ${stamped})
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
