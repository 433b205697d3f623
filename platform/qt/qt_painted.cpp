// SPDX-License-Identifier: MIT
#include "platform/qt/qt_painted.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "platform/core/core.h"

namespace pm::qt {

PaintedWidget::PaintedWidget(HWND hwnd, HWND frame, std::uint32_t background, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), frame_(frame), background_(QColor::fromRgb(background)) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  // Every pixel comes from the surface or the background fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

LONG PaintedWidget::deviceWidth() const {
  return DevicePixels(width(), DeviceScale());
}

LONG PaintedWidget::deviceHeight() const {
  return DevicePixels(height(), DeviceScale());
}

QRectF PaintedWidget::placement(LONG cx, LONG cy) const {
  const qreal scale = DeviceScale();
  const qreal w = static_cast<qreal>(cx) / scale, h = static_cast<qreal>(cy) / scale;
  return QRectF(0, height() - h, w, h);
}

void PaintedWidget::surfaceChanged(const Surface* surface, const Place& dirty) {
  surface_ = surface;
  if (!surface) {
    update();
    return;
  }
  // Surface rows count down from its top row, which lies `placed.top()` down.
  const qreal scale = DeviceScale();
  const QRectF placed = placement(surface->cx, surface->cy);
  const QRectF changed(placed.left() + static_cast<qreal>(dirty.x) / scale,
                       placed.top() + static_cast<qreal>(dirty.y) / scale,
                       static_cast<qreal>(dirty.cx) / scale, static_cast<qreal>(dirty.cy) / scale);
  update(changed.toAlignedRect());
}

void PaintedWidget::setCoreSize(LONG cx, LONG cy) {
  coreCx_ = cx;
  coreCy_ = cy;
}

void PaintedWidget::setFocusMark(bool on) {
  if (on == focusMark_) return;
  focusMark_ = on;
  update();
}

void PaintedWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect area = event->rect();
  QRegion rest(area);
  // The core hands on a surface only while it holds all its pixels.
  const Surface* s = surface_;
  if (s) {
    // The words are 0xFFRRGGBB, RGB32's own form (opaque also where the
    // compositor reads the top byte as alpha). The surface holds device
    // pixels and is drawn one to one onto the screen's.
    const QImage image(reinterpret_cast<const uchar*>(s->pixels.data()), static_cast<int>(s->cx),
                       static_cast<int>(s->cy), static_cast<qsizetype>(s->cx) * 4, QImage::Format_RGB32);
    const QRectF placed = placement(s->cx, s->cy);
    // Only whole logical pixels inside the surface are left out of the fill.
    const QRect inner(static_cast<int>(std::ceil(placed.left())), static_cast<int>(std::ceil(placed.top())),
                      static_cast<int>(std::floor(placed.right()) - std::ceil(placed.left())),
                      static_cast<int>(std::floor(placed.bottom()) - std::ceil(placed.top())));
    rest -= QRegion(inner);
    for (const QRect& r : rest) p.fillRect(r, background_);
    p.setClipRect(area);
    p.drawImage(placed, image, QRectF(image.rect()));
  } else {
    for (const QRect& r : rest) p.fillRect(r, background_);
  }
  if (!s || !focusMark_) return;
  // The core's focus mark, in logical pixels over the picture.
  p.setClipRect(area);
  p.setPen(palette().color(QPalette::WindowText));
  for (const POINTL& d : core::FocusMarkPixels(width(), height()))
    p.drawPoint(static_cast<int>(d.x), static_cast<int>(d.y));
}

void PaintedWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (frame_ == NULLHANDLE) return;
  // Only a size the core does not have yet is news: our own sizing of the
  // window to the core's client comes back here too.
  const LONG cx = deviceWidth(), cy = deviceHeight();
  if (cx == coreCx_ && cy == coreCy_) return;
  coreCx_ = cx;
  coreCy_ = cy;
  InputScope scope;
  core::InputResized(frame_, cx, cy);
}

}  // namespace pm::qt
