// SPDX-License-Identifier: MIT
#include "platform/qt/qt_mirror.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include "platform/core/core.h"

namespace pm::qt {

namespace {

Qt::WindowFlags TopLevelFlags(bool dialog, ULONG fcf) {
  const Qt::WindowFlags type = dialog ? Qt::Dialog : Qt::Window;
  if (!(fcf & FCF_TITLEBAR)) return type | Qt::FramelessWindowHint;
  Qt::WindowFlags f = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (fcf & FCF_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (fcf & FCF_MINBUTTON) f |= Qt::WindowMinimizeButtonHint;
  if (fcf & FCF_MAXBUTTON) f |= Qt::WindowMaximizeButtonHint;
  return f;
}

Qt::Alignment LabelAlignment(ULONG style) {
  Qt::Alignment a = Qt::AlignLeft;
  if (style & DT_RIGHT)
    a = Qt::AlignRight;
  else if (style & DT_CENTER)
    a = Qt::AlignHCenter;
  if (style & DT_VCENTER)
    a |= Qt::AlignVCenter;
  else if (style & DT_BOTTOM)
    a |= Qt::AlignBottom;
  else
    a |= Qt::AlignTop;
  return a;
}

template <typename Container>
void AddMenuItems(Container* container, HWND frame, const MENUITEMDEF* items, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const MENUITEMDEF& item = items[i];
    if (item.style & MIS_SEPARATOR) {
      container->addSeparator();
      continue;
    }
    const QString text = MenuItemText(item.text ? item.text : "");
    QAction* action = nullptr;
    if (item.style & MIS_SUBMENU) {
      QMenu* sub = container->addMenu(text);
      AddMenuItems(sub, frame, item.submenu, item.submenu ? item.submenuCount : 0);
      action = sub->menuAction();
    } else {
      action = container->addAction(text);
      const USHORT id = item.id;
      QObject::connect(action, &QAction::triggered, action, [frame, id] {
        InputScope scope;
        core::InputMenuCommand(frame, id);
      });
    }
    action->setEnabled(!(item.attribute & MIA_DISABLED));
  }
}

}  // namespace

QWidget* CreateTopLevelWidget(const WindowView& view, QWidget* ownerWidget) {
  const bool dialog = view.kind != WindowKind::Frame;
  auto* top = new TopLevelWidget(view.hwnd, !dialog, ownerWidget, TopLevelFlags(dialog, view.frameFlags));
  top->setAttribute(Qt::WA_DeleteOnClose, false);
  // A dialog without a title bar shows its dialog border itself.
  top->setDrawnBorder(!(view.frameFlags & FCF_TITLEBAR) && (view.style & FS_DLGBORDER));
  top->setWindowTitle(PlainText(view.text));
  return top;
}

QWidget* CreateChildWidget(const WindowView& view, QWidget* parent, HWND frame) {
  const bool tabStop = (view.style & WS_TABSTOP) != 0;
  switch (view.kind) {
    case WindowKind::Painted: {
      // Until the core's surface covers it, the area shows what the core
      // erases to.
      auto* w = new PaintedWidget(view.hwnd, frame, view.background, parent);
      // The main window's client takes keys, so that its accelerators work;
      // a picture that is a tab stop is reached by Tab, to be read.
      w->setFocusPolicy(frame != NULLHANDLE || tabStop ? Qt::StrongFocus : Qt::NoFocus);
      return w;
    }
    case WindowKind::PushButton: {
      auto* w = new PushButtonWidget(view.hwnd, parent);
      w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      return w;
    }
    case WindowKind::CheckBox: {
      auto* w = new CheckBoxWidget(view.hwnd, parent);
      w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      return w;
    }
    case WindowKind::StaticText: {
      auto* w = new QLabel(parent);
      w->setTextFormat(Qt::PlainText);
      w->setAlignment(LabelAlignment(view.style));
      w->setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(view.hwnd)));
      return w;
    }
    case WindowKind::GroupBox: {
      auto* w = new QGroupBox(parent);
      w->setFocusPolicy(Qt::NoFocus);
      w->setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(view.hwnd)));
      return w;
    }
    case WindowKind::ScrollBar: {
      auto* w = new ScrollBarWidget(view.hwnd, parent);
      w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      return w;
    }
    case WindowKind::Frame:
    case WindowKind::Dialog:
      break;
  }
  // A frame inside a window: shown as a plain area.
  auto* w = new QWidget(parent);
  w->setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(view.hwnd)));
  return w;
}

void ApplyText(QWidget* w, const WindowView& view) {
  if (w->isWindow()) {
    w->setWindowTitle(PlainText(view.text));
    return;
  }
  switch (view.kind) {
    case WindowKind::PushButton:
    case WindowKind::CheckBox:
      static_cast<QAbstractButton*>(w)->setText(MnemonicText(view.text));
      break;
    case WindowKind::StaticText:
      static_cast<QLabel*>(w)->setText(PlainText(view.text));
      break;
    case WindowKind::GroupBox:
      static_cast<QGroupBox*>(w)->setTitle(MnemonicText(view.text));
      break;
    default:
      break;
  }
}

void ApplyState(QWidget* w, const WindowView& view) {
  if (auto* b = dynamic_cast<PushButtonWidget*>(w)) {
    // The look of the default button only: its Enter goes to the core.
    b->setDefault(view.isDefault);
  } else if (auto* c = dynamic_cast<CheckBoxWidget*>(w)) {
    const QSignalBlocker block(c);
    c->setChecked(view.checked);
  } else if (auto* s = dynamic_cast<ScrollBarWidget*>(w)) {
    s->setFromCore(view.scrollPos, view.scrollFirst, view.scrollLast);
    s->update();  // the focus mark comes and goes with the core's focus
  } else if (auto* p = dynamic_cast<PaintedWidget*>(w)) {
    p->update();  // so does a picture's
  }
}

void EnsureMenu(TopLevelWidget* top, const WindowView& view) {
  if (!top->isFrame() || top->menuBar() || !view.menu) return;
  auto* bar = new QMenuBar(top);
  bar->setNativeMenuBar(false);  // the menu belongs inside the window
  AddMenuItems(bar, view.hwnd, view.menu->items, view.menu->count);
  top->setMenuBar(bar);
  bar->show();
}

}  // namespace pm::qt
