// SPDX-License-Identifier: MIT
// The one layout engine: where a dialog and its items go on the screen it is
// on, in the driver's pixels, from its template in dialog units, and where
// the main window and the open dialogs stand when they share a touch screen
// or one too small for the main window. The screen's size, scale, pointer
// and bars and the dialog font's metrics are its inputs; every driver draws
// what it decides.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

// A finger's width in logical pixels: the least row and target on a touch
// screen.
constexpr double kFingerLogical = 24.0;
// A fingertip's target where there is room: 44 logical pixels.
constexpr double kRoomyFingerLogical = 44.0;
// Past a tenth a dialog's text could not be read: so narrow a screen cuts
// it off instead.
constexpr double kNarrowest = 0.1;

// The least plot worth showing, logical pixels: a few cycles across, two
// rows of a finger up.
constexpr double kLeastPlotCx = 120.0, kLeastPlotCy = 48.0;
// A title bar or menu bar where the driver does not say, logical pixels.
constexpr double kBarLogical = 24.0;
// What a menu bar item adds to its text across, logical pixels.
constexpr double kMenuItemSides = 28.0;

bool IsBuiltIn(std::string_view cls) {
  return cls == WC_FRAME || cls == WC_BUTTON || cls == WC_STATIC || cls == WC_SCROLLBAR;
}

// A window's whole box on the screen, its title bar and border included
// (pixels, y down from the screen's top).
struct Box {
  LONG left = 0, top = 0, cx = 0, cy = 0;
};

// What a window's title, menu and border add on each side.
struct Chrome {
  LONG side = 0, top = 0, bottom = 0;
};

Chrome FrameChrome(const ScreenInfo& s) {
  const LONG side = s.dialogChromeCx / 2;
  const LONG top = s.frameChromeCy > 0 ? s.frameChromeCy - side
                                       : static_cast<LONG>(std::lround(2 * kBarLogical * s.scale)) + side;
  return Chrome{side, top, side};
}

Chrome DialogChrome(const ScreenInfo& s) {
  const LONG side = s.dialogChromeCx / 2;
  const LONG top = s.dialogChromeCy > 0 ? s.dialogChromeCy - side
                                        : static_cast<LONG>(std::lround(kBarLogical * s.scale)) + side;
  return Chrome{side, top, side};
}

// One way of sharing the screen: the main window's box and each dialog's.
struct Sharing {
  Box main;
  std::vector<Box> dialogs;
};

// Dialogs `from` on in columns against the screen's right edge, each filled
// from the top down; a dialog taller than the screen has a column of its
// own and runs below the screen's edge. Returns the columns' width.
LONG PackColumns(const std::vector<Extent>& outer, std::size_t from, LONG right, LONG height,
                 std::vector<Box>& out) {
  LONG x = right, used = 0, column = 0, y = 0;
  for (std::size_t i = from; i < outer.size(); ++i) {
    const Extent& d = outer[i];
    if (y > 0 && y + d.cy > height) {
      x -= column;
      used += column;
      column = 0;
      y = 0;
    }
    column = std::max(column, d.cx);
    out[i] = Box{x - d.cx, y, d.cx, d.cy};
    y += d.cy;
  }
  return used + column;
}

// Dialogs `from` on in rows of at most `width`, left to right, the rows
// from `top` down. Returns the rows' height; with `place` false nothing is
// placed.
LONG PackRows(const std::vector<Extent>& outer, std::size_t from, LONG width, LONG top, bool place,
              std::vector<Box>& out) {
  LONG x = 0, y = top, row = 0;
  for (std::size_t i = from; i < outer.size(); ++i) {
    const Extent& d = outer[i];
    if (x > 0 && x + d.cx > width) {
      y += row;
      row = 0;
      x = 0;
    }
    if (place) out[i] = Box{x, y, d.cx, d.cy};
    x += d.cx;
    row = std::max(row, d.cy);
  }
  return y + row - top;
}

