// SPDX-License-Identifier: MIT
// The program's run in the browser, as its process entry starts it.
#pragma once

namespace pm::web {

// Runs the program with the web driver as its window system: the window
// system comes up when the program initialises it. When the program returns,
// the page says so and offers a new run. Returns the program's result.
int Run(int (*program)());

}  // namespace pm::web
