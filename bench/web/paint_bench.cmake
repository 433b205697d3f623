# SPDX-License-Identifier: MIT
# The paint measured the same way natively (bench preset) and as WebAssembly
# under node (web preset), for bench/web/run.sh.
add_executable(web_paint_bench ${CMAKE_CURRENT_LIST_DIR}/paint_bench.cpp)
target_link_libraries(web_paint_bench PRIVATE vibrelo_app pm_headless)
if(EMSCRIPTEN)
  set_target_properties(web_paint_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  # The page's allocator, which places the surfaces the paint fills.
  target_link_options(web_paint_bench PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
                      -sENVIRONMENT=node -sMALLOC=emmalloc)
endif()
