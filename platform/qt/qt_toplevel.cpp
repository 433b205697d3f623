// SPDX-License-Identifier: MIT
#include "platform/qt/qt_toplevel.h"

#include <QApplication>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <algorithm>

#include "platform/core/core.h"

#include <qdrawutil.h>

namespace pm::qt {

TopLevelWidget::TopLevelWidget(HWND hwnd, bool isFrame, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd), isFrame_(isFrame) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
}

void TopLevelWidget::setMenuBar(QMenuBar* bar) {
  menuBar_ = bar;
  layoutFrame();
}

void TopLevelWidget::setClient(QWidget* client) {
  client_ = client;
  layoutFrame();
}

int TopLevelWidget::menuHeightFor(int width) const {
  if (!menuBar_) return 0;
  const int h = menuBar_->heightForWidth(width);
  return h >= 0 ? h : menuBar_->sizeHint().height();
}

void TopLevelWidget::setDrawnBorder(bool on) {
  drawnBorder_ = on;
  update();
}

void TopLevelWidget::layoutFrame() {
  if (!isFrame_) return;
  const int mh = menuHeightFor(width());
  if (menuBar_) menuBar_->setGeometry(0, 0, width(), mh);
  if (client_) client_->setGeometry(0, mh, width(), std::max(height() - mh, 0));
}

void TopLevelWidget::setTextScale(double scale) {
  if (scale == textScale_) return;
  textScale_ = scale;
  if (scale >= 1.0) {
    setFont(QFont());  // the application's again
    return;
  }
  QFont f = QApplication::font();
  if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF() * scale);
  else
    f.setPixelSize(std::max(static_cast<int>(f.pixelSize() * scale), 1));
  setFont(f);
}

void TopLevelWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutFrame();
}

void TopLevelWidget::closeEvent(QCloseEvent* event) {
  // The program decides whether the window goes; the core tells us.
  event->ignore();
  InputScope scope;
  core::InputCloseRequest(hwnd_);
}

void TopLevelWidget::reportKey(QKeyEvent* event, bool released) {
  if (released && event->isAutoRepeat()) {
    event->accept();  // a held key is one press and one release
    return;
  }
  event->setAccepted(ReportKey(hwnd_, *event, released));
}

bool TopLevelWidget::takeTabKey(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  // With Ctrl or Alt, Tab is no focus key to Qt either.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  auto* widget = qobject_cast<QWidget*>(receiver);
  auto* top = widget ? dynamic_cast<TopLevelWidget*>(widget->window()) : nullptr;
  if (!top) return false;
  top->reportKey(key, false);
  return true;
}

void TopLevelWidget::keyPressEvent(QKeyEvent* event) {
  reportKey(event, false);
}

void TopLevelWidget::keyReleaseEvent(QKeyEvent* event) {
  reportKey(event, true);
}

void TopLevelWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt places the window (by -geometry) only after this event, so the
  // check waits for the event loop.
  if (isFrame_ && !shownOnce_) {
    const auto keep = [this] { keepOnAScreen(); };
    QMetaObject::invokeMethod(this, keep, Qt::QueuedConnection);
  }
  // A decoration's margins are known once its window exists.
  if (!isFrame_) {
    const auto fit = [this] { fitTitle(); };
    QMetaObject::invokeMethod(this, fit, Qt::QueuedConnection);
  }
  shownOnce_ = true;
}

int TopLevelWidget::titleWidth() const {
  if (isFrame_ || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return 0;
  const QWindow* window = windowHandle();
  const QMargins m = window ? window->frameMargins() : QMargins();
  if (m.top() <= 0) return 0;  // no decoration of the program's own
  // Qt's decoration draws the title in a 14-pixel font and cuts it at its
  // three buttons on the right, each about as wide as the title bar is high.
  // It centres the title by its width in the application's font at its own
  // size, which differs between Qt releases (Qt 6.8's is smaller than Qt
  // 6.4's), so the drawn title stands off the frame's centre by half the
  // difference. The frame needs the title's width, that offset twice, and
  // the buttons' width on both sides.
  const QString title = windowTitle();
  QFont font = QGuiApplication::font();
  const int centredBy = QFontMetrics(font).horizontalAdvance(title);
  font.setPixelSize(14);
  const int text = QFontMetrics(font).horizontalAdvance(title);
  return text + std::abs(text - centredBy) + 2 * 3 * m.top() - m.left() - m.right();
}

void TopLevelWidget::fitTitle() {
  // Wider only: the items keep the places the template gives them, from the
  // top left.
  const int need = titleWidth();
  if (need > width()) setFixedWidth(need);
}

void TopLevelWidget::keepOnAScreen() {
  // A place given on the command line (-geometry) may lie off every screen;
  // the window comes back onto the primary one rather than open unseen.
  const QRect frame = frameGeometry();
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (const QScreen* screen : screens)
    if (screen->geometry().intersects(frame)) return;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  const QRect room = primary->availableGeometry();
  move(room.left() + std::max((room.width() - frame.width()) / 2, 0),
       room.top() + std::max((room.height() - frame.height()) / 2, 0));
}

void TopLevelWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!drawnBorder_) return;
  QPainter p(this);
  qDrawWinPanel(&p, rect(), palette(), false);
}

}  // namespace pm::qt
