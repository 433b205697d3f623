// SPDX-License-Identifier: MIT
// The widget of a main window or a dialog.
#pragma once

#include <QWidget>

#include "platform/pmwin.h"
#include "platform/qt/qt_helpers.h"

class QMenuBar;
class QKeyEvent;

namespace pm::qt {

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
  // The dialog's text shrunk by `scale` (1: the application's font), as the
  // core narrows a dialog too wide for the screen.
  void setTextScale(double scale);
  // The least width a dialog needs so that its frame shows the whole title,
  // where the program draws the frame itself (Qt's decorations on a Wayland
  // compositor that leaves them to the client); 0 where the window system
  // draws it.
  int titleWidth() const;
  // Tab and Shift+Tab into a top-level window are the core's, which walks
  // the window's tab stops: taken from any widget of one of ours before Qt
  // moves the focus by its own chain. True when `event` was taken.
  static bool takeTabKey(QObject* receiver, QEvent* event);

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
  double textScale_ = 1.0;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
};

}  // namespace pm::qt
