// SPDX-License-Identifier: MIT
#include "platform/qt/qt_scrollbar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVariant>
#include <algorithm>

#include "platform/core/core.h"

namespace pm::qt {

ScrollBarWidget::ScrollBarWidget(HWND hwnd, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), hwnd_(hwnd) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  // Its "Scroll here" entries would move the bar behind the core's back.
  setContextMenuPolicy(Qt::NoContextMenu);
  setSingleStep(1);
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { onAction(action); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { onSliderReleased(); });
  connect(this, &QAbstractSlider::valueChanged, this, [this](int value) { onValueChanged(value); });
}

void ScrollBarWidget::setFromCore(SHORT pos, SHORT first, SHORT last) {
  const QSignalBlocker block(this);
  setRange(first, last);
  // The thumb keeps a fixed share of the groove, about a tenth.
  setPageStep(std::max((static_cast<int>(last) - static_cast<int>(first)) / 10, 1));
  setValue(pos);
}

SHORT ScrollBarWidget::corePos() const {
  WindowView view;
  if (!core::QueryWindow(hwnd_, &view)) return static_cast<SHORT>(value());
  return view.scrollPos;
}

void ScrollBarWidget::report(USHORT command, SHORT pos) {
  InputScope scope;
  core::InputScroll(hwnd_, command, pos);
}

void ScrollBarWidget::onAction(int action) {
  const int wanted = sliderPosition();
  WindowView view;
  const bool known = core::QueryWindow(hwnd_, &view);
  const SHORT current = known ? view.scrollPos : static_cast<SHORT>(value());
  SHORT pos = current;
  USHORT command = 0;
  bool endsAtOnce = false;
  switch (action) {
    case SliderSingleStepAdd:
      command = SB_LINERIGHT;
      break;
    case SliderSingleStepSub:
      command = SB_LINELEFT;
      break;
    case SliderPageStepAdd:
      command = SB_PAGERIGHT;
      break;
    case SliderPageStepSub:
      command = SB_PAGELEFT;
      break;
    case SliderToMinimum:
      command = SB_SLIDERPOSITION;
      pos = known ? view.scrollFirst : static_cast<SHORT>(minimum());
      break;
    case SliderToMaximum:
      command = SB_SLIDERPOSITION;
      pos = known ? view.scrollLast : static_cast<SHORT>(maximum());
      break;
    case SliderMove:
      if (isSliderDown() || inMousePress_) {
        // Dragging, or a click that jumps the thumb to the pointer.
        dragging_ = true;
        dragPos_ = static_cast<SHORT>(wanted);
        command = SB_SLIDERTRACK;
        pos = dragPos_;
      } else if (inWheel_) {
        command = SB_SLIDERPOSITION;
        pos = static_cast<SHORT>(wanted);
        endsAtOnce = true;
      }
      break;
    default:
      break;
  }
  // The bar stays where the core has it; its owner moves it if it likes.
  setSliderPosition(current);
  if (command == 0) return;
  // An arrow or page area held with the mouse ends when the button comes up.
  if (command != SB_SLIDERTRACK && !endsAtOnce) mouseActionPending_ = true;
  report(command, pos);
  if (endsAtOnce) report(SB_ENDSCROLL, pos);
}

void ScrollBarWidget::onSliderReleased() {
  if (!dragging_) return;
  dragging_ = false;
  const SHORT pos = dragPos_;
  report(SB_SLIDERPOSITION, pos);
  report(SB_ENDSCROLL, pos);
}

void ScrollBarWidget::onValueChanged(int value) {
  // The user's own actions never change the value (each one puts the slider
  // back) and the core's settings come with the signals blocked: a new value
  // was set from outside, by an assistive tool. It is a choice of position
  // like any other, and the core moves the bar if the owner takes it.
  const SHORT pos = static_cast<SHORT>(value);
  {
    const QSignalBlocker block(this);
    setValue(corePos());
  }
  report(SB_SLIDERPOSITION, pos);
  report(SB_ENDSCROLL, pos);
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event) {
  inMousePress_ = true;
  QScrollBar::mousePressEvent(event);
  inMousePress_ = false;
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDragging = dragging_;
  QScrollBar::mouseReleaseEvent(event);
  // A click that jumped the thumb ends like a drag even without a move.
  if (wasDragging && dragging_) onSliderReleased();
  if (mouseActionPending_) {
    mouseActionPending_ = false;
    report(SB_ENDSCROLL, corePos());
  }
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
  WindowView view;
  if (!core::QueryWindow(hwnd_, &view) || !view.showsFocusMark) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect thumb =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  const std::vector<POINTL> dots = core::FocusMarkPixels(thumb.width(), thumb.height());
  if (dots.empty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (const POINTL& p : dots)
    painter.drawPoint(thumb.left() + static_cast<int>(p.x), thumb.top() + static_cast<int>(p.y));
}

void ScrollBarWidget::wheelEvent(QWheelEvent* event) {
  inWheel_ = true;
  QScrollBar::wheelEvent(event);
  inWheel_ = false;
}

}  // namespace pm::qt
