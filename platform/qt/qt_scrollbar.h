// SPDX-License-Identifier: MIT
// The widget of a scroll bar.
#pragma once

#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_helpers.h"

class QKeyEvent;

namespace pm::qt {

// A horizontal scroll bar that reports the user's actions and moves only
// when the core sets its position.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(HWND hwnd, QWidget* parent);

  // Mirrors the core's position, range and thumb without reporting
  // anything.
  void setFromCore(const ControlState& state);

  HWND hwnd() const { return hwnd_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Draws the core's focus mark on the thumb while the bar holds the core's
  // focus.
  void paintEvent(QPaintEvent* event) override;

 private:
  // `x` measured from the bar's first value: from its left edge, or from
  // its right edge where the bar is drawn mirrored.
  int alongFromStart(int x) const;
  // A part's rectangle in that measure.
  QRect startRect(const QRect& r) const;
  // Where along the thumb's travel `x` (measured from the first value; the
  // thumb's edge toward it, when the thumb is grabbed `grab` pixels from
  // it) lies, 0 to 1.
  double travelAt(int x) const;
  // The thumb's length as drawn, in the same measure.
  double thumbSpan() const;
  // The groove's edge toward the first value, the thumb's travel and its
  // length, in pixels measured from that edge.
  struct Travel {
    int left, span, thumb;
  };
  Travel travel() const;
  // Where the style draws `part` of the bar as it stands.
  QRect partRect(QStyle::SubControl part) const;

  HWND hwnd_;
  SHORT corePos_ = 0;
  bool focusMark_ = false;
  bool pressed_ = false;
  core::BarPart part_ = core::BarPart::LineLeft;
  int grab_ = 0;            // pixels from the thumb's edge toward the first value to the pointer
  double wheelRest_ = 0.0;  // a fine wheel's turn short of a line
};

}  // namespace pm::qt
