// SPDX-License-Identifier: MIT
#include "platform/core/accessible.h"

#include <algorithm>

#include "platform/core/core.h"

namespace pm::core {

namespace {

// Turns the layout of a top-level window into one AccessibleText per window. AccessibleTexts first
// snapshots the child windows as Items with their cleaned text, then links each to its innermost
// group box, and only then names them, since Context and RowLabel read those links. The entry for
// the top-level window comes first, the others follow in the order Children gives. The rectangle
// helpers decide which group and label belong to a control, the string helpers make the words fit
// for speech.
struct Item {
  WindowView view;
  std::string spoken;
  const Item* group = nullptr;  // the innermost group box around it
};

// Edges may touch, so equal rectangles contain each other.
bool Contains(const RECTL& outer, const RECTL& inner) {
  return outer.xLeft <= inner.xLeft && inner.xRight <= outer.xRight && outer.yBottom <= inner.yBottom &&
         inner.yTop <= outer.yTop;
}

LONG Area(const RECTL& r) {
  return (r.xRight - r.xLeft) * (r.yTop - r.yBottom);
}

// On one row: the middle of either lies within the other's height.
bool SameRow(const RECTL& a, const RECTL& b) {
  // Twice the middle of each, so that no half pixel is lost to integer division.
  const LONG a2 = a.yBottom + a.yTop, b2 = b.yBottom + b.yTop;
  // One direction is enough, which lets a short label match a tall control: for heights 0..10 and
  // 4..30, the middle 17 lies outside 0..10, but 5 lies within 4..30.
  return (b2 >= 2 * a.yBottom && b2 <= 2 * a.yTop) || (a2 >= 2 * b.yBottom && a2 <= 2 * b.yTop);
}

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + ' ' + b;
}

const Item* InnermostGroup(const Item& item, const std::vector<Item>& items) {
  const Item* best = nullptr;
  for (const Item& g : items) {
    if (&g == &item || g.view.kind != WindowKind::GroupBox || !Contains(g.view.rect, item.view.rect))
      continue;
    // Of nested boxes the smallest wins; of equally large ones, the first in the list.
    if (!best || Area(g.view.rect) < Area(best->view.rect)) best = &g;
  }
  return best;
}

// The nearest text before `item` on its row, in the same group: to its
// left, or to its right in a language written from right to left.
const Item* RowLabel(const Item& item, const std::vector<Item>& items) {
  // Measured along the line as it is read.
  const bool rtl = CurrentRightToLeft();
  const auto read = [rtl](const RECTL& a) { return rtl ? RECTL{-a.xRight, a.yBottom, -a.xLeft, a.yTop} : a; };
  const RECTL r = read(item.view.rect);
  const Item* best = nullptr;
  LONG bestEnd = 0;
  for (const Item& s : items) {
    if (&s == &item || s.view.kind != WindowKind::StaticText) continue;
    const RECTL l = read(s.view.rect);
    if (l.xLeft >= r.xLeft || 2 * l.xRight > r.xLeft + r.xRight || !SameRow(l, r)) continue;
    if (s.spoken.empty() || s.group != item.group) continue;
    if (!best || l.xRight > bestEnd) {
      best = &s;
      bestEnd = l.xRight;
    }
  }
  return best;
}

// A bar on the row of `item`, in the same group: a read-out beside it shows
// the bar's own value, which the bar speaks itself.
bool BesideBar(const Item& item, const std::vector<Item>& items) {
  return std::any_of(items.begin(), items.end(), [&](const Item& b) {
    return b.view.kind == WindowKind::ScrollBar && b.group == item.group &&
           SameRow(b.view.rect, item.view.rect);
  });
}

std::string Context(const Item& item, const std::vector<Item>& items) {
  const Item* label = RowLabel(item, items);
  return Join(item.group ? item.group->spoken : std::string(), label ? label->spoken : std::string());
}

}  // namespace

