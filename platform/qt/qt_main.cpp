// SPDX-License-Identifier: MIT
// The process entry of the program on Qt: the command line is read first
// (help and version need no display), then the window system comes up when
// the program initialises it, and the program runs.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_driver.h"

#ifndef VIBRELO_VERSION
#error "VIBRELO_VERSION is given by the build, from the project's version"
#endif

namespace {

constexpr const char kName[] = "vibrelo";
// The desktop entry that launches the program: the window belongs to it.
constexpr const char kDesktopFile[] = "org.vibrelo.Vibrelo";

// QApplication keeps a reference to the argument count for its lifetime.
int g_argc = 0;
char** g_argv = nullptr;

constexpr const char kUsage[] =
    "Usage: vibrelo [OPTION]...\n"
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
    "Exit status: 0 when the program is exited, 1 when the display cannot be\n"
    "used or is lost, 2 for a wrong command line.\n";

// Qt's own options (QGuiApplication, QApplication and the X11 platform),
// which Qt takes out of the command line itself. Each may be given with one
// dash or two.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"widgetcount", false},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    {"testability", false},
};
// Options Qt takes only in the form -name=value.
constexpr const char* kQtJoined[] = {
    "style=", "stylesheet=", "session=", "qmljsdebugger=", "dialogs=", "fontengine="};

// An argument as one line of a message may show it: control characters as
// '?', and cut after 64 bytes (at a character's start) so that a huge one
// does not flood the terminal.
std::string Shown(std::string_view arg) {
  constexpr std::size_t kMost = 64;
  std::string out;
  std::size_t end = arg.size();
  bool cut = false;
  if (end > kMost) {
    end = kMost;
    while (end > 0 && (static_cast<unsigned char>(arg[end]) & 0xC0) == 0x80) --end;
    cut = true;
  }
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(arg[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  if (cut) out += "...";
  return out;
}

enum class Reading { Run, Help, Version, Wrong };

Reading Wrong(const char* what, std::string_view arg) {
  std::fprintf(stderr, "%s: %s '%s'; try '%s --help'\n", kName, what, Shown(arg).c_str(), kName);
  return Reading::Wrong;
}

// Checks the command line before Qt sees it: the program takes no operands
// and no options of its own but help and version.
Reading ReadCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "--help" || arg == "-h") return Reading::Help;
    if (arg == "--version") return Reading::Version;
    if (arg.size() < 2 || arg[0] != '-') return Wrong("unexpected argument", arg);
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    bool known = false, takesValue = false;
    for (const QtOption& o : kQtOptions) {
      if (name == o.name) {
        known = true;
        takesValue = o.takesValue;
        break;
      }
    }
    for (const char* prefix : kQtJoined)
      known = known || (name.starts_with(prefix) && name.size() > std::strlen(prefix));
    if (!known) return Wrong("unknown option", arg);
    if (takesValue && ++i >= argc) return Wrong("missing value for option", arg);
  }
  return Reading::Run;
}

}  // namespace

int main(int argc, char** argv) {
  switch (ReadCommandLine(argc, argv)) {
    case Reading::Help:
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Reading::Version:
      std::printf("%s %s\n", kName, VIBRELO_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Reading::Wrong:
      return 2;
    case Reading::Run:
      break;
  }
  // The Wayland app_id (and the launcher's match of the window) come from
  // the desktop file's name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFile));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(VIBRELO_VERSION));
  g_argc = argc;
  g_argv = argv;
  pm::core::SetDriverFactory([] { return std::make_unique<pm::qt::QtDriver>(g_argc, g_argv); });
  return AppMain();
}
