// SPDX-License-Identifier: MIT
// What every Qt driver test stands on: one offscreen application for the
// whole process, and the window system started on a Qt driver with the
// test's resources before each test and ended after it.
#pragma once

#include <QApplication>
#include <memory>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_driver.h"

namespace qt_test {

// The command line the application and every driver are given; Qt keeps
// a reference to the count, so it lives as long as the process.
inline int g_argc = 1;
inline char g_arg0[] = "/opt/tests/vibrelo-test";
inline char* g_argv[] = {g_arg0, nullptr};

// One application for the whole run, made before any driver so that no
// driver owns it; it outlives the core's last driver on purpose.
inline void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(g_argc, g_argv);
}

// The window system of one test: a fresh core on a Qt driver, with an
// anchor block and a message queue.
struct QtWindowSystem {
  pm::qt::QtDriver* driver = nullptr;
  HAB hab = 0;
  HMQ hmq = 0;

  void Start(const RESOURCETABLE* resources) {
    pm::core::ResetWindowSystem();
    pm::core::SetResourcesForTests(resources);
    auto made = std::make_unique<pm::qt::QtDriver>(g_argc, g_argv);
    driver = made.get();
    pm::core::SetDriver(std::move(made));
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
  }

  void End() {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    pm::core::SetResourcesForTests(nullptr);
    pm::core::SetDriver(nullptr);
    driver = nullptr;
  }
};

}  // namespace qt_test
