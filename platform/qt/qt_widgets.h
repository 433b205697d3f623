// SPDX-License-Identifier: MIT
// The Qt widgets that mirror the core's windows, and the small helpers they
// share with the driver: text conversion, key translation and the count of
// user actions in progress.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <string_view>

#include "platform/pmwin.h"

class QMenuBar;
class QKeyEvent;

namespace pm::qt {

// Name of the dynamic property that ties a widget to its window handle.
inline constexpr const char* kHwndProperty = "pmHwnd";

// The window handle of `widget` or of its nearest ancestor that mirrors one.
HWND HwndOf(const QWidget* widget);

// Counts the user actions being reported to the core. While one runs, a Qt
// handler is somewhere up the stack, so widgets must not be deleted at once.
class InputScope {
 public:
  InputScope();
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;
  static int Depth();
};

// Code page 437 text as Unicode, shown as it is.
QString PlainText(std::string_view cp437);
// Code page 437 text with "~" marking the mnemonic, in Qt's "&" form.
QString MnemonicText(std::string_view cp437);
// A menu item's text; the part after a tab is the key shown beside it.
QString MenuItemText(std::string_view cp437);

// A key event in the message API's terms; false for keys it has no name for.
bool TranslateKey(const QKeyEvent& event, bool released, USHORT* vk, USHORT* ch, USHORT* kcFlags);

// Device pixels per logical pixel. The core's pixels are device pixels, so
// that the program draws at the screen's full resolution; Qt places widgets
// in logical pixels.
qreal DeviceScale();
// A length of `device` pixels in logical pixels, rounded down or up.
int FloorLogical(LONG device, qreal scale);
int CeilLogical(LONG device, qreal scale);
// `logical` pixels in device pixels, and back: for any scale of 1 or more,
// RoundLogical(DevicePixels(n)) is n, so a size handed to and fro settles.
LONG DevicePixels(int logical, qreal scale);
int RoundLogical(LONG device, qreal scale);
// The logical rectangle that covers the device rectangle from (left, top) to
// (right, bottom), y growing downward.
QRect CoveringLogicalRect(LONG left, LONG top, LONG right, LONG bottom, qreal scale);

// A main window or a dialog. A main window holds its menu bar on top and
// its client below it, filling the rest.
class TopLevelWidget : public QWidget {
 public:
  TopLevelWidget(HWND hwnd, bool isFrame, QWidget* parent, Qt::WindowFlags flags);

  HWND hwnd() const { return hwnd_; }
  bool isFrame() const { return isFrame_; }
  // Until the window is first shown, the shell's choice of its size stands
  // in logical pixels, so that it opens as large on any screen.
  bool shownOnce() const { return shownOnce_; }
  QMenuBar* menuBar() const { return menuBar_; }
  void setMenuBar(QMenuBar* bar);
  QWidget* client() const { return client_; }
  void setClient(QWidget* client);
  // Height of the menu bar when the window is `width` pixels wide.
  int menuHeightFor(int width) const;
  void setDrawnBorder(bool on);
  // The least width a dialog needs so that its frame shows the whole title,
  // where the program draws the frame itself (Qt's decorations on a Wayland
  // compositor that leaves them to the client); 0 where the window system
  // draws it.
  int titleWidth() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void layoutFrame();
  void keepOnAScreen();
  void fitTitle();
  void reportKey(QKeyEvent* event, bool released);

  HWND hwnd_;
  bool isFrame_;
  bool shownOnce_ = false;
  bool drawnBorder_ = false;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
};

// A window of a registered class: shows the core's surface of it.
class PaintedWidget : public QWidget {
 public:
  // `frame` is the main window whose client this is, or NULLHANDLE.
  PaintedWidget(HWND hwnd, HWND frame, std::uint32_t background, QWidget* parent);

  // The part `rect` (window pixels, y up) of the surface changed.
  void surfaceChanged(const RECTL& rect);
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
};

// A push button that leaves Enter to the dialog: the core picks the button
// that Enter presses, so Qt's own default-button handling must stay out.
class PushButtonWidget : public QPushButton {
 public:
  PushButtonWidget(HWND hwnd, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A check box whose check mark only the core changes.
class CheckBoxWidget : public QCheckBox {
 public:
  CheckBoxWidget(HWND hwnd, QWidget* parent);

 protected:
  void nextCheckState() override {}
  void keyPressEvent(QKeyEvent* event) override;
};

// A horizontal scroll bar that reports the user's actions and moves only
// when the core sets its position.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(HWND hwnd, QWidget* parent);

  // Mirrors the core's position and range without reporting anything.
  void setFromCore(SHORT pos, SHORT first, SHORT last);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Draws the core's focus mark on the thumb while the bar holds the core's
  // focus.
  void paintEvent(QPaintEvent* event) override;
  // Qt moves the focus on Tab among a dialog's widgets itself; the core
  // hears that a key brought the focus here.
  void focusInEvent(QFocusEvent* event) override;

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
