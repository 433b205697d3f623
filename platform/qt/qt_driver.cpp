// SPDX-License-Identifier: MIT
#include "platform/qt/qt_driver.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/core.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_mirror.h"
#include "platform/qt/qt_session.h"
#include "platform/qt/qt_widgets.h"

namespace pm::qt {

namespace {

// Receives the application's focus changes and its Tab keys, and wakes the
// wait when the core's next timer falls due.
class Hub : public QObject {
 public:
  void wakeIn(std::uint64_t ms) {
    stopWake();
    wake_ = startTimer(static_cast<int>(std::min<std::uint64_t>(ms, 0x7FFFFFFF)), Qt::PreciseTimer);
  }

  void stopWake() {
    if (wake_ != 0) killTimer(wake_);
    wake_ = 0;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    return TopLevelWidget::takeTabKey(watched, event);
  }

 protected:
  // The event itself is the wake: the core looks at its timers when the
  // wait returns.
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() == wake_) stopWake();
  }

 private:
  int wake_ = 0;
};

}  // namespace

struct QtDriver::Impl {
  std::string title;
  std::unique_ptr<QApplication> ownApp;
  std::unique_ptr<Hub> hub;
  // The widget of each window, with what the batch that made it said.
  struct Mirror {
    QPointer<QWidget> widget;
    WindowKind kind = WindowKind::Painted;
    bool client = false;
    FrameParts frame;
    HWND parent = NULLHANDLE;
  };
  std::unordered_map<HWND, Mirror> widgets;
  // Widgets whose window went while a Qt handler of theirs may still run.
  std::vector<QPointer<QWidget>> retired;
  // The window to activate when the event loop next runs. Qt tells every
  // top-level window of each activation, so keys that open a thousand
  // dialogs at once activate only the last, not each in turn.
  QPointer<QWidget> toActivate;

  void ActivatePending() {
    const QPointer<QWidget> w = toActivate;
    toActivate = nullptr;
    if (w && w->isVisible() && !w->isActiveWindow()) w->activateWindow();
  }

  QWidget* Find(HWND hwnd) const {
    const auto it = widgets.find(hwnd);
    return it == widgets.end() ? nullptr : it->second.widget.data();
  }

  TopLevelWidget* FindTop(HWND hwnd) const { return dynamic_cast<TopLevelWidget*>(Find(hwnd)); }

  // The window a new top-level window is transient for: its owner's.
  QWidget* OwnerWindow(HWND owner) const {
    QWidget* o = Find(owner);
    return o ? o->window() : nullptr;
  }

  std::uint32_t DialogBackground() const {
    return QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFFu;
  }

  // Sizes a main window so that its client has the core's size, and puts
  // it where the core has it unless the shell places it (but where the core
  // arranged it to share the screen).
  void SizeFrame(TopLevelWidget* top, const Mirror& m, const Place& place, bool arranged) {
    const qreal scale = DeviceScale();
    const int cx = RoundLogical(place.cx, scale);
    const int cy = RoundLogical(place.cy, scale) + top->menuHeightFor(cx);
    if (m.frame.sizeBorder) {
      if (top->size() != QSize(cx, cy)) top->resize(cx, cy);
    } else {
      top->setFixedSize(cx, cy);
    }
    if (!m.frame.shellSized || arranged)
      top->move(FloorLogical(place.x, scale), FloorLogical(place.y, scale));
  }

  void PlaceWindow(const Mirror& m, const Place& p, double textScale, bool arranged) {
    QWidget* w = m.widget.data();
    if (auto* painted = dynamic_cast<PaintedWidget*>(w)) painted->setCoreSize(p.cx, p.cy);
    // A frame's client fills its frame, which Qt lays out as the frame is
    // sized.
    if (m.client) return;
    if (auto* top = dynamic_cast<TopLevelWidget*>(w); top && top->isFrame()) {
      SizeFrame(top, m, p, arranged);
      return;
    }
    const QRect g = CoveringLogicalRect(p.x, p.y, p.x + p.cx, p.y + p.cy, DeviceScale());
    if (auto* top = dynamic_cast<TopLevelWidget*>(w)) {
      top->setTextScale(textScale);
      QSize size = g.size();
      size.setWidth(std::max(size.width(), top->titleWidth()));
      w->setFixedSize(size);
      w->setGeometry(QRect(g.topLeft(), size));
      return;
    }
    w->setGeometry(g);
  }

