// SPDX-License-Identifier: MIT
#include "platform/web/web_batch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/core/core.h"
#include "platform/web/web_page.h"
#include "platform/web/web_surface.h"

namespace pm::web {

namespace {

// The focus mark's colour, black, as the canvas takes its bytes (R, G, B,
// A in memory).
constexpr std::uint32_t kMarkRgba = 0xFF000000u;

// The share of the groove a scroll bar's thumb takes.
constexpr double kThumbShare = 0.1;

// JSON text, written field by field; the caller places the commas.
class Json {
 public:
  std::string& Out() { return out_; }
  [[gnu::noinline]] Json& Raw(std::string_view s) {
    out_.append(s);
    return *this;
  }
  [[gnu::noinline]] Json& Key(std::string_view name) {
    if (!out_.empty() && out_.back() != '{' && out_.back() != '[') out_.push_back(',');
    return String(name).Raw(":");
  }
  Json& Open(char bracket) {
    Comma();
    out_.push_back(bracket);
    return *this;
  }
  [[gnu::noinline]] Json& String(std::string_view s) {
    out_.push_back('"');
    for (const char c : s) {
      const auto b = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_.push_back('\\');
        out_.push_back(c);
      } else if (b < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
        out_.append(escaped);
      } else {
        out_.push_back(c);
      }
    }
    out_.push_back('"');
    return *this;
  }
  [[gnu::noinline]] Json& Number(long long n) { return Raw(std::to_string(n)); }
  Json& Double(double d) {
    if (!std::isfinite(d)) return Raw("0");
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", d);
    // Whatever point the C library's locale has, JSON's is a point.
    for (char& c : text)
      if (c == ',') c = '.';
    return Raw(text);
  }
  [[gnu::noinline]] Json& Bool(bool b) { return Raw(b ? "true" : "false"); }
  // A value in an array: after a comma unless it is the first.
  Json& Item() {
    Comma();
    return *this;
  }

 private:
  void Comma() {
    if (!out_.empty() && out_.back() != '{' && out_.back() != '[' && out_.back() != ':') out_.push_back(',');
  }
  std::string out_;
};

void MenuRows(Json& j, int level, const MENUITEMDEF* items, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const MENUITEMDEF& item = items[i];
    const PageMenuItem m = DescribeMenuItem(item);
    j.Open('{');
    j.Key("level").Number(level);
    j.Key("id").Number(item.id);
    j.Key("text").String(m.text);
    j.Key("mnemonic").Number(m.mnemonic);
    j.Key("key").String(m.key);
    j.Key("name").String(m.name);
    j.Key("separator").Bool(m.separator);
    j.Key("submenu").Bool(m.submenu);
    j.Key("disabled").Bool(m.disabled);
    j.Raw("}");
    if ((item.style & MIS_SUBMENU) && item.submenu) MenuRows(j, level + 1, item.submenu, item.submenuCount);
  }
}

std::string StateOf(const WindowView& v) {
  Json j;
  j.Raw("{");
  j.Key("default").Bool(v.isDefault);
  j.Key("checked").Bool(v.checked);
  j.Key("pos").Number(v.scrollPos);
  j.Key("first").Number(v.scrollFirst);
  j.Key("last").Number(v.scrollLast);
  j.Key("thumb").Double(kThumbShare);
  j.Key("focusMark").Bool(v.showsFocusMark);
  j.Raw("}");
  return std::move(j.Out());
}

RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
               std::max(a.yTop, b.yTop)};
}

}  // namespace

PageBatch::Change& PageBatch::For(HWND hwnd) {
  auto [at, added] = changes_.try_emplace(hwnd);
  if (added) order_.push_back(hwnd);
  return at->second;
}

void PageBatch::Created(HWND hwnd) {
  // A handle the page still has is of a window gone before this one came.
  if (known_.count(hwnd)) Destroyed(hwnd);
  Change& c = For(hwnd);
  c = Change{};
  c.created = true;
}

void PageBatch::Destroyed(HWND hwnd) {
  if (changes_.erase(hwnd)) order_.erase(std::remove(order_.begin(), order_.end(), hwnd), order_.end());
  if (known_.erase(hwnd)) destroyed_.push_back(hwnd);
  if (focus_ == hwnd) focus_.reset();
  sentTexts_.erase(hwnd);
  sentStates_.erase(hwnd);
  menus_.erase(hwnd);
  focusMarked_.erase(hwnd);
  canvasSizes_.erase(hwnd);
  pixels_.erase(hwnd);
}

void PageBatch::Shown(HWND hwnd, bool visible) {
  For(hwnd).visible = true;
  if (visible) {
    // A dialog gets its focus before it is shown: the keys must reach it.
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus != NULLHANDLE && core::TopLevelOf(focus) == hwnd) focus_ = focus;
  }
}