// The ways the dialogs can stand clear of the main window (whole boxes):
// in columns beside it, in rows below it, or the first beside it and the
// others below it. Where two leave the plot the same room, a landscape
// screen puts the dialogs beside it, a portrait one below.
std::vector<Sharing> WaysToShare(const std::vector<Extent>& outer, LONG w, LONG h) {
  const std::size_t n = outer.size();
  std::vector<Sharing> ways;
  const auto columns = [&] {
    Sharing s{Box{}, std::vector<Box>(n)};
    s.main = Box{0, 0, w - PackColumns(outer, 0, w, h, s.dialogs), h};
    ways.push_back(std::move(s));
  };
  const auto rows = [&] {
    Sharing s{Box{}, std::vector<Box>(n)};
    const LONG below = PackRows(outer, 0, w, 0, false, s.dialogs);
    PackRows(outer, 0, w, h - below, true, s.dialogs);
    s.main = Box{0, 0, w, h - below};
    ways.push_back(std::move(s));
  };
  if (w >= h) {
    columns();
    rows();
  } else {
    rows();
    columns();
  }
  if (n >= 2) {
    Sharing s{Box{}, std::vector<Box>(n)};
    const LONG beside = outer[0].cx;
    s.dialogs[0] = Box{w - beside, 0, beside, outer[0].cy};
    const LONG below = PackRows(outer, 1, w - beside, 0, false, s.dialogs);
    PackRows(outer, 1, w - beside, h - below, true, s.dialogs);
    s.main = Box{0, 0, w - beside, h - below};
    ways.push_back(std::move(s));
  }
  return ways;
}

// Of `ways`, the one that leaves the most room for a plot of the main
// window's own shape, with a main window of at least `leastCx` x `leastCy`
// (whole boxes); null if none does.
const Sharing* Roomiest(const std::vector<Sharing>& ways, const Chrome& fc, Extent main, LONG leastCx,
                        LONG leastCy) {
  const Sharing* best = nullptr;
  double most = -1;
  const double shape = static_cast<double>(main.cx) / std::max<LONG>(main.cy, 1);
  for (const Sharing& s : ways) {
    if (s.main.cx < leastCx || s.main.cy < leastCy) continue;
    const double cx = s.main.cx - 2 * fc.side, cy = s.main.cy - fc.top - fc.bottom;
    const double room = std::min(cx, cy * shape) * std::min(cy, cx / shape);
    if (room > most) {
      most = room;
      best = &s;
    }
  }
  return best;
}

}  // namespace

// The windows share the screen on a touch screen, and on any screen too
// small for the main window's own size. There the main window takes what
// the open dialogs leave of the screen, and they stand clear of it and of
// each other: beside it in columns at the right, below it in rows, or the
// first beside it and the others below it, whichever leaves the most room
// for a plot of the main window's own shape (its menu bar whole). Where
// there is no room for them all, the dialog opened last takes its share and
// the others follow it past the screen's edge, where the page scrolls to
// them;
// where there is none even for one, the dialogs go below a plot of the
// least size. With a mouse on a screen that holds it, the main window keeps
// its own size in the middle of the screen and the dialogs their places.
TopLevelPlaces PlaceTopLevels(const ScreenInfo& screen, Extent main, const std::vector<Extent>& dialogs,
                              LONG menuCx) {
  TopLevelPlaces p;
  const LONG w = screen.cx, h = screen.cy;
  const Chrome fc = FrameChrome(screen), dc = DialogChrome(screen);
  // Whether the main window fits with its title and menu bars, where the
  // driver says how tall they are; its client alone where not, as a window
  // manager of its own adds them.
  const LONG chromeCy = screen.frameChromeCy > 0 ? fc.top + fc.bottom : 0;
  p.shared = screen.coarsePointer || main.cx + 2 * fc.side > w || main.cy + chromeCy > h;
  if (!p.shared) {
    const LONG x = std::max<LONG>((w - main.cx) / 2, 0), y = std::max<LONG>((h - main.cy) / 2, 0);
    p.main = RECTL{x, y, x + main.cx, y + main.cy};
    return p;
  }
  std::vector<Extent> outer;
  for (const Extent& d : dialogs) outer.push_back(Extent{d.cx + 2 * dc.side, d.cy + dc.top + dc.bottom});
  const std::size_t n = outer.size();
  const LONG leastCx = std::max<LONG>(std::lround(kLeastPlotCx * screen.scale), menuCx) + 2 * fc.side;
  const LONG leastCy = std::lround(kLeastPlotCy * screen.scale) + fc.top + fc.bottom;

  const std::vector<Sharing> all = WaysToShare(outer, w, h);
  const Sharing* best = Roomiest(all, fc, main, leastCx, leastCy);
  // No room for them all: the one opened last takes its share, and the
  // others follow it past the screen's edge, where the page scrolls to them.
  Sharing spill{Box{}, std::vector<Box>(n)};
  if (!best && n >= 2) {
    const std::vector<Sharing> alone = WaysToShare({outer[n - 1]}, w, h);
    if (const Sharing* one = Roomiest(alone, fc, main, leastCx, leastCy)) {
      spill.main = one->main;
      const Box& last = spill.dialogs[n - 1] = one->dialogs.front();
      const bool beside = last.left >= spill.main.cx;
      LONG y = last.top + last.cy;
      for (std::size_t i = 0; i + 1 < n; ++i) {
        spill.dialogs[i] = Box{beside ? w - outer[i].cx : 0, y, outer[i].cx, outer[i].cy};
        y += outer[i].cy;
      }
      best = &spill;
    }
  }
  Sharing fallback{Box{}, std::vector<Box>(n)};
  if (!best) {
    fallback.main = Box{0, 0, w, leastCy};
    PackRows(outer, 0, w, leastCy, true, fallback.dialogs);
    best = &fallback;
  }
  // Boxes on the screen to the windows' own rectangles, y up.
  const Box& m = best->main;
  p.main =
      RECTL{m.left + fc.side, h - (m.top + m.cy - fc.bottom), m.left + m.cx - fc.side, h - (m.top + fc.top)};
  for (std::size_t i = 0; i < n; ++i) {
    const Box& b = best->dialogs[i];
    const LONG left = b.left + dc.side, top = h - (b.top + dc.top);
    p.dialogs.push_back(RECTL{left, top - dialogs[i].cy, left + dialogs[i].cx, top});
  }
  return p;
}

