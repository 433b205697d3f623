// SPDX-License-Identifier: MIT
// The widget of a check box.
#pragma once

#include <QCheckBox>
#include <QWidget>

#include "platform/pmwin.h"
#include "platform/qt/qt_helpers.h"

class QKeyEvent;

namespace pm::qt {

// A check box whose check mark only the core changes.
class CheckBoxWidget : public QCheckBox {
 public:
  CheckBoxWidget(HWND hwnd, QWidget* parent);

 protected:
  void nextCheckState() override {}
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pm::qt
