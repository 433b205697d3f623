// SPDX-License-Identifier: MIT
// The one start-up recipe of everything that runs the program without a
// screen (tests, benchmarks, the reference renderer, the soak): a process
// state as at its start, the headless driver, then the program's own
// start-up.
#pragma once

#include "mainwnd/startup.h"
#include "platform/headless/headless_driver.h"
#include "tests/support/program_state.h"

// Everything an earlier run left behind reset (ResetProgramState), and a
// fresh headless driver installed; for a caller that then runs AppMain.
inline pm::HeadlessDriver& InstallFreshHeadless() {
  ResetProgramState();
  return pm::HeadlessDriver::Install();
}

// The program started on a fresh headless driver: as AppStart leaves it,
// the main window shown, its first paint waiting for the loop.
struct HeadlessProgram {
  pm::HeadlessDriver* driver;
  AppHandles app;
};

// Ends a program started so, as AppMain ends it (its windows, which free
// what they hold, the queue, the window system), when it goes out of scope:
// for a tool that returns from anywhere.
struct EndsHeadlessProgram {
  explicit EndsHeadlessProgram(const AppHandles& started) : app(started) {}
  EndsHeadlessProgram(const EndsHeadlessProgram&) = delete;
  EndsHeadlessProgram& operator=(const EndsHeadlessProgram&) = delete;
  ~EndsHeadlessProgram() { AppEnd(app); }
  AppHandles app;
};

inline HeadlessProgram StartHeadlessProgram() {
  pm::HeadlessDriver& driver = InstallFreshHeadless();
  return HeadlessProgram{&driver, AppStart()};
}