  void Create(const WindowChange& c) {
    QWidget* w = nullptr;
    HWND frame = NULLHANDLE;
    if (c.topLevel) {
      w = (c.kind == WindowKind::Frame || c.kind == WindowKind::Dialog)
              ? CreateTopLevelWidget(c, OwnerWindow(c.owner))
              : CreateChildWidget(c, nullptr, NULLHANDLE);
    } else {
      QWidget* parent = Find(c.parent);
      if (!parent) return;
      if (c.client) frame = c.parent;
      w = CreateChildWidget(c, parent, frame);
    }
    w->setVisible(false);
    widgets[c.hwnd] = Mirror{w, c.kind, c.client, c.frame, c.parent};
    if (auto* top = dynamic_cast<TopLevelWidget*>(w)) AddMenuBar(top, c.hwnd, c.menu);
    if (frame != NULLHANDLE)
      if (TopLevelWidget* top = FindTop(frame)) top->setClient(w);
  }

  // Everything of a window's change but its showing, which comes after the
  // modality.
  void Update(const WindowChange& c) {
    if (c.created) Create(c);
    const auto it = widgets.find(c.hwnd);
    if (it == widgets.end() || !it->second.widget) return;
    const Mirror& m = it->second;
    QWidget* w = m.widget.data();
    if (c.textChanged) ApplyText(w, m.kind, c.text);
    if (c.stateChanged) ApplyState(w, c.state);
    if (c.enabledChanged) w->setEnabled(!c.disabled);
    if (c.placeChanged) PlaceWindow(m, c.place, c.textScale, c.arranged);
    if (c.painted)
      if (auto* painted = dynamic_cast<PaintedWidget*>(w)) painted->surfaceChanged(c.surface, c.dirty);
  }

  void Destroy(HWND hwnd) {
    const auto it = widgets.find(hwnd);
    if (it == widgets.end()) return;
    const QPointer<QWidget> w = it->second.widget;
    widgets.erase(it);
    if (!w) return;  // went with its parent
    if (auto* top = dynamic_cast<TopLevelWidget*>(w->parentWidget()); top && top->client() == w)
      top->setClient(nullptr);
    Retire(w);
  }

  void SetModal(const ModalChange& m) {
    QWidget* w = Find(m.dialog);
    if (!w || !w->isWindow()) return;
    const Qt::WindowModality wanted = m.modal ? Qt::ApplicationModal : Qt::NonModal;
    if (w->windowModality() == wanted) return;
    // Qt takes a new modality only while the window is hidden.
    const bool shown = w->isVisible();
    if (shown) w->hide();
    w->setWindowModality(wanted);
    if (shown) w->show();
  }

  void Retire(QWidget* w) {
    w->setProperty(kHwndProperty, QVariant());
    if (InputScope::Depth() > 0) {
      w->hide();
      retired.emplace_back(w);
    } else {
      delete w;
    }
  }

  void DeleteRetired() {
    std::vector<QPointer<QWidget>> list;
    list.swap(retired);
    for (const QPointer<QWidget>& w : list) delete w.data();
  }

  void OnFocusChanged(QWidget* now) {
    if (!now || now->window()->windowType() == Qt::Popup) return;
    const HWND hwnd = HwndOf(now);
    if (hwnd == NULLHANDLE || Find(hwnd) == nullptr) return;
    InputScope scope;
    core::InputFocus(hwnd);
  }

  void DeleteAllWidgets() {
    DeleteRetired();
    std::vector<QPointer<QWidget>> tops;
    for (const auto& [hwnd, m] : widgets)
      if (m.widget && m.widget->isWindow() && !m.widget->parentWidget()) tops.push_back(m.widget);
    widgets.clear();
    for (const QPointer<QWidget>& w : tops) delete w.data();
  }
};

