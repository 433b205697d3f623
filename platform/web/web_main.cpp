// SPDX-License-Identifier: MIT
// The process entry of the program in the browser: the window system comes
// up when the program initialises it, then the program runs. When it returns
// the page says so and offers a new run.
#include <memory>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/web/web_driver.h"

extern "C" void vib_ended(int code);

int main() {
  pm::core::SetDriverFactory([] { return std::make_unique<pm::web::WebDriver>(); });
  const int code = AppMain();
  vib_ended(code);
  return code;
}
