// SPDX-License-Identifier: MIT
#include "platform/qt/qt_checkbox.h"

#include <QKeyEvent>
#include <QVariant>

#include "platform/core/core.h"

namespace pm::qt {

// Reports a click to the core inside an InputScope; the mark stays as it is, because
// nextCheckState does nothing.
CheckBoxWidget::CheckBoxWidget(HWND hwnd, QWidget* parent) : QCheckBox(parent) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  connect(this, &QCheckBox::clicked, this, [hwnd] {
    InputScope scope;
    core::InputButtonClicked(hwnd);
  });
}

void CheckBoxWidget::keyPressEvent(QKeyEvent* event) {
  // Left ignored, Enter goes on to the parent widget and makes no click.
  if (IsEnterKey(event->key())) {
    event->ignore();
    return;
  }
  QCheckBox::keyPressEvent(event);
}

}  // namespace pm::qt
