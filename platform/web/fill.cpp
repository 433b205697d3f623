// SPDX-License-Identifier: MIT
// The fill under every run of one colour: the core fills runs of pixels
// through the C library's wmemset, which emscripten's library does one word
// at a time. This one takes its place in the browser build (the linker takes
// a definition of the program's own before the library's) and compiles to
// vector stores: the same pixels, several times faster.
#include <algorithm>
#include <cstddef>
#include <cwchar>

extern "C" wchar_t* wmemset(wchar_t* to, wchar_t c, std::size_t n) {
  std::fill(to, to + n, c);
  return to;
}