void PageBatch::TextChanged(HWND hwnd) {
  For(hwnd).text = true;
}

void PageBatch::Placed(HWND hwnd) {
  For(hwnd).place = true;
}

void PageBatch::StateChanged(HWND hwnd) {
  For(hwnd).state = true;
  // A picture's focus mark is in its canvas: when it comes or goes, the
  // whole picture goes again, with or without it.
  WindowView view;
  if (core::QueryWindow(hwnd, &view) && view.kind == WindowKind::Painted && view.surface &&
      view.showsFocusMark != focusMarked_.contains(hwnd))
    Painted(hwnd, RECTL{0, 0, view.surface->cx, view.surface->cy});
}

void PageBatch::Painted(HWND hwnd, const RECTL& rect) {
  Change& c = For(hwnd);
  c.paint = c.paint ? Union(*c.paint, rect) : rect;
}

void PageBatch::Focused(HWND hwnd) {
  focus_ = hwnd;
}

void PageBatch::ModalChanged(HWND dialog, bool modal) {
  modal_.emplace_back(dialog, modal);
}

void PageBatch::TextsHanded(const std::vector<core::AccessibleText>& texts) {
  texts_.insert(texts_.end(), texts.begin(), texts.end());
}

bool PageBatch::Empty() const {
  return order_.empty() && destroyed_.empty() && !focus_ && modal_.empty() && texts_.empty();
}

