// SPDX-License-Identifier: MIT
#include "platform/web/web_run.h"

#include <memory>

#include "platform/core/core.h"
#include "platform/web/web_driver.h"

// Installs the browser driver's factory before running the program, then reports its result to
// page and caller.
extern "C" void vib_ended(int code);

namespace pm::web {

int Run(int (*program)()) {
  core::SetDriverFactory([] { return std::make_unique<WebDriver>(); });
  const int code = program();
  vib_ended(code);
  return code;
}

}  // namespace pm::web
