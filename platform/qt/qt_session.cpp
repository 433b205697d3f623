// SPDX-License-Identifier: MIT
#include "platform/qt/qt_session.h"

#include <unistd.h>

#include <QByteArray>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/catalogue.h"
#include "platform/pmwin.h"

namespace pm::qt {

namespace {

constexpr const char kName[] = "vibrelo";

// While Qt starts, its notices are held: if it fails, one line replaces
// them; if it succeeds, they are printed as Qt would have.
bool g_starting = false;
std::vector<QString> g_held;
// The run is on: an exit from inside Qt is a lost window system.
bool g_running = false;
std::string g_display;  // the X display the program was told to use
QtMessageHandler g_qtHandler = nullptr;

void Say(const QString& line) {
  std::fflush(stdout);
  const QByteArray text =
      (QString::fromLatin1(kName) + QStringLiteral(": ") + line + QLatin1Char('\n')).toLocal8Bit();
  // write(2) only: this may run while the process is being torn down.
  const char* p = text.constData();
  for (qsizetype left = text.size(); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, p, static_cast<std::size_t>(left));
    if (n <= 0) break;
    p += n;
    left -= n;
  }
}

[[noreturn]] void Leave(const QString& line) {
  // Qt's event thread and the main thread may both find the connection
  // gone: the first says so and ends the process, the second waits for it.
  static std::atomic<bool> leaving{false};
  if (leaving.exchange(true)) {
    for (;;) ::pause();
  }
  Say(line);
  // Nothing is torn down: Qt's objects may be in the middle of a call.
  ::_exit(1);
}

QString DisplayName() {
  return g_display.empty() ? QStringLiteral("(DISPLAY is not set)")
                           : QString::fromLocal8Bit(g_display.c_str());
}

QString WaylandName() {
  const QByteArray name = qgetenv("WAYLAND_DISPLAY");
  return name.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(name);
}

QString Captured(const QString& text, const char* pattern) {
  const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(text);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A message of the run in the user's language, "%1" standing for `value`.
QString Said(const char* msgid, const QString& value = QString()) {
  return QString::fromStdString(core::FillText(PmText(msgid), {value.toStdString()}));
}
// The same with "%1" and "%2".
QString Said2(const char* msgid, const QString& first, const QString& second) {
  return QString::fromStdString(core::FillText(PmText(msgid), {first.toStdString(), second.toStdString()}));
}

// Why Qt could not start, from what it said before it gave up.
QString StartFailure(const QString& fatal) {
  QString said;
  for (const QString& m : g_held) said += m + QLatin1Char('\n');
  said += fatal;
  if (said.contains(QLatin1String("could not connect to display"))) {
    // TRANSLATORS: the run's messages on standard error; %1 is a display's name (":0").
    return Said(N_("cannot open display %1"), DisplayName());
  }
  if (said.contains(QLatin1String("Failed to create wl_display"))) {
    return Said(N_("cannot connect to the Wayland display %1"), WaylandName());
  }
  const QString plugin = Captured(said, "platform plugin \"([^\"]*)\"").left(64);
  QString list = Captured(said, "Available platform plugins are: ([^\n]*)");
  if (list.endsWith(QLatin1Char('.'))) list.chop(1);
  if (list.isEmpty()) {
    // TRANSLATORS: %1 is the name of one of Qt's platform plugins ("xcb").
    return plugin.isEmpty() ? Said(N_("cannot use the window system plugin"))
                            : Said(N_("cannot use the window system plugin '%1'"), plugin);
  }
  // TRANSLATORS: %1 lists the plugins there are ("wayland, xcb").
  if (plugin.isEmpty()) return Said(N_("cannot use the window system plugin (available: %1)"), list);
  // TRANSLATORS: %1 is the plugin that failed ("xcb"), %2 lists the plugins
  // there are ("wayland, xcb").
  return Said2(N_("cannot use the window system plugin '%1' (available: %2)"), plugin, list);
}

// A screen reader may ask about a window after it has closed; Qt 6.4 notes
// the unknown object as a debug message of its AT-SPI bridge, Qt 6.8 as a
// warning on every question. It stays a debug message, shown only when that
// category's debug output is turned on (QT_LOGGING_RULES).
// Warnings of Qt's that report a case Qt handles itself, which the user
// cannot act on: a screen reader asking after a window that has just closed,
// and no shared memory left for an image (Qt sends the pixels over the
// connection instead). They stay debug messages of their category, as
// earlier Qt releases had the first.
struct HandledNote {
  const char* category;
  const char* start;
};
constexpr HandledNote kHandledNotes[] = {
    {"qt.accessibility.atspi", "Could not find accessible on path"},
    {"qt.qpa.xcb", "xcb_shm_create_segment() failed"},
};

const HandledNote* HandledNoteOf(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtWarningMsg || !context.category) return nullptr;
  for (const HandledNote& note : kHandledNotes) {
    if (std::strcmp(context.category, note.category) == 0 && message.startsWith(QLatin1String(note.start)))
      return &note;
  }
  return nullptr;
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (const HandledNote* note = HandledNoteOf(type, context, message)) {
    const QLoggingCategory category(note->category);
    if (category.isDebugEnabled() && g_qtHandler) g_qtHandler(QtDebugMsg, context, message);
    return;
  }
  // Qt gives up when no window system can be reached. Later fatal errors
  // stay Qt's (it aborts, which leaves a core to look at).
  if (type == QtFatalMsg && g_starting) Leave(StartFailure(message));
  // Qt says so, then calls exit(1), whose handlers would tear Qt down
  // while it is still on the stack.
  if (g_running && message.startsWith(QLatin1String("The X11 connection broke"))) {
    Leave(Said(N_("lost the connection to the display %1"), DisplayName()));
  }
  if (g_running && message.startsWith(QLatin1String("The Wayland connection broke"))) {
    Leave(Said(N_("lost the connection to the Wayland display %1"), WaylandName()));
  }
  if (g_starting) {
    g_held.push_back(qFormatLogMessage(type, context, message));
    return;
  }
  if (g_qtHandler) g_qtHandler(type, context, message);
}

// Anything else inside Qt that ends the process with exit() while the run is
// on: ended at once, before the handlers that would destroy what Qt uses.
void OnExit() {
  if (g_running) Leave(Said(N_("the window system ended the program")));
}

std::string DisplayFrom(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "-display") == 0 || std::strcmp(a, "--display") == 0) return argv[i + 1];
  }
  const char* env = std::getenv("DISPLAY");
  return env ? env : "";
}

}  // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  g_display = DisplayFrom(argc, argv);
  g_held.clear();
  g_starting = true;
  g_qtHandler = qInstallMessageHandler(OnMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  g_starting = false;
  std::vector<QString> held;
  held.swap(g_held);
  for (const QString& m : held) std::fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
  return app;
}

void WatchSession() {
  static bool registered = false;
  // Registered after Qt started, so that it runs before the handlers of
  // what was made before it.
  if (!registered) registered = std::atexit(OnExit) == 0;
  g_running = true;
}

void EndSession() {
  g_running = false;
}

}  // namespace pm::qt
