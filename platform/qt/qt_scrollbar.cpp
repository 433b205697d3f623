// SPDX-License-Identifier: MIT
#include "platform/qt/qt_scrollbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace pm::qt {

ScrollBarWidget::ScrollBarWidget(HWND hwnd, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), hwnd_(hwnd) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  // Its "Scroll here" entries would move the bar behind the core's back.
  setContextMenuPolicy(Qt::NoContextMenu);
  setSingleStep(1);
  // Qt's own handling of the pointer only draws the bar pressed: the bar
  // stays where the core has it, and what the pointer does is reported as
  // it happened, for the core to make scroll commands of.
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int) { setSliderPosition(corePos_); });
  connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
    // The user's own actions never change the value and the core's settings
    // come with the signals blocked: a new value was set from outside, by
    // an assistive tool.
    {
      const QSignalBlocker block(this);
      setValue(corePos_);
    }
    InputScope scope;
    core::InputBarValue(hwnd_, static_cast<SHORT>(value));
  });
}

void ScrollBarWidget::setFromCore(const ControlState& state) {
  const QSignalBlocker block(this);
  corePos_ = state.pos;
  focusMark_ = state.focusMark;
  setRange(state.first, state.last);
  // Qt's thumb takes page / (range + page) of the groove.
  const double range = static_cast<double>(state.last) - state.first;
  const double share = std::clamp(state.thumb, 0.0, 0.99);
  setPageStep(std::max(static_cast<int>(std::lround(range * share / (1.0 - share))), 1));
  setValue(state.pos);
}

QRect ScrollBarWidget::partRect(QStyle::SubControl part) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
}

// In a right-to-left window Qt draws the bar mirrored, its first value at
// the right and its arrows' meanings with it (the style's SubLine is then
// the right arrow), as Qt's own sliders do. The core's measure runs from
// the first value on: from the right edge here, the pixel at the right
// edge counting as the left edge's does.
int ScrollBarWidget::alongFromStart(int x) const {
  return isRightToLeft() ? width() - 1 - x : x;
}

QRect ScrollBarWidget::startRect(const QRect& r) const {
  return isRightToLeft() ? QRect(width() - r.left() - r.width(), r.top(), r.width(), r.height()) : r;
}

ScrollBarWidget::Travel ScrollBarWidget::travel() const {
  const QRect groove = startRect(partRect(QStyle::SC_ScrollBarGroove)),
              thumb = startRect(partRect(QStyle::SC_ScrollBarSlider));
  return Travel{groove.left(), groove.width() - thumb.width(), thumb.width()};
}

double ScrollBarWidget::travelAt(int x) const {
  const Travel t = travel();
  return t.span > 0 ? static_cast<double>(x - t.left) / t.span : 0.0;
}

double ScrollBarWidget::thumbSpan() const {
  const Travel t = travel();
  return t.span > 0 ? static_cast<double>(t.thumb) / t.span : 0.0;
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event) {
  QScrollBar::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || pressed_) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QPoint at = event->position().toPoint();
  const QStyle::SubControl hit = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, this);
  const int x = alongFromStart(at.x());
  double along = travelAt(x);
  switch (hit) {
    case QStyle::SC_ScrollBarSubLine:
      part_ = core::BarPart::LineLeft;
      break;
    case QStyle::SC_ScrollBarAddLine:
      part_ = core::BarPart::LineRight;
      break;
    case QStyle::SC_ScrollBarSlider: {
      part_ = core::BarPart::Thumb;
      const QRect thumb = startRect(partRect(QStyle::SC_ScrollBarSlider));
      grab_ = x - thumb.left();
      along = travelAt(thumb.left());
      break;
    }
    case QStyle::SC_ScrollBarAddPage:
    case QStyle::SC_ScrollBarSubPage:
    case QStyle::SC_ScrollBarGroove:
      part_ = core::BarPart::Groove;
      break;
    default:
      return;
  }
  pressed_ = true;
  InputScope scope;
  core::InputBarPointer(hwnd_, part_, core::PointerPhase::Press, along, thumbSpan());
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent* event) {
  QScrollBar::mouseMoveEvent(event);
  if (!pressed_) return;
  const int x = alongFromStart(event->position().toPoint().x());
  InputScope scope;
  core::InputBarPointer(hwnd_, part_, core::PointerPhase::Drag,
                        travelAt(part_ == core::BarPart::Thumb ? x - grab_ : x), thumbSpan());
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  QScrollBar::mouseReleaseEvent(event);
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  const int x = alongFromStart(event->position().toPoint().x());
  InputScope scope;
  core::InputBarPointer(hwnd_, part_, core::PointerPhase::Release,
                        travelAt(part_ == core::BarPart::Thumb ? x - grab_ : x), thumbSpan());
}

void ScrollBarWidget::keyPressEvent(QKeyEvent* event) {
  // Keys are the core's: it scrolls the bar that has its focus, and ends the
  // scroll when the key comes up.
  event->ignore();
}

void ScrollBarWidget::keyReleaseEvent(QKeyEvent* event) {
  event->ignore();
}

void ScrollBarWidget::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  if (!focusMark_) return;
  const QRect thumb = partRect(QStyle::SC_ScrollBarSlider);
  const std::vector<POINTL> dots = core::FocusMarkPixels(thumb.width(), thumb.height());
  if (dots.empty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (const POINTL& p : dots)
    painter.drawPoint(thumb.left() + static_cast<int>(p.x), thumb.top() + static_cast<int>(p.y));
}

void ScrollBarWidget::wheelEvent(QWheelEvent* event) {
  // A notch of 120 turns the lines the desktop's setting says; down toward
  // the bar's last value, and across the way the thumb moves on the screen
  // (to the left toward the last value of a mirrored bar).
  const QPoint d = event->angleDelta();
  const bool across = std::abs(d.x()) > std::abs(d.y());
  const int delta = across ? (isRightToLeft() ? -d.x() : d.x()) : d.y();
  const double turned = wheelRest_ - delta / 120.0 * QApplication::wheelScrollLines();
  const int lines = static_cast<int>(std::trunc(turned));
  wheelRest_ = turned - lines;
  event->accept();
  if (lines == 0) return;
  InputScope scope;
  core::InputWheel(hwnd_, lines);
}

}  // namespace pm::qt
