// SPDX-License-Identifier: MIT
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/qt/qt_widgets.h"

namespace pm::qt {

namespace {

QAccessibleInterface* RoleFactory(const QString& key, QObject* object) {
  // The mirrors have no meta-object of their own, so Qt asks by the class
  // they derive from.
  if (key != QLatin1String("QWidget")) return nullptr;
  if (auto* painted = dynamic_cast<PaintedWidget*>(object))
    return new QAccessibleWidget(painted, QAccessible::Graphic);
  if (auto* top = dynamic_cast<TopLevelWidget*>(object))
    return new QAccessibleWidget(top, top->isFrame() ? QAccessible::Window : QAccessible::Dialog);
  return nullptr;
}

struct Item {
  WindowView view;
  QWidget* widget;
  QString spoken;               // its text as a label
  const Item* group = nullptr;  // the innermost group box around it
};

bool Contains(const RECTL& outer, const RECTL& inner) {
  return outer.xLeft <= inner.xLeft && inner.xRight <= outer.xRight && outer.yBottom <= inner.yBottom &&
         inner.yTop <= outer.yTop;
}

LONG Area(const RECTL& r) {
  return (r.xRight - r.xLeft) * (r.yTop - r.yBottom);
}

// On one row: the middle of either lies within the other's height.
bool SameRow(const RECTL& a, const RECTL& b) {
  const LONG a2 = a.yBottom + a.yTop, b2 = b.yBottom + b.yTop;
  return (b2 >= 2 * a.yBottom && b2 <= 2 * a.yTop) || (a2 >= 2 * b.yBottom && a2 <= 2 * b.yTop);
}

const Item* InnermostGroup(const Item& item, const std::vector<Item>& items) {
  const Item* best = nullptr;
  for (const Item& g : items) {
    if (&g == &item || g.view.kind != WindowKind::GroupBox || !Contains(g.view.rect, item.view.rect))
      continue;
    if (!best || Area(g.view.rect) < Area(best->view.rect)) best = &g;
  }
  return best;
}

// The nearest text to the left of `item` on its row, in the same group.
const Item* RowLabel(const Item& item, const std::vector<Item>& items) {
  const RECTL& r = item.view.rect;
  const Item* best = nullptr;
  for (const Item& s : items) {
    if (&s == &item || s.view.kind != WindowKind::StaticText) continue;
    const RECTL& l = s.view.rect;
    if (l.xLeft >= r.xLeft || 2 * l.xRight > r.xLeft + r.xRight || !SameRow(l, r)) continue;
    if (s.spoken.isEmpty() || s.group != item.group) continue;
    if (!best || l.xRight > best->view.rect.xRight) best = &s;
  }
  return best;
}

QString Join(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a + QLatin1Char(' ') + b;
}

// The group's title and the row's label: "X Axis Period".
QString Context(const Item& item, const std::vector<Item>& items) {
  const Item* label = RowLabel(item, items);
  return Join(item.group ? item.group->spoken : QString(), label ? label->spoken : QString());
}

void SetName(QWidget* w, const QString& name) {
  if (w->accessibleName() != name) w->setAccessibleName(name);
}

void SetDescription(QWidget* w, const QString& description) {
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

// A painted window's own text: its name before a tab, its description after.
std::pair<QString, QString> OwnTexts(const WindowView& view) {
  const QString text = PlainText(view.text);
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  QString name = (tab < 0 ? text : text.left(tab)).trimmed();
  const QString description = tab < 0 ? QString() : text.mid(tab + 1).trimmed();
  // Templates fill the text of a control that shows none with its class name.
  if (name == PlainText(view.className)) name.clear();
  return {name, description};
}

void NameItem(const Item& item, const std::vector<Item>& items, const WindowView& top) {
  QWidget* w = item.widget;
  switch (item.view.kind) {
    case WindowKind::ScrollBar:
      SetName(w, Context(item, items));
      break;
    case WindowKind::Painted: {
      auto [name, description] = OwnTexts(item.view);
      if (name.isEmpty()) name = top.kind == WindowKind::Frame ? PlainText(top.text) : Context(item, items);
      SetName(w, name);
      SetDescription(w, description);
      break;
    }
    case WindowKind::PushButton:
    case WindowKind::CheckBox: {
      const QString symbol = SymbolName(item.spoken);
      // Qt speaks the face of a button with words on it.
      SetName(w, symbol.isEmpty() ? QString() : Join(Context(item, items), symbol));
      break;
    }
    case WindowKind::StaticText:
      // A read-out: its text is its name, its row says what it shows.
      SetDescription(w, RowLabel(item, items) ? Context(item, items) : QString());
      break;
    default:
      break;
  }
}

void Collect(HWND parent, const std::function<QWidget*(HWND)>& widgetFor, std::vector<Item>* items) {
  for (HWND child : core::Children(parent)) {
    WindowView view;
    QWidget* w = widgetFor(child);
    if (!w || !core::QueryWindow(child, &view)) continue;
    items->push_back(Item{view, w, SpokenLabel(view.text)});
  }
  // Each item's group, once: the names are made anew on every change of a
  // text, a read-out's included.
  for (Item& item : *items) item.group = InnermostGroup(item, *items);
}

}  // namespace

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
}

QString SpokenLabel(std::string_view cp437) {
  QString s = PlainText(cp437);
  s.remove(QLatin1Char('~'));
  s = s.trimmed();
  if (s.endsWith(QLatin1Char(':'))) s.chop(1);
  return s.trimmed();
}

QString SymbolName(const QString& face) {
  for (const QChar c : face)
    if (c.isLetterOrNumber()) return QString();
  // The faces of code page 437's media transport symbols and arrows.
  static const struct {
    const char16_t* face;
    const char* word;
  } kSymbols[] = {
      {u"\u25BA", "Play"}, {u"\u25A0", "Stop"}, {u"\u25C4", "Rewind"}, {u"|\u25BA", "Step"},
      {u"\u2191", "Up"},   {u"\u2193", "Down"}, {u"\u2190", "Left"},   {u"\u2192", "Right"},
      {u"\u25B2", "Up"},   {u"\u25BC", "Down"},
  };
  const QString trimmed = face.trimmed();
  for (const auto& s : kSymbols)
    if (trimmed == QString::fromUtf16(s.face)) return QString::fromLatin1(s.word);
  return QString();
}

void UpdateAccessibleTexts(HWND topLevel, const std::function<QWidget*(HWND)>& widgetFor) {
  WindowView top;
  QWidget* topWidget = widgetFor(topLevel);
  if (!topWidget || !core::QueryWindow(topLevel, &top)) return;
  std::vector<Item> items;
  Collect(topLevel, widgetFor, &items);
  if (top.kind == WindowKind::Dialog) {
    // A dialog without a title is known by its first line of text.
    QString name;
    if (SpokenLabel(top.text).isEmpty())
      for (const Item& item : items)
        if (item.view.kind == WindowKind::StaticText && !(name = item.spoken).isEmpty()) break;
    SetName(topWidget, name);
  }
  for (const Item& item : items) NameItem(item, items, top);
}

}  // namespace pm::qt
