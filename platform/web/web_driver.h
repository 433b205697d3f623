// SPDX-License-Identifier: MIT
// The browser driver: shows the core's windows as elements of the page and
// reports what the user does to them back to the core.
//
// The program's loop waits in WaitForEvents, which suspends the WebAssembly
// stack (Asyncify) until the page has queued an input or a timer falls due.
// The page's handlers only queue; the core runs when the loop resumes, so it
// is never entered from JavaScript while the program is suspended.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/driver.h"
#include "platform/pmwin.h"
#include "platform/web/web_batch.h"

namespace pm::web {

class WebDriver final : public Driver {
 public:
  WebDriver();

  FontMetrics DialogFont() override;
  LONG TextWidth(const std::string& text) override;
  std::uint32_t DialogBackground() override { return kDialogBackground; }
  ScreenInfo Screen() override;
  const char* ProgramTitle() override { return "vibrelo"; }

  // Hands the page the batch as one JSON text (web_batch.h).
  void Apply(const Changes& changes) override;

  std::uint64_t Now() override;
  void WaitForEvents(std::uint64_t until) override;
  void Shutdown() override;

  // The dialog colour, which the page's dialogs are drawn in too.
  static constexpr std::uint32_t kDialogBackground = 0xD4D0C8;

 protected:
  // Stored in the tab's session storage, which outlives a reload.
  void SessionEntryChanged(const std::string& name, const std::string* bytes) override;

 private:
  // Hands every queued input of the page to the core; true if there was one.
  bool TakeInputs();
  // The entries the tab's session storage holds, at the driver's start.
  void LoadSession();

  PageBatch batch_;
};

}  // namespace pm::web
