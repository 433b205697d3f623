// SPDX-License-Identifier: MIT
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "platform/core/accessible.h"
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

void SetName(QWidget* w, const QString& name) {
  if (w->accessibleName() != name) w->setAccessibleName(name);
}

void SetDescription(QWidget* w, const QString& description) {
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

}  // namespace

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
}

void UpdateAccessibleTexts(const std::vector<core::AccessibleText>& texts,
                           const std::function<QWidget*(HWND)>& widgetFor) {
  // The names come from the core, which reads them off the window's layout;
  // Qt is told only what it cannot see itself.
  for (const core::AccessibleText& t : texts) {
    QWidget* w = widgetFor(t.hwnd);
    WindowView view;
    if (!w || !core::QueryWindow(t.hwnd, &view)) continue;
    const QString name = QString::fromStdString(t.name);
    const QString description = QString::fromStdString(t.description);
    switch (view.kind) {
      case WindowKind::Dialog:
        SetName(w, name);
        break;
      case WindowKind::ScrollBar:
        // Qt gives a bar's position as its value; its value in words, with
        // its unit, is what a reader speaks after the name.
        SetName(w, name);
        SetDescription(w, QString::fromStdString(t.value));
        break;
      case WindowKind::Painted:
        SetName(w, name);
        SetDescription(w, description);
        break;
      case WindowKind::PushButton:
      case WindowKind::CheckBox:
        // Qt speaks the face of a button with words on it.
        SetName(w, core::SymbolName(core::Cp437ToUtf8(view.text)).empty() ? QString() : name);
        break;
      case WindowKind::StaticText:
        // A read-out: its text is its name, its row says what it shows.
        SetDescription(w, description);
        break;
      default:
        break;
    }
  }
}

}  // namespace pm::qt
