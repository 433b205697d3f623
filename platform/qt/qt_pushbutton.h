// SPDX-License-Identifier: MIT
// The widget of a push button.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "platform/pmwin.h"
#include "platform/qt/qt_helpers.h"

class QKeyEvent;

namespace pm::qt {

// A push button that leaves Enter to the dialog: the core picks the button
// that Enter presses, so Qt's own default-button handling must stay out.
class PushButtonWidget : public QPushButton {
 public:
  PushButtonWidget(HWND hwnd, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pm::qt
