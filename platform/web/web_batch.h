// SPDX-License-Identifier: MIT
// One batch of the core's changes as the page takes it: a JSON text (the
// modal loops that ended, the windows gone, each window's change in creation
// order, the focus, the window that takes the keys, the modal loops begun
// and what a reader hears). A canvas's new pixels stay in the WebAssembly
// heap, as RGBA rows the text points to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/driver.h"
#include "platform/pmwin.h"

namespace pm::web {

class PageBatch {
 public:
  // The batch as JSON. The pixels it points to stay where they are until
  // the next Write.
  const std::string& Write(const Changes& changes);

 private:
  void Window(const WindowChange& c);
  void Paint(const WindowChange& c);
  bool Marked(HWND hwnd) const;

  std::string out_;
  // The RGBA rows of each canvas painted in the batch written last.
  std::vector<std::vector<std::uint32_t>> pixels_;
  std::size_t painted_ = 0;
  // Pictures whose last state showed the focus mark, which their paints
  // carry.
  std::vector<HWND> marked_;
};

}  // namespace pm::web
