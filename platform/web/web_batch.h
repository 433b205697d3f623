// SPDX-License-Identifier: MIT
// What the page is to change, gathered between two waits and handed over
// once, as one JSON text (the windows gone, then each window's new state in
// creation order, the modal dialogs, the focus and what a reader hears).
// Each window's change says only what changed since the page last heard of
// it; a canvas's pixels stay in the WebAssembly heap, where the text points.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/accessible.h"
#include "platform/pmwin.h"

namespace pm::web {

class PageBatch {
 public:
  void Created(HWND hwnd);
  void Destroyed(HWND hwnd);
  void Shown(HWND hwnd, bool visible);
  void TextChanged(HWND hwnd);
  void Placed(HWND hwnd);
  void StateChanged(HWND hwnd);
  void Painted(HWND hwnd, const RECTL& rect);
  void Focused(HWND hwnd);
  void ModalChanged(HWND dialog, bool modal);
  void TextsHanded(const std::vector<core::AccessibleText>& texts);

  bool Empty() const;
  // The batch as JSON, and empty again. The pixels it points to stay where
  // they are until the next Take.
  std::string Take();

 private:
  struct Change {
    bool created = false;
    bool text = false;
    bool place = false;
    bool visible = false;
    bool state = false;
    std::optional<RECTL> paint;  // the part painted since, in the window's pixels, y up
  };
  Change& For(HWND hwnd);

  std::vector<HWND> order_;  // windows with a change, as first touched
  std::map<HWND, Change> changes_;
  std::vector<HWND> destroyed_;
  std::optional<HWND> focus_;
  std::vector<std::pair<HWND, bool>> modal_;
  std::vector<core::AccessibleText> texts_;

  // What the page has: the windows, each one's text and state as last
  // handed over, the frames whose menu it holds, the pictures whose canvas
  // shows the focus mark, and each canvas's size.
  std::set<HWND> known_;
  std::map<HWND, std::string> sentTexts_;
  std::map<HWND, std::string> sentStates_;
  std::set<HWND> menus_;
  std::set<HWND> focusMarked_;
  std::map<HWND, std::pair<LONG, LONG>> canvasSizes_;
  // The RGBA bytes of each canvas's part in the batch handed over last.
  std::map<HWND, std::vector<std::uint32_t>> pixels_;
};

}  // namespace pm::web
