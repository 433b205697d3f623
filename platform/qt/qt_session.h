// SPDX-License-Identifier: MIT
// The process's hold on its window system: Qt started without aborting, and
// the end of the run when the window system goes away.
#pragma once

#include <QApplication>
#include <memory>

namespace pm::qt {

// Creates the QApplication. When Qt can reach no window system (no display,
// a display that cannot be opened, an unusable platform plugin) it would
// abort; instead one line on standard error says why and the process ends
// with status 1. Qt's own notices of a start that succeeded are kept.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

// From here until the run ends, a window system that goes away (the X
// connection breaks) ends the process with one line and status 1, before
// anything is torn down under Qt's feet.
void WatchSession();
// The run ends normally: the application is about to go.
void EndSession();

}  // namespace pm::qt
