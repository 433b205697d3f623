// SPDX-License-Identifier: MIT
// The program's run on Qt: the command line is read first (help and version
// need no display), then the window system comes up when the program
// initialises it, and the program runs.
#include "platform/qt/qt_run.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/qt/qt_driver.h"

namespace pm::qt {

namespace {

// QApplication keeps a reference to the argument count for its lifetime.
int g_argc = 0;
char** g_argv = nullptr;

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

Reading Wrong(const char* name, const char* what, std::string_view arg) {
  // TRANSLATORS: a wrong command line: %1 is the program's name, %2 what
  // is wrong ("unknown option"), %3 the argument; "--help" stays.
  const std::string line =
      core::FillText(PmText("%1: %2 '%3'; try '%1 --help'"), {name, PmText(what), Shown(arg)});
  std::fprintf(stderr, "%s\n", line.c_str());
  return Reading::Wrong;
}

// Checks the command line before Qt sees it: the program takes no operands
// and no options of its own but help and version.
Reading ReadCommandLine(const char* name, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "--help" || arg == "-h") return Reading::Help;
    if (arg == "--version") return Reading::Version;
    if (arg.size() < 2 || arg[0] != '-') return Wrong(name, N_("unexpected argument"), arg);
    const std::string_view option = arg.substr(arg[1] == '-' ? 2 : 1);
    bool known = false, takesValue = false;
    for (const QtOption& o : kQtOptions) {
      if (option == o.name) {
        known = true;
        takesValue = o.takesValue;
        break;
      }
    }
    for (const char* prefix : kQtJoined)
      known = known || (option.starts_with(prefix) && option.size() > std::strlen(prefix));
    if (!known) return Wrong(name, N_("unknown option"), arg);
    if (takesValue && ++i >= argc) return Wrong(name, N_("missing value for option"), arg);
  }
  return Reading::Run;
}

}  // namespace

int Run(int argc, char** argv, const Program& program) {
  // The language, as every gettext program chooses it, before the first
  // text is shown (the command line's messages are texts too).
  core::SetLanguage(
      core::ChooseLanguage([](const char* name) { return std::getenv(name); }, core::AvailableLanguages()));
  switch (ReadCommandLine(program.name, argc, argv)) {
    case Reading::Help:
      std::fputs(PmText(program.usage), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Reading::Version:
      std::printf("%s %s\n", program.name, program.version);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Reading::Wrong:
      return 2;
    case Reading::Run:
      break;
  }
  // The Wayland app_id (and the launcher's match of the window) come from
  // the desktop file's name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(program.desktopFile));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(program.version));
  g_argc = argc;
  g_argv = argv;
  core::SetDriverFactory([] { return std::make_unique<QtDriver>(g_argc, g_argv); });
  return program.run();
}

}  // namespace pm::qt
