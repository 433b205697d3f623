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
  std::unordered_map<HWND, QPointer<QWidget>> widgets;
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
    return it == widgets.end() ? nullptr : it->second.data();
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

  // Sizes a main window so that its client has the core's size.
  void SizeFrame(TopLevelWidget* top, const WindowView& frame) {
    core::Placement place, size;
    if (!core::QueryPlacement(frame.hwnd, &place)) return;
    size = place;
    const HWND ch = core::FrameClient(frame.hwnd);
    if (ch != NULLHANDLE) core::QueryPlacement(ch, &size);
    // The shell's first size is a logical one; the window reports its device
    // pixels to the core once it is shown.
    const bool shellSize = (frame.frameFlags & FCF_SHELLPOSITION) && !top->isVisible() && !top->shownOnce();
    const qreal scale = shellSize ? 1.0 : DeviceScale();
    const int cx = RoundLogical(size.cx, scale);
    const int cy = RoundLogical(size.cy, scale) + top->menuHeightFor(cx);
    if (frame.frameFlags & FCF_SIZEBORDER) {
      if (top->size() != QSize(cx, cy)) top->resize(cx, cy);
    } else {
      top->setFixedSize(cx, cy);
    }
    if (!(frame.frameFlags & FCF_SHELLPOSITION)) {
      const qreal s = DeviceScale();
      top->move(FloorLogical(place.x, s), FloorLogical(place.y, s));
    }
  }

  void PlaceTopLevel(QWidget* w, const WindowView& view) {
    if (auto* top = dynamic_cast<TopLevelWidget*>(w); top && top->isFrame()) {
      SizeFrame(top, view);
      return;
    }
    core::Placement p;
    if (!core::QueryPlacement(view.hwnd, &p)) return;
    const QRect g = CoveringLogicalRect(p.x, p.y, p.x + p.cx, p.y + p.cy, DeviceScale());
    QSize size = g.size();
    if (auto* top = dynamic_cast<TopLevelWidget*>(w))
      size.setWidth(std::max(size.width(), top->titleWidth()));
    w->setFixedSize(size);
    w->setGeometry(QRect(g.topLeft(), size));
  }

  // Places a child where the core has it; a frame's client sizes its frame.
  void PlaceChild(QWidget* w, const WindowView& view) {
    if (core::IsFrameClient(view.hwnd)) {
      WindowView parent;
      TopLevelWidget* top = FindTop(view.parent);
      if (top && core::QueryWindow(view.parent, &parent)) SizeFrame(top, parent);
      return;
    }
    core::Placement p;
    if (core::QueryPlacement(view.hwnd, &p))
      w->setGeometry(CoveringLogicalRect(p.x, p.y, p.x + p.cx, p.y + p.cy, DeviceScale()));
  }

  void Place(QWidget* w, const WindowView& view) {
    if (view.parent == HWND_DESKTOP)
      PlaceTopLevel(w, view);
    else
      PlaceChild(w, view);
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
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) return;  // the core put it there
    InputScope scope;
    core::InputFocus(hwnd);
  }

  void DeleteAllWidgets() {
    DeleteRetired();
    std::vector<QPointer<QWidget>> tops;
    for (const auto& [hwnd, w] : widgets)
      if (w && w->isWindow() && !w->parentWidget()) tops.push_back(w);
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

std::uint32_t QtDriver::DialogBackground() {
  return d_->DialogBackground();
}

void QtDriver::ScreenSize(LONG* cx, LONG* cy) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  const qreal scale = DeviceScale();
  if (cx) *cx = DevicePixels(size.width(), scale);
  if (cy) *cy = DevicePixels(size.height(), scale);
}

const char* QtDriver::ProgramTitle() {
  return d_->title.c_str();
}

