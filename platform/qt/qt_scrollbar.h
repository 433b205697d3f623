// SPDX-License-Identifier: MIT
// The widget of a scroll bar.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include "platform/pmwin.h"
#include "platform/qt/qt_helpers.h"

class QKeyEvent;

namespace pm::qt {

// A horizontal scroll bar that reports the user's actions and moves only
// when the core sets its position.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(HWND hwnd, QWidget* parent);

  // Mirrors the core's position and range without reporting anything.
  void setFromCore(SHORT pos, SHORT first, SHORT last);

  HWND hwnd() const { return hwnd_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Draws the core's focus mark on the thumb while the bar holds the core's
  // focus.
  void paintEvent(QPaintEvent* event) override;

 private:
  void onAction(int action);
  void onSliderReleased();
  void onValueChanged(int value);
  void report(USHORT command, SHORT pos);
  SHORT corePos() const;

  HWND hwnd_;
  bool inMousePress_ = false;
  bool inWheel_ = false;
  bool mouseActionPending_ = false;  // an arrow or page area is held
  bool dragging_ = false;
  SHORT dragPos_ = 0;
};

}  // namespace pm::qt
