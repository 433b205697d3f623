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

Qt::WindowFlags TopLevelFlags(bool dialog, const FrameParts& parts) {
  const Qt::WindowFlags type = dialog ? Qt::Dialog : Qt::Window;
  if (!parts.titleBar) return type | Qt::FramelessWindowHint;
  Qt::WindowFlags f = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (parts.closeButton) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (parts.minimiseButton) f |= Qt::WindowMinimizeButtonHint;
  if (parts.maximiseButton) f |= Qt::WindowMaximizeButtonHint;
  return f;
}

// The direction of the language shown: a window in one written from right
// to left lays its widgets' insides out from the right (a check box's box,
// a group's title, a bar's larger values on the left, the menu bar from
// the right edge). Qt leaves the places the core gave alone: setGeometry
// is never mirrored, only layouts, which the core's windows do not use.
Qt::LayoutDirection LanguageDirection() {
  return core::CurrentRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// A text's start is the side its language begins its lines at. Said as a
// side of the screen (AlignAbsolute): a label left to itself takes the side
// from its own characters, so digits, "2.5000", would stand at the left of
// a right-to-left dialog while its words stood at the right.
Qt::Alignment LabelAlignment(Align across, Align down) {
  const bool rtl = LanguageDirection() == Qt::RightToLeft;
  const Qt::Alignment start = rtl ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft;
  const Qt::Alignment end = rtl ? Qt::AlignLeft | Qt::AlignAbsolute : Qt::AlignRight;
  Qt::Alignment a = across == Align::End ? end : across == Align::Center ? Qt::AlignHCenter : start;
  a |= down == Align::End ? Qt::AlignBottom : down == Align::Center ? Qt::AlignVCenter : Qt::AlignTop;
  return a;
}

// Rows from `i` on at `level`, into `container`, up to the first row of a
// lower level.
template <typename Container>
std::size_t AddRows(Container* container, HWND frame, const std::vector<MenuRow>& rows, std::size_t i,
                    int level) {
  while (i < rows.size() && rows[i].level >= level) {
    const MenuRow& row = rows[i++];
    if (row.separator) {
      container->addSeparator();
      continue;
    }
    QString text = MnemonicText(row.text);
    if (!row.key.empty()) text += QLatin1Char('\t') + QString::fromStdString(row.key);
    QAction* action = nullptr;
    if (row.submenu) {
      QMenu* sub = container->addMenu(text);
      // A drop-down is a window of its own, which takes the application's
      // direction unless told: its rows read as the menu bar does.
      sub->setLayoutDirection(LanguageDirection());
      i = AddRows(sub, frame, rows, i, level + 1);
      action = sub->menuAction();
    } else {
      action = container->addAction(text);
      const USHORT id = row.id;
      QObject::connect(action, &QAction::triggered, action, [frame, id] {
        InputScope scope;
        core::InputMenuCommand(frame, id);
      });
    }
    action->setProperty(kSpokenNameProperty, QString::fromStdString(row.name));
    action->setEnabled(!row.disabled);
  }
  return i;
}

}  // namespace

QWidget* CreateTopLevelWidget(const WindowChange& c, QWidget* ownerWidget) {
  const bool dialog = c.kind != WindowKind::Frame;
  auto* top = new TopLevelWidget(c.hwnd, !dialog, ownerWidget, TopLevelFlags(dialog, c.frame));
  // Its widgets take it from their window; the window manager is told
  // nothing of it (X11 and Wayland have no word for it) and places the
  // title bar's buttons by its own settings.
  top->setLayoutDirection(LanguageDirection());
  top->setAttribute(Qt::WA_DeleteOnClose, false);
  // A dialog without a title bar shows its dialog border itself.
  top->setDrawnBorder(c.frame.dialogBorder);
  return top;
}

QWidget* CreateChildWidget(const WindowChange& c, QWidget* parent, HWND frame) {
  switch (c.kind) {
    case WindowKind::Painted: {
      // Until the core's surface covers it, the area shows what the core
      // erases to.
      auto* w = new PaintedWidget(c.hwnd, frame, c.background, parent);
      // The main window's client takes keys, so that its accelerators work;
      // a picture that is a tab stop is reached by Tab, to be read.
      w->setFocusPolicy(frame != NULLHANDLE || c.tabStop ? Qt::StrongFocus : Qt::NoFocus);
      return w;
    }
    case WindowKind::PushButton: {
      auto* w = new PushButtonWidget(c.hwnd, parent);
      w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      return w;
    }
    case WindowKind::CheckBox: {
      auto* w = new CheckBoxWidget(c.hwnd, parent);
      w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      return w;
    }
    case WindowKind::StaticText: {
      auto* w = new QLabel(parent);
      w->setTextFormat(Qt::PlainText);
      w->setAlignment(LabelAlignment(c.align, c.verticalAlign));
      w->setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(c.hwnd)));
      return w;
    }
    case WindowKind::GroupBox: {
      auto* w = new QGroupBox(parent);
      w->setFocusPolicy(Qt::NoFocus);
      w->setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(c.hwnd)));
      return w;
    }
    case WindowKind::ScrollBar: {
      auto* w = new ScrollBarWidget(c.hwnd, parent);
      w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      return w;
    }
    case WindowKind::Frame:
    case WindowKind::Dialog:
      break;
  }
  // A frame inside a window: shown as a plain area.
  auto* w = new QWidget(parent);
  w->setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(c.hwnd)));
  return w;
}

void ApplyText(QWidget* w, WindowKind kind, const ShownText& text) {
  if (w->isWindow()) {
    w->setWindowTitle(QString::fromStdString(text.text));
    return;
  }
  switch (kind) {
    case WindowKind::PushButton:
    case WindowKind::CheckBox:
      static_cast<QAbstractButton*>(w)->setText(MnemonicText(text));
      break;
    case WindowKind::StaticText:
      static_cast<QLabel*>(w)->setText(QString::fromStdString(text.text));
      break;
    case WindowKind::GroupBox:
      static_cast<QGroupBox*>(w)->setTitle(MnemonicText(text));
      break;
    default:
      break;
  }
}

void ApplyState(QWidget* w, const ControlState& state) {
  if (auto* b = dynamic_cast<PushButtonWidget*>(w)) {
    // The look of the default button only: its Enter goes to the core.
    b->setDefault(state.isDefault);
  } else if (auto* c = dynamic_cast<CheckBoxWidget*>(w)) {
    const QSignalBlocker block(c);
    c->setChecked(state.checked);
  } else if (auto* s = dynamic_cast<ScrollBarWidget*>(w)) {
    s->setFromCore(state);
    s->update();  // the focus mark comes and goes with the core's focus
  } else if (auto* p = dynamic_cast<PaintedWidget*>(w)) {
    p->setFocusMark(state.focusMark);
  }
}

void AddMenuBar(TopLevelWidget* top, HWND frame, const std::vector<MenuRow>& rows) {
  if (!top->isFrame() || top->menuBar() || rows.empty()) return;
  auto* bar = new QMenuBar(top);
  bar->setNativeMenuBar(false);  // the menu belongs inside the window
  AddRows(bar, frame, rows, 0, 0);
  top->setMenuBar(bar);
  bar->show();
}

}  // namespace pm::qt
