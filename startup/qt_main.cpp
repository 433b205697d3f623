// SPDX-License-Identifier: MIT
// The process entry of the program on Qt: what the program is called, what
// its help says, and the program itself, handed to the Qt platform's run.
#include "mainwnd/startup.h"
#include "platform/qt/qt_run.h"

#ifndef VIBRELO_VERSION
#error "VIBRELO_VERSION is given by the build, from the project's version"
#endif

namespace {

// TRANSLATORS: the program's --help. Keep the options, the key names and
// the variables' names as they are; translate the words around them.
constexpr const char kUsage[] =
    N_("Usage: vibrelo [OPTION]...\n"
       "Plot and animate two damped oscillators; change their period, mass,\n"
       "damping and phase.\n"
       "\n"
       "  -h, --help           show this help and exit\n"
       "      --version        show the version and exit\n"
       "\n"
       "Qt's standard options work as in every Qt program, among them:\n"
       "  -platform NAME       the window system plugin: xcb (X11), wayland, ...\n"
       "  -display DISPLAY     the X display to use\n"
       "  -geometry WxH+X+Y    the main window's size and place\n"
       "  -style STYLE         the widget style, e.g. Fusion\n"
       "  -reverse             lay the widgets out right to left\n"
       "\n"
       "Keys: F3 exits, F5 opens an animation, F6 the parameters.\n"
       "Language: the first of LANGUAGE (a list, such as de:fr), LC_ALL,\n"
       "LC_MESSAGES and LANG that names a language the program speaks;\n"
       "English otherwise, and always in the C locale.\n"
       "Exit status: 0 when the program is exited, 1 when the display cannot be\n"
       "used or is lost, 2 for a wrong command line.\n");

}  // namespace

int main(int argc, char** argv) {
  return pm::qt::Run(argc, argv,
                     pm::qt::Program{.name = "vibrelo",
                                     .version = VIBRELO_VERSION,
                                     .desktopFile = "org.vibrelo.Vibrelo",
                                     .usage = kUsage,
                                     .run = AppMain});
}
