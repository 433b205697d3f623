// SPDX-License-Identifier: MIT
#include "platform/qt/qt_pushbutton.h"

#include <QKeyEvent>
#include <QVariant>

#include "platform/core/core.h"

namespace pm::qt {

// Reports each click to the core under the button's window handle; keys other than Enter keep Qt's
// handling, so Space still clicks.
PushButtonWidget::PushButtonWidget(HWND hwnd, QWidget* parent) : QPushButton(parent) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [hwnd] {
    InputScope scope;
    core::InputButtonClicked(hwnd);
  });
}

void PushButtonWidget::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event->key())) {
    // An ignored key event travels on to the parent widget.
    event->ignore();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace pm::qt