QtDriver::QtDriver(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
  std::string name = (argc > 0 && argv && argv[0]) ? argv[0] : "";
  if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  d_->title = name;
  if (!QCoreApplication::instance()) {
    d_->ownApp = StartApplication(argc, argv);
    WatchSession();
  }
  // The program ends when it says so, not when its last window closes.
  QApplication::setQuitOnLastWindowClosed(false);
  d_->hub = std::make_unique<Hub>();
  InstallAccessibleFactory();
  Impl* d = d_.get();
  qApp->installEventFilter(d_->hub.get());
  QObject::connect(qApp, &QApplication::focusChanged, d_->hub.get(),
                   [d](QWidget*, QWidget* now) { d->OnFocusChanged(now); });
}

QtDriver::~QtDriver() {
  if (!QCoreApplication::instance()) {
    // Qt is gone already: its objects went with it or cannot be touched.
    (void)d_->hub.release();
    d_->widgets.clear();
    d_->retired.clear();
    return;
  }
  Shutdown();
}

FontMetrics QtDriver::DialogFont() {
  // In device pixels, so that dialog units keep the layout at any scale.
  const QFontMetrics fm(QApplication::font());
  const qreal scale = DeviceScale();
  return FontMetrics{DevicePixels(fm.averageCharWidth(), scale), DevicePixels(fm.height(), scale)};
}

LONG QtDriver::TextWidth(const std::string& text) {
  // The application's font, which every widget of a dialog draws in, in
  // whole pixels as Qt sizes a widget for its text (and as DialogFont has
  // the average character).
  const QFontMetrics fm(QApplication::font());
  return DevicePixels(fm.horizontalAdvance(QString::fromStdString(text)), DeviceScale());
}

std::uint32_t QtDriver::DialogBackground() {
  return d_->DialogBackground();
}

ScreenInfo QtDriver::Screen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return ScreenInfo{};
  const qreal scale = DeviceScale();
  return ScreenInfo{DevicePixels(screen->size().width(), scale), DevicePixels(screen->size().height(), scale),
                    scale, false};
}

const char* QtDriver::ProgramTitle() {
  return d_->title.c_str();
}

void QtDriver::Apply(const Changes& changes) {
  if (!d_->hub) return;
  for (const ModalChange& m : changes.modalEnded) d_->SetModal(m);
  for (const HWND h : changes.destroyed) d_->Destroy(h);
  for (const WindowChange& c : changes.windows) d_->Update(c);
  for (const ModalChange& m : changes.modal) d_->SetModal(m);
  for (const WindowChange& c : changes.windows)
    if (c.shownChanged)
      if (QWidget* w = d_->Find(c.hwnd)) w->setVisible(c.visible);
  if (changes.focusChanged)
    if (QWidget* w = d_->Find(changes.focus)) w->setFocus(Qt::OtherFocusReason);
  // The keys must reach the window as soon as it is on the screen, with or
  // without a window manager's help.
  if (QWidget* w = d_->Find(changes.activate)) d_->toActivate = w->window();
  // The core has paced the values already: given to Qt at once, so that a
  // reader hears them.
  if (!changes.texts.empty()) UpdateAccessibleTexts(changes.texts, [this](HWND h) { return d_->Find(h); });
}

std::uint64_t QtDriver::Now() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void QtDriver::WaitForEvents(std::uint64_t until) {
  if (!d_->hub) return;
  if (InputScope::Depth() == 0) {
    // No Qt handler is running now, so nothing deleted here is in use.
    d_->DeleteRetired();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  d_->ActivatePending();
  if (until != kNoDeadline) {
    const std::uint64_t now = Now();
    if (until <= now) return;
    d_->hub->wakeIn(until - now);
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  d_->hub->stopWake();
}

void QtDriver::Shutdown() {
  if (!d_->hub) return;
  d_->DeleteAllWidgets();
  d_->hub->stopWake();
  if (d_->ownApp) {
    EndSession();
    d_->hub.reset();
    d_->ownApp.reset();
  }
}

QWidget* QtDriver::WidgetFor(HWND hwnd) const {
  // As the core has the window now, not as the last wait left it.
  core::FlushChanges();
  return d_->Find(hwnd);
}

}  // namespace pm::qt
