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

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  pm::core::SetDriverFactory([] { return std::make_unique<pm::qt::QtDriver>(g_argc, g_argv); });
  return AppMain();
}