namespace {

// The main window: the first frame the shell sized.
Window* MainWindow() {
  for (const HWND top : TopLevelWindows()) {
    Window* w = Get(top);
    if (w && w->kind == WindowKind::Frame && (w->frameFlags & FCF_SHELLPOSITION)) return w;
  }
  return nullptr;
}

// How wide the main window's menu bar is, about: each item's text in the
// dialog font with room on either side.
LONG MenuBarWidth(const Window& main, const ScreenInfo& screen) {
  if (!main.menu) return 0;
  const LONG avg = S().driver ? S().driver->DialogFont().avgCharWidth : 8;
  LONG cx = 0;
  for (std::size_t i = 0; i < main.menu->count; ++i) {
    const std::string_view text = main.menu->items[i].text ? PmText(main.menu->items[i].text) : "";
    const auto shown =
        static_cast<LONG>(CodePointIndex(text, text.size()) - std::count(text.begin(), text.end(), '~'));
    cx += (shown + 1) * avg + std::lround(kMenuItemSides * screen.scale);
  }
  return cx;
}

}  // namespace

Extent ShellSize(const ScreenInfo& screen) {
  return Extent{static_cast<LONG>(std::lround(640 * screen.scale)),
                static_cast<LONG>(std::lround(480 * screen.scale))};
}

void ArrangeTopLevels() {
  Window* main = MainWindow();
  if (!main) return;
  const HWND mainHwnd = main->hwnd;
  const ScreenInfo screen = ScreenNow();
  std::vector<HWND> open;
  std::vector<Extent> sizes;
  for (const HWND top : TopLevelWindows()) {
    const Window* d = Get(top);
    if (d && d->isDialog && !d->dismissed && !d->modal && d->visible) open.push_back(top);
  }
  // In the order they opened.
  std::sort(open.begin(), open.end(), [](HWND a, HWND b) { return Get(a)->born < Get(b)->born; });
  for (const HWND top : open) {
    const Window* d = Get(top);
    sizes.push_back(Extent{d->rect.xRight - d->rect.xLeft, d->rect.yTop - d->rect.yBottom});
  }
  const TopLevelPlaces p = PlaceTopLevels(screen, ShellSize(screen), sizes, MenuBarWidth(*main, screen));
  if (!p.shared) return;
  // A window moves first, then takes its size: the plot hears of its new
  // size and is drawn anew for it.
  const auto moveTo = [](HWND hwnd, const RECTL& r, bool frame) {
    Window* w = Get(hwnd);
    if (!w) return;
    const LONG cx = w->rect.xRight - w->rect.xLeft, cy = w->rect.yTop - w->rect.yBottom;
    const bool moved = w->rect.xLeft != r.xLeft || w->rect.yBottom != r.yBottom;
    w->rect = RECTL{r.xLeft, r.yBottom, r.xLeft + cx, r.yBottom + cy};
    w->arranged = true;
    NoteChanged(hwnd);
    if (frame)
      ResizeFrame(*w, r.xRight - r.xLeft, r.yTop - r.yBottom);
    else
      ResizeWindow(*w, r.xRight - r.xLeft, r.yTop - r.yBottom);
    if (Window* again = Get(hwnd); again && moved) NamesChanged(hwnd);
  };
  moveTo(mainHwnd, p.main, true);
  for (std::size_t i = 0; i < open.size(); ++i) moveTo(open[i], p.dialogs[i], false);
}