std::string SpokenLabel(std::string_view text) {
  std::string s = ValidUtf8(text);
  std::erase(s, '~');
  s = Trim(s);
  // A label's colon is punctuation for the eye: the ASCII one or the full
  // width one of Chinese and Japanese, also inside a right-to-left
  // embedding, whose closing marks stay to keep it balanced.
  static constexpr std::string_view kMarks[] = {
      "\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D",
      "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
  };
  const auto markAt = [&](std::size_t at, bool before) -> std::size_t {
    for (const std::string_view m : kMarks)
      if (before ? std::string_view(s).substr(0, at).ends_with(m)
                 : std::string_view(s).substr(at).starts_with(m))
        return m.size();
    return 0;
  };
  std::size_t begin = 0, end = s.size();
  while (const std::size_t n = begin < end ? markAt(begin, false) : 0) begin += n;
  while (const std::size_t n = end > begin ? markAt(end, true) : 0) end -= n;
  std::string body = Trim(s.substr(begin, end - begin));
  for (const std::string_view colon : {std::string_view(":"), std::string_view("\uFF1A")})
    if (body.ends_with(colon)) {
      body.resize(body.size() - colon.size());
      break;
    }
  body = Trim(body);
  return body.empty() ? std::string() : s.substr(0, begin) + body + s.substr(end);
}

std::string MenuItemName(std::string_view text) {
  std::string s = ValidUtf8(text);
  std::erase(s, '~');
  std::replace(s.begin(), s.end(), '\t', ' ');
  // One space between the words, as they read on the screen.
  std::string out;
  for (const char c : s)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out.push_back(c);
  return Trim(out);
}

std::string SymbolName(std::string_view face) {
  for (const char c : face)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return {};
  static const struct {
    const char* face;
    const char* word;
  } kSymbols[] = {
      // TRANSLATORS: the names a screen reader speaks for the buttons that
      // show only a symbol (the animation's ► ■ ◄ |►, the arrows).
      {"\u25BA", N_("Play")}, {"\u25A0", N_("Stop")}, {"\u25C4", N_("Rewind")}, {"|\u25BA", N_("Step")},
      {"\u2191", N_("Up")},   {"\u2193", N_("Down")}, {"\u2190", N_("Left")},   {"\u2192", N_("Right")},
      {"\u25B2", N_("Up")},   {"\u25BC", N_("Down")},
  };
  const std::string trimmed = Trim(std::string(face));
  for (const auto& s : kSymbols)
    if (trimmed == s.face) return PmText(s.word);
  return {};
}

std::vector<AccessibleText> AccessibleTexts(HWND topLevel) {
  std::vector<AccessibleText> out;
  WindowView top;
  if (!QueryWindow(topLevel, &top)) return out;
  std::vector<Item> items;
  for (HWND child : Children(topLevel)) {
    Item item;
    if (QueryWindow(child, &item.view)) {
      item.spoken = SpokenLabel(item.view.text);
      items.push_back(std::move(item));
    }
  }
  for (Item& item : items) item.group = InnermostGroup(item, items);

  AccessibleText self;
  self.hwnd = topLevel;
  if (top.kind == WindowKind::Dialog && SpokenLabel(top.text).empty())
    for (const Item& item : items)
      if (item.view.kind == WindowKind::StaticText && !item.spoken.empty()) {
        self.name = item.spoken;
        break;
      }
  if (!top.accessibleDescription.empty()) self.description = ValidUtf8(top.accessibleDescription);
  self.value = ValidUtf8(top.accessibleValue);
  out.push_back(self);

  for (const Item& item : items) {
    AccessibleText t;
    t.hwnd = item.view.hwnd;
    switch (item.view.kind) {
      case WindowKind::ScrollBar:
        t.name = Context(item, items);
        break;
      case WindowKind::Painted: {
        const std::string text = ValidUtf8(item.view.text);
        const std::size_t tab = text.find('\t');
        t.name = Trim(tab == std::string::npos ? text : text.substr(0, tab));
        if (tab != std::string::npos) t.description = Trim(text.substr(tab + 1));
        // Templates fill the text of a control that shows none with its class.
        if (t.name == item.view.className) t.name.clear();
        if (t.name.empty())
          t.name = top.kind == WindowKind::Frame ? ValidUtf8(top.text) : Context(item, items);
        break;
      }
      case WindowKind::PushButton:
      case WindowKind::CheckBox: {
        const std::string symbol = SymbolName(ValidUtf8(item.view.text));
        t.name = symbol.empty() ? item.spoken : Join(Context(item, items), symbol);
        break;
      }
      case WindowKind::StaticText:
        if (RowLabel(item, items)) {
          t.description = Context(item, items);
          t.live = !BesideBar(item, items);
        }
        break;
      default:
        break;
    }
    if (!item.view.accessibleDescription.empty()) t.description = ValidUtf8(item.view.accessibleDescription);
    t.value = ValidUtf8(item.view.accessibleValue);
    t.range = item.view.accessibleRange;
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace pm::core