void QtDriver::WindowCreated(HWND hwnd) {
  if (!d_->hub) return;
  WindowView view;
  if (!core::QueryWindow(hwnd, &view)) return;
  QWidget* w = nullptr;
  HWND frame = NULLHANDLE;
  if (view.parent == HWND_DESKTOP) {
    w = (view.kind == WindowKind::Frame || view.kind == WindowKind::Dialog)
            ? CreateTopLevelWidget(view, d_->OwnerWindow(view.owner))
            : CreateChildWidget(view, nullptr, NULLHANDLE);
  } else {
    QWidget* parent = d_->Find(view.parent);
    if (!parent) return;
    if (core::IsFrameClient(hwnd)) frame = view.parent;
    w = CreateChildWidget(view, parent, frame);
  }
  d_->widgets[hwnd] = w;
  if (auto* top = dynamic_cast<TopLevelWidget*>(w)) EnsureMenu(top, view);
  ApplyText(w, view);
  ApplyState(w, view);
  w->setEnabled(!(view.style & WS_DISABLED));
  if (frame != NULLHANDLE) {
    if (TopLevelWidget* top = d_->FindTop(frame)) top->setClient(w);
  }
  d_->Place(w, view);
  w->setVisible(view.visible);
}

void QtDriver::WindowDestroyed(HWND hwnd) {
  const auto it = d_->widgets.find(hwnd);
  if (it == d_->widgets.end()) return;
  const QPointer<QWidget> w = it->second;
  d_->widgets.erase(it);
  if (!w) return;  // went with its parent
  if (auto* top = dynamic_cast<TopLevelWidget*>(w->parentWidget()); top && top->client() == w)
    top->setClient(nullptr);
  d_->Retire(w);
}

void QtDriver::WindowShown(HWND hwnd, bool visible) {
  QWidget* w = d_->Find(hwnd);
  if (!w) return;
  w->setVisible(visible);
  // A dialog gets its focus before it is shown; the keys must reach it as
  // soon as it is on the screen, with or without a window manager's help.
  if (visible && w->isWindow()) {
    if (QWidget* f = d_->Find(WinQueryFocus(HWND_DESKTOP)); f && f->window() == w) d_->toActivate = w;
  }
}

void QtDriver::WindowTextChanged(HWND hwnd) {
  QWidget* w = d_->Find(hwnd);
  WindowView view;
  if (!w || !core::QueryWindow(hwnd, &view)) return;
  ApplyText(w, view);
}

void QtDriver::WindowGeometryChanged(HWND hwnd) {
  QWidget* w = d_->Find(hwnd);
  WindowView view;
  if (!w || !core::QueryWindow(hwnd, &view)) return;
  if (auto* top = dynamic_cast<TopLevelWidget*>(w)) EnsureMenu(top, view);
  d_->Place(w, view);
}

void QtDriver::WindowPlaced(HWND hwnd) {
  QWidget* w = d_->Find(hwnd);
  WindowView view;
  // A frame's client fills its frame, which Qt lays out as the frame is
  // sized; placing it again would size the frame in the middle of that.
  if (!w || core::IsFrameClient(hwnd) || !core::QueryWindow(hwnd, &view)) return;
  d_->Place(w, view);
}

void QtDriver::ControlStateChanged(HWND hwnd) {
  QWidget* w = d_->Find(hwnd);
  WindowView view;
  if (w && core::QueryWindow(hwnd, &view)) ApplyState(w, view);
}

void QtDriver::SurfacePainted(HWND hwnd, const RECTL& rect) {
  if (auto* w = dynamic_cast<PaintedWidget*>(d_->Find(hwnd))) w->surfaceChanged(rect);
}

void QtDriver::FocusChanged(HWND hwnd) {
  QWidget* w = d_->Find(hwnd);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  QWidget* window = w->window();
  if (window->isVisible() && !window->isActiveWindow()) d_->toActivate = window;
}

void QtDriver::ModalStateChanged(HWND dialog, bool modal) {
  QWidget* w = d_->Find(dialog);
  if (!w || !w->isWindow()) return;
  const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (w->windowModality() == wanted) return;
  // Qt takes a new modality only while the window is hidden.
  const bool shown = w->isVisible();
  if (shown) w->hide();
  w->setWindowModality(wanted);
  if (shown) w->show();
}

void QtDriver::AccessibleTextsChanged(const std::vector<core::AccessibleText>& texts) {
  // Told once per wait, and the core has paced the values already: given to
  // Qt at once, so that a reader hears them.
  if (d_->hub) UpdateAccessibleTexts(texts, [this](HWND h) { return d_->Find(h); });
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
  return d_->Find(hwnd);
}

}  // namespace pm::qt
