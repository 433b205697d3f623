// The process entry of the program on Qt: the window system comes up when the
// program initialises it, then the program runs.
#include <memory>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_driver.h"

namespace {

// QApplication keeps a reference to the argument count for its lifetime.
int g_argc = 0;
char** g_argv = nullptr;

}  // namespace

// Qt's libraries keep a few blocks of their own until the process ends (the
// session bus connection, the font configuration); the leak checker of
// sanitizer builds is told to leave those to them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  pm::core::SetDriverFactory([] { return std::make_unique<pm::qt::QtDriver>(g_argc, g_argv); });
  return AppMain();
}
