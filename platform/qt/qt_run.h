// SPDX-License-Identifier: MIT
// The program's run on Qt, as its process entry starts it: the command line,
// then the program on the Qt driver.
#pragma once

namespace pm::qt {

// What the process entry tells the platform of the program.
struct Program {
  const char* name;         // in messages and before the version
  const char* version;      // what --version prints after the name
  const char* desktopFile;  // the desktop entry that launches it: the Wayland app_id
  const char* usage;        // what --help prints
  int (*run)();             // start, loop, end; its result is the exit status
};

// Reads the command line before Qt sees it (--help, --version and Qt's own
// options; anything else is status 2), then runs the program with the Qt
// driver as its window system.
int Run(int argc, char** argv, const Program& program);

}  // namespace pm::qt
