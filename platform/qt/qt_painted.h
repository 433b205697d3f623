// SPDX-License-Identifier: MIT
// The widget of a painted window: it shows the core's surface.
#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_helpers.h"

namespace pm::qt {

// A window of a registered class: shows the core's surface of it.
class PaintedWidget : public QWidget {
 public:
  // `frame` is the main window whose client this is, or NULLHANDLE.
  PaintedWidget(HWND hwnd, HWND frame, std::uint32_t background, QWidget* parent);

  // The core painted the part `dirty` (device pixels, y down) of the
  // surface anew; `surface` is nullptr while it holds none of its pixels.
  void surfaceChanged(const Surface* surface, const Place& dirty);
  // The core's size of the window, to tell a size of Qt's own from it.
  void setCoreSize(LONG cx, LONG cy);
  void setFocusMark(bool on);
  // The window's size in device pixels, as the core counts it.
  LONG deviceWidth() const;
  LONG deviceHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the surface of `cx` x `cy` device pixels lies: on the bottom edge,
  // as the window's y = 0 is the surface's last row.
  QRectF placement(LONG cx, LONG cy) const;

  HWND hwnd_;
  HWND frame_;
  QColor background_;
  const Surface* surface_ = nullptr;
  LONG coreCx_ = -1, coreCy_ = -1;
  bool focusMark_ = false;
};

}  // namespace pm::qt
