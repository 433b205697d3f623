// SPDX-License-Identifier: MIT
// The Qt 6 Widgets driver: shows the core's windows as widgets and reports
// what the user does to them back to the core.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/driver.h"
#include "platform/pmwin.h"

class QWidget;

namespace pm::qt {

class QtDriver final : public Driver {
 public:
  // Creates the QApplication from the process's arguments unless one exists
  // already; `argc` must outlive the driver. The program title is the base
  // name of argv[0].
  QtDriver(int& argc, char** argv);
  ~QtDriver() override;
  QtDriver(const QtDriver&) = delete;
  QtDriver& operator=(const QtDriver&) = delete;

  FontMetrics DialogFont() override;
  LONG TextWidth(const std::string& text) override;
  std::uint32_t DialogBackground() override;
  ScreenInfo Screen() override;
  const char* ProgramTitle() override;

  void Apply(const Changes& changes) override;

  std::uint64_t Now() override;
  void WaitForEvents(std::uint64_t until) override;
  void Shutdown() override;

  // The widget that shows `hwnd` as the core has it now (what changed is
  // applied first), or nullptr.
  QWidget* WidgetFor(HWND hwnd) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace pm::qt