namespace {

// How an item of a template shows its text.
enum class TextKind { None, Plain, Button, CheckBox, GroupBox };

TextKind TextKindOf(const DLGITEMDEF& it) {
  const std::string_view cls = it.windowClass ? it.windowClass : "";
  if (cls == WC_BUTTON)
    return (it.style & (BS_AUTOCHECKBOX | BS_CHECKBOX)) ? TextKind::CheckBox : TextKind::Button;
  if (cls == WC_STATIC) {
    const ULONG type = it.style & 0xFF;
    return type == SS_GROUPBOX ? TextKind::GroupBox : type == SS_TEXT ? TextKind::Plain : TextKind::None;
  }
  return TextKind::None;
}

// What a control adds to its text across, device pixels: a push button
// its edges and a little air inside them, half an average character each
// side; a check box its box, a line
// tall, and the gap after it; a group box the frame's corner before its
// title and as much after it. A static text is its text alone.
LONG TextPadding(TextKind kind, const FontMetrics& f) {
  switch (kind) {
    case TextKind::Button:
      return f.avgCharWidth;
    case TextKind::CheckBox:
      return f.charHeight + (5 * f.avgCharWidth + 5) / 6;
    case TextKind::GroupBox:
      return 2 * f.avgCharWidth;
    case TextKind::Plain:
    case TextKind::None:
      break;
  }
  return 0;
}

// One item's box across and up, dialog units.
struct UnitBox {
  LONG left = 0, right = 0, bottom = 0, top = 0;
  bool group = false;
};

bool SharesRows(const UnitBox& a, const UnitBox& b) {
  return a.bottom < b.top && b.bottom < a.top;
}

bool Holds(const UnitBox& outer, const UnitBox& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

// Item `i` grows `by` units at its right edge. What stands right of that
// edge moves along, in every row, so that columns stay columns; what spans
// the edge on the item's rows (a group box round it) grows with it. Every
// edge moves the same way or not at all, so boxes apart stay apart. A
// group box then grows round whatever it held.
void Widen(std::vector<UnitBox>& boxes, std::size_t i, LONG by) {
  const std::vector<UnitBox> was = boxes;
  const LONG edge = was[i].right;
  for (std::size_t j = 0; j < boxes.size(); ++j) {
    if (j == i) {
      boxes[j].right += by;
    } else if (was[j].left >= edge) {
      boxes[j].left += by;
      boxes[j].right += by;
    } else if (was[j].right >= edge && SharesRows(was[j], was[i])) {
      boxes[j].right += by;
    }
  }
  for (bool again = true; again;) {
    again = false;
    for (std::size_t g = 0; g < boxes.size(); ++g) {
      if (!was[g].group) continue;
      for (std::size_t j = 0; j < boxes.size(); ++j) {
        if (j == g || !Holds(was[g], was[j])) continue;
        const LONG right = boxes[j].right + (was[g].right - was[j].right);
        if (right > boxes[g].right) {
          boxes[g].right = right;
          again = true;
        }
      }
    }
  }
}

// Dialog units as a template holds them: what grew past their range stops
// at its end.
SHORT Units(LONG v) {
  return static_cast<SHORT>(std::clamp<LONG>(v, -0x8000, 0x7FFF));
}

}  // namespace

SHORT DialogItemTextUnits(const DLGITEMDEF& it, const FontMetrics& font) {
  const TextKind kind = TextKindOf(it);
  const State& s = S();
  if (kind == TextKind::None || !it.text || !s.driver || font.avgCharWidth <= 0) return 0;
  const std::string_view text = PmText(it.text);
  if (text.empty()) return 0;
  // A static text shows its marker; the others underline the letter after it.
  const std::string shown = kind == TextKind::Plain ? ValidUtf8(text) : MnemonicText(text).text;
  const LONG px = s.driver->TextWidth(shown) + TextPadding(kind, font);
  // The fewest units whose pixels, truncated, hold it.
  const LONG units = (px * 4 + font.avgCharWidth - 1) / font.avgCharWidth;
  return static_cast<SHORT>(std::clamp<LONG>(units, 0, 0x7FFF));
}

DialogLayout LayOutDialog(const DLGTEMPLATEDEF& t) {
  const State& s = S();
  DialogLayout l;
  l.screen = ScreenNow();
  l.font = s.driver ? s.driver->DialogFont() : FontMetrics{8, 16};
  // Each text has room in its item, in the dialog font as it is (a touch
  // screen's taller rows leave it so): an item too narrow for its text
  // grows, and the dialog round it.
  std::vector<UnitBox> boxes(t.count);
  LONG widest = 0;
  for (std::size_t i = 0; i < t.count; ++i) {
    const DLGITEMDEF& it = t.items[i];
    boxes[i] = UnitBox{it.x, it.x + it.cx, it.y, it.y + it.cy, TextKindOf(it) == TextKind::GroupBox};
    widest = std::max(widest, boxes[i].right);
  }
  for (std::size_t i = 0; i < t.count; ++i) {
    const LONG need = DialogItemTextUnits(t.items[i], l.font);
    const LONG has = boxes[i].right - boxes[i].left;
    if (need > has) Widen(boxes, i, need - has);
  }
  LONG widestNow = 0;
  for (const UnitBox& b : boxes) {
    l.items.push_back(DialogLayout::Item{Units(b.left), Units(b.right - b.left)});
    widestNow = std::max(widestNow, b.right);
  }
  // The margin at the right stays as the template has it.
  const LONG margin = std::max<LONG>(t.cx - widest, 0);
  l.cx = Units(std::max<LONG>(t.cx, widestNow + margin));
  // On a touch screen every dialog row, a line of the dialog font, is a
  // finger apart; a fingertip's 44 pixels where the screen has room for the
  // dialog so: its height beside the plot on a landscape screen, half of it
  // below the plot on a portrait one.
  if (l.screen.coarsePointer) {
    const double rows = t.cy / 8.0, roomy = std::ceil(kRoomyFingerLogical * l.screen.scale);
    const double tall = rows * roomy + l.screen.dialogChromeCy;
    const bool room = l.screen.cx >= l.screen.cy ? tall <= l.screen.cy : 2 * tall <= l.screen.cy;
    l.finger = std::lround(room ? roomy : std::ceil(kFingerLogical * l.screen.scale));
    l.font.charHeight = std::max<LONG>(l.font.charHeight, l.finger);
  }
  const RECTL frame = DialogUnitsToPixels(t.x, t.y, l.cx, t.cy, l.font);
  const LONG wide = frame.xRight - frame.xLeft;
  // Too wide for the screen, it is narrowed: places, widths and its text
  // shrink across, heights stay.
  const LONG room = l.screen.cx - l.screen.dialogChromeCx;
  if (wide > 0 && room < wide) l.narrow = std::max(static_cast<double>(room) / wide, kNarrowest);
  return l;
}

RECTL DialogFrameRect(const DLGTEMPLATEDEF& t, const DialogLayout& l) {
  RECTL r = DialogUnitsToPixels(t.x, t.y, l.cx, t.cy, l.font);
  r.xRight = r.xLeft + std::lround((r.xRight - r.xLeft) * l.narrow);
  return r;
}

RECTL DialogItemRect(const DLGTEMPLATEDEF& t, std::size_t i, const DialogLayout& l) {
  const DLGITEMDEF& it = t.items[i];
  const DialogLayout::Item across = i < l.items.size() ? l.items[i] : DialogLayout::Item{it.x, it.cx};
  const RECTL r = DialogUnitsToPixels(across.x, it.y, across.cx, it.cy, l.font);
  const std::string_view cls = it.windowClass ? it.windowClass : "";
  LONG x = r.xLeft, y = r.yBottom, cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  if (l.narrow < 1.0) {
    x = std::lround(x * l.narrow);
    const LONG narrowed = std::lround(cx * l.narrow);
    // A picture keeps its shape, in the middle of its row.
    if (!IsBuiltIn(cls)) {
      const LONG lower = std::lround(cy * l.narrow);
      y += (cy - lower) / 2;
      cy = lower;
    }
    cx = narrowed;
  }
  // A button stays a finger wide and tall on a touch screen.
  if (l.screen.coarsePointer && cls == WC_BUTTON) {
    cx = std::max(cx, l.finger);
    cy = std::max(cy, l.finger);
  }
  return RECTL{x, y, x + cx, y + cy};
}

}  // namespace pm::core