std::string PageBatch::Take() {
  pixels_.clear();
  Json j;
  j.Raw("{");
  j.Key("destroyed").Raw("[");
  for (const HWND hwnd : destroyed_) j.Item().Number(hwnd);
  j.Raw("]");

  j.Key("windows").Raw("[");
  for (const HWND hwnd : order_) {
    const Change& c = changes_[hwnd];
    WindowView view;
    if (!core::QueryWindow(hwnd, &view)) continue;
    const PageWindow w = DescribeWindow(view);
    j.Open('{');
    j.Key("hwnd").Number(hwnd);
    if (c.created) {
      known_.insert(hwnd);
      j.Key("created").Bool(true);
      j.Key("kind").String(w.kind);
      j.Key("top").Bool(w.topLevel);
      j.Key("parent").Number(view.parent == HWND_DESKTOP ? NULLHANDLE : view.parent);
      // The top-level window that owns it, which it stays in front of.
      j.Key("owner").Number(view.owner != NULLHANDLE ? core::TopLevelOf(view.owner) : NULLHANDLE);
      j.Key("client").Bool(core::IsFrameClient(hwnd));
      if (w.topLevel) {
        j.Key("frame").Raw("{");
        j.Key("titleBar").Bool(w.titleBar);
        j.Key("closeButton").Bool(w.closeButton);
        j.Key("minimiseButton").Bool(w.minimiseButton);
        j.Key("maximiseButton").Bool(w.maximiseButton);
        j.Key("sizeBorder").Bool(w.sizeBorder);
        j.Key("dialogBorder").Bool(w.dialogBorder);
        j.Key("shellSized").Bool(w.shellSized);
        j.Raw("}");
      }
      j.Key("align").String(w.align);
      j.Key("valign").String(w.verticalAlign);
      j.Key("background").Number(view.background);
      j.Key("disabled").Bool(w.disabled);
    }
    // The menu is known once the frame has taken it from the resources.
    if (view.menu && !menus_.count(hwnd)) {
      menus_.insert(hwnd);
      j.Key("menu").Raw("[");
      MenuRows(j, 0, view.menu->items, view.menu->count);
      j.Raw("]");
    }
    if (c.created || c.text) {
      const std::string utf8 = core::Cp437ToUtf8(view.text);
      auto& sent = sentTexts_[hwnd];
      if (c.created || sent != utf8) {
        sent = utf8;
        const PageText t = ShowsMnemonic(view.kind) ? SplitMnemonic(utf8) : PageText{utf8, -1};
        j.Key("text").String(t.text);
        j.Key("mnemonic").Number(t.mnemonic);
      }
    }
    if (c.created || c.place) {
      if (core::Placement p; core::QueryPlacement(hwnd, &p)) {
        j.Key("place").Raw("[").Number(p.x).Raw(",").Number(p.y).Raw(",").Number(p.cx).Raw(",").Number(p.cy);
        j.Raw("]");
      }
    }
    if (c.created || c.visible) j.Key("visible").Bool(view.visible);
    if (c.created || c.state) {
      std::string state = StateOf(view);
      auto& sent = sentStates_[hwnd];
      if (c.created || sent != state) {
        j.Key("state").Raw(state);
        sent = std::move(state);
      }
    }
    if (c.paint && view.surface) {
      const Surface& s = *view.surface;
      // A canvas that has just taken its size is blank: the parts this
      // paint left alone are the surface's background all the same, and go
      // with it, so that it shows what any canvas of that window shows.
      auto& shown = canvasSizes_[hwnd];
      const bool blank = shown != std::pair{s.cx, s.cy};
      shown = {s.cx, s.cy};
      const RECTL part = blank ? RECTL{0, 0, s.cx, s.cy} : *c.paint;
      const LONG x0 = std::clamp<LONG>(part.xLeft, 0, s.cx), x1 = std::clamp<LONG>(part.xRight, 0, s.cx);
      const LONG y0 = std::clamp<LONG>(part.yBottom, 0, s.cy), y1 = std::clamp<LONG>(part.yTop, 0, s.cy);
      const std::size_t need = static_cast<std::size_t>(std::max<LONG>(s.cx, 0)) * std::max<LONG>(s.cy, 0);
      j.Key("paint").Raw("{");
      if (x1 <= x0 || y1 <= y0 || s.pixels.size() < need) {
        // Sizes the canvas all the same.
        j.Key("ptr").Number(0);
        j.Key("x").Number(0).Key("y").Number(0).Key("cx").Number(0).Key("cy").Number(0);
      } else {
        // The mark is known drawn only by a paint that draws.
        if (view.showsFocusMark)
          focusMarked_.insert(hwnd);
        else
          focusMarked_.erase(hwnd);
        const auto cx = static_cast<std::size_t>(x1 - x0), cy = static_cast<std::size_t>(y1 - y0);
        std::vector<std::uint32_t>& rgba = pixels_[hwnd];
        rgba.resize(cx * cy);
        // Surface rows are stored top row first; the window's y1 - 1 is row
        // cy - y1.
        const auto top = static_cast<std::size_t>(s.cy - y1);
        for (std::size_t r = 0; r < cy; ++r)
          SurfaceToRgba(
              s.pixels.data() + (top + r) * static_cast<std::size_t>(s.cx) + static_cast<std::size_t>(x0),
              rgba.data() + r * cx, cx);
        // The focus mark's dots that fall in this part, drawn over the
        // picture; the canvas's rows run from the top, as the mark's do.
        if (view.showsFocusMark)
          for (const POINTL& d : core::FocusMarkPixels(s.cx, s.cy))
            if (d.x >= x0 && d.x < x1 && d.y >= static_cast<LONG>(top) && d.y < static_cast<LONG>(top + cy))
              rgba[(static_cast<std::size_t>(d.y) - top) * cx + static_cast<std::size_t>(d.x - x0)] =
                  kMarkRgba;
        j.Key("ptr").Number(static_cast<long long>(reinterpret_cast<std::uintptr_t>(rgba.data())));
        j.Key("x").Number(x0).Key("y").Number(static_cast<long long>(top));
        j.Key("cx").Number(static_cast<long long>(cx)).Key("cy").Number(static_cast<long long>(cy));
      }
      j.Key("surfaceCx").Number(s.cx).Key("surfaceCy").Number(s.cy);
      j.Raw("}");
    }
    j.Raw("}");
  }
  j.Raw("]");

  if (focus_) j.Key("focus").Number(*focus_);
  j.Key("modal").Raw("[");
  for (const auto& [dialog, modal] : modal_) {
    std::vector<WindowView> controls;
    for (const HWND child : core::Children(dialog))
      if (WindowView v; core::QueryWindow(child, &v)) controls.push_back(v);
    j.Open('{');
    j.Key("dialog").Number(dialog);
    j.Key("modal").Bool(modal);
    j.Key("alert").Bool(modal && IsAlert(controls));
    j.Raw("}");
  }
  j.Raw("]");

  j.Key("texts").Raw("[");
  for (const core::AccessibleText& t : texts_) {
    j.Open('{');
    j.Key("hwnd").Number(t.hwnd);
    j.Key("name").String(t.name);
    j.Key("description").String(t.description);
    j.Key("value").String(t.value);
    j.Key("live").Bool(t.live);
    j.Key("range");
    if (t.range.present()) {
      j.Raw("{");
      j.Key("now").Double(t.range.value);
      j.Key("minimum").Double(t.range.minimum);
      j.Key("maximum").Double(t.range.maximum);
      j.Raw("}");
    } else {
      j.Raw("null");
    }
    j.Key("announcement").String(t.announcement);
    j.Raw("}");
  }
  j.Raw("]}");

  order_.clear();
  changes_.clear();
  destroyed_.clear();
  focus_.reset();
  modal_.clear();
  texts_.clear();
  return std::move(j.Out());
}

}  // namespace pm::web
