// SPDX-License-Identifier: MIT
// The program's start-up and teardown, apart from the loop between them, so
// that whatever runs the program (the process entry, tests, benchmarks, the
// reference renderer) starts and ends it the one way.
#pragma once

#include "platform/pmwin.h"

// What start-up made and teardown releases. They belong to start-up alone,
// not to AppState.
struct AppHandles {
  HMQ hmq;
  HWND frame;
  HWND client;  // the client as creation returned it; the program itself reads hwndClient
};

// Hands the platform the program's resources, then initialises the window
// system, creates the message queue, registers "Dorvan" and "DorvanAnim" and
// creates the main window, shown, whose client makes the axes' model at the
// defaults, or as the session profile kept them, and opens the dialogs the
// profile says were open (RestoreSession). Its first paint waits for the
// loop.
AppHandles AppStart();

// Destroys the main window, forgets the session profile's entries, then
// destroys the queue and ends the window system.
void AppEnd(const AppHandles& app);

// The program: AppStart, the message loop until WM_QUIT, AppEnd; returns 0.
// Each platform's process entry (startup/) runs it.
int AppMain();
