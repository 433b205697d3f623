// SPDX-License-Identifier: MIT
#include "platform/qt/qt_widgets.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/core.h"

#include <qdrawutil.h>

namespace pm::qt {

namespace {

int g_inputDepth = 0;

QString FromCp437(std::string_view text) {
  return QString::fromStdString(core::Cp437ToUtf8(text));
}

USHORT VirtualKeyOf(int key) {
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<USHORT>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACKSPACE;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Backtab:
      return VK_BACKTAB;
    case Qt::Key_Return:
      return VK_NEWLINE;
    case Qt::Key_Enter:
      return VK_ENTER;  // the keypad's
    case Qt::Key_Escape:
      return VK_ESC;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PAGEUP;
    case Qt::Key_PageDown:
      return VK_PAGEDOWN;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      return 0;
  }
}

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

HWND HwndOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kHwndProperty);
    if (v.isValid()) return static_cast<HWND>(v.toUInt());
  }
  return NULLHANDLE;
}

InputScope::InputScope() {
  ++g_inputDepth;
}
InputScope::~InputScope() {
  --g_inputDepth;
}
int InputScope::Depth() {
  return g_inputDepth;
}

QString PlainText(std::string_view cp437) {
  return FromCp437(cp437);
}

QString MnemonicText(std::string_view cp437) {
  QString s = FromCp437(cp437);
  s.replace(QLatin1Char('&'), QLatin1String("&&"));
  s.replace(QLatin1Char('~'), QLatin1Char('&'));
  return s;
}

QString MenuItemText(std::string_view cp437) {
  const std::size_t tab = cp437.find('\t');
  if (tab == std::string_view::npos) return MnemonicText(cp437);
  return MnemonicText(cp437.substr(0, tab)) + QLatin1Char('\t') + FromCp437(cp437.substr(tab + 1));
}

bool TranslateKey(const QKeyEvent& event, bool released, USHORT* vk, USHORT* ch, USHORT* kcFlags) {
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  *vk = VirtualKeyOf(key);
  *ch = 0;
  const QString text = event.text();
  if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F) {
    *ch = text[0].unicode();
  } else if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
    // Qt gives control characters as text; the message API gives the letter.
    const char base = (mods & Qt::ShiftModifier) ? 'A' : 'a';
    *ch = static_cast<USHORT>(base + (key - Qt::Key_A));
  }
  if (*vk == 0 && *ch == 0) return false;
  USHORT fs = 0;
  if (*vk) fs |= KC_VIRTUALKEY;
  if (*ch) fs |= KC_CHAR;
  if (mods & Qt::ShiftModifier) fs |= KC_SHIFT;
  if (mods & Qt::ControlModifier) fs |= KC_CTRL;
  if (mods & Qt::AltModifier) fs |= KC_ALT;
  if (released) fs |= KC_KEYUP;
  *kcFlags = fs;
  return true;
}

qreal DeviceScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal scale = screen ? screen->devicePixelRatio() : 1.0;
  return scale > 0 ? scale : 1.0;
}

int FloorLogical(LONG device, qreal scale) {
  return static_cast<int>(std::floor(static_cast<qreal>(device) / scale + 1e-9));
}

int CeilLogical(LONG device, qreal scale) {
  return static_cast<int>(std::ceil(static_cast<qreal>(device) / scale - 1e-9));
}

LONG DevicePixels(int logical, qreal scale) {
  return static_cast<LONG>(std::lround(logical * scale));
}

int RoundLogical(LONG device, qreal scale) {
  return static_cast<int>(std::lround(static_cast<qreal>(device) / scale));
}

QRect CoveringLogicalRect(LONG left, LONG top, LONG right, LONG bottom, qreal scale) {
  const int x0 = FloorLogical(left, scale), y0 = FloorLogical(top, scale);
  return QRect(x0, y0, std::max(CeilLogical(right, scale) - x0, 0),
               std::max(CeilLogical(bottom, scale) - y0, 0));
}

// ------------------------------------------------------------ top level

TopLevelWidget::TopLevelWidget(HWND hwnd, bool isFrame, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd), isFrame_(isFrame) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
}

void TopLevelWidget::setMenuBar(QMenuBar* bar) {
  menuBar_ = bar;
  layoutFrame();
}

void TopLevelWidget::setClient(QWidget* client) {
  client_ = client;
  layoutFrame();
}

int TopLevelWidget::menuHeightFor(int width) const {
  if (!menuBar_) return 0;
  const int h = menuBar_->heightForWidth(width);
  return h >= 0 ? h : menuBar_->sizeHint().height();
}

void TopLevelWidget::setDrawnBorder(bool on) {
  drawnBorder_ = on;
  update();
}

void TopLevelWidget::layoutFrame() {
  if (!isFrame_) return;
  const int mh = menuHeightFor(width());
  if (menuBar_) menuBar_->setGeometry(0, 0, width(), mh);
  if (client_) client_->setGeometry(0, mh, width(), std::max(height() - mh, 0));
}

void TopLevelWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutFrame();
}

void TopLevelWidget::closeEvent(QCloseEvent* event) {
  // The program decides whether the window goes; the core tells us.
  event->ignore();
  InputScope scope;
  core::InputCloseRequest(hwnd_);
}

void TopLevelWidget::reportKey(QKeyEvent* event, bool released) {
  if (released && event->isAutoRepeat()) {
    event->accept();  // a held key is one press and one release
    return;
  }
  USHORT vk = 0, ch = 0, fs = 0;
  if (!TranslateKey(*event, released, &vk, &ch, &fs)) {
    event->ignore();
    return;
  }
  event->accept();
  InputScope scope;
  core::InputKey(hwnd_, vk, ch, fs);
}

void TopLevelWidget::keyPressEvent(QKeyEvent* event) {
  reportKey(event, false);
}
void TopLevelWidget::keyReleaseEvent(QKeyEvent* event) {
  reportKey(event, true);
}

void TopLevelWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt places the window (by -geometry) only after this event, so the
  // check waits for the event loop.
  if (isFrame_ && !shownOnce_) {
    const auto keep = [this] { keepOnAScreen(); };
    QMetaObject::invokeMethod(this, keep, Qt::QueuedConnection);
  }
  // A decoration's margins are known once its window exists.
  if (!isFrame_) {
    const auto fit = [this] { fitTitle(); };
    QMetaObject::invokeMethod(this, fit, Qt::QueuedConnection);
  }
  shownOnce_ = true;
}

int TopLevelWidget::titleWidth() const {
  if (isFrame_ || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return 0;
  const QWindow* window = windowHandle();
  const QMargins m = window ? window->frameMargins() : QMargins();
  if (m.top() <= 0) return 0;  // no decoration of the program's own
  // Qt's decoration draws the title in a 14-pixel font and cuts it at its
  // three buttons on the right, each about as wide as the title bar is high.
  // It centres the title by its width in the application's font at its own
  // size, which differs between Qt releases (Qt 6.8's is smaller than Qt
  // 6.4's), so the drawn title stands off the frame's centre by half the
  // difference. The frame needs the title's width, that offset twice, and
  // the buttons' width on both sides.
  const QString title = windowTitle();
  QFont font = QGuiApplication::font();
  const int centredBy = QFontMetrics(font).horizontalAdvance(title);
  font.setPixelSize(14);
  const int text = QFontMetrics(font).horizontalAdvance(title);
  return text + std::abs(text - centredBy) + 2 * 3 * m.top() - m.left() - m.right();
}

void TopLevelWidget::fitTitle() {
  // Wider only: the items keep the places the template gives them, from the
  // top left.
  const int need = titleWidth();
  if (need > width()) setFixedWidth(need);
}

void TopLevelWidget::keepOnAScreen() {
  // A place given on the command line (-geometry) may lie off every screen;
  // the window comes back onto the primary one rather than open unseen.
  const QRect frame = frameGeometry();
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (const QScreen* screen : screens)
    if (screen->geometry().intersects(frame)) return;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  const QRect room = primary->availableGeometry();
  move(room.left() + std::max((room.width() - frame.width()) / 2, 0),
       room.top() + std::max((room.height() - frame.height()) / 2, 0));
}

void TopLevelWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!drawnBorder_) return;
  QPainter p(this);
  qDrawWinPanel(&p, rect(), palette(), false);
}

// ------------------------------------------------------------ painted

PaintedWidget::PaintedWidget(HWND hwnd, HWND frame, std::uint32_t background, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), frame_(frame), background_(QColor::fromRgb(background)) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  // Every pixel comes from the surface or the background fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

LONG PaintedWidget::deviceWidth() const {
  return DevicePixels(width(), DeviceScale());
}

LONG PaintedWidget::deviceHeight() const {
  return DevicePixels(height(), DeviceScale());
}

QRectF PaintedWidget::placement(LONG cx, LONG cy) const {
  const qreal scale = DeviceScale();
  const qreal w = static_cast<qreal>(cx) / scale, h = static_cast<qreal>(cy) / scale;
  return QRectF(0, height() - h, w, h);
}

void PaintedWidget::surfaceChanged(const RECTL& rect) {
  WindowView view;
  if (!core::QueryWindow(hwnd_, &view) || !view.surface) {
    update();
    return;
  }
  // Surface rows count down from its top row, which lies `placed.top()` down.
  const qreal scale = DeviceScale();
  const QRectF placed = placement(view.surface->cx, view.surface->cy);
  const qreal top = static_cast<qreal>(view.surface->cy - rect.yTop) / scale;
  const QRectF changed(placed.left() + static_cast<qreal>(rect.xLeft) / scale, placed.top() + top,
                       static_cast<qreal>(rect.xRight - rect.xLeft) / scale,
                       static_cast<qreal>(rect.yTop - rect.yBottom) / scale);
  update(changed.toAlignedRect());
}

void PaintedWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect area = event->rect();
  QRegion rest(area);
  WindowView view;
  const Surface* s = core::QueryWindow(hwnd_, &view) ? view.surface : nullptr;
  std::size_t need = 0;
  if (s)
    need = static_cast<std::size_t>(std::max<LONG>(s->cx, 0)) *
           static_cast<std::size_t>(std::max<LONG>(s->cy, 0));
  if (s && s->cx > 0 && s->cy > 0 && s->pixels.size() >= need) {
    // The words are 0xFFRRGGBB, RGB32's own form (opaque also where the
    // compositor reads the top byte as alpha). The surface holds device
    // pixels and is drawn one to one onto the screen's.
    const QImage image(reinterpret_cast<const uchar*>(s->pixels.data()), static_cast<int>(s->cx),
                       static_cast<int>(s->cy), static_cast<qsizetype>(s->cx) * 4, QImage::Format_RGB32);
    const QRectF placed = placement(s->cx, s->cy);
    // Only whole logical pixels inside the surface are left out of the fill.
    const QRect inner(static_cast<int>(std::ceil(placed.left())), static_cast<int>(std::ceil(placed.top())),
                      static_cast<int>(std::floor(placed.right()) - std::ceil(placed.left())),
                      static_cast<int>(std::floor(placed.bottom()) - std::ceil(placed.top())));
    rest -= QRegion(inner);
    for (const QRect& r : rest) p.fillRect(r, background_);
    p.setClipRect(area);
    p.drawImage(placed, image, QRectF(image.rect()));
    return;
  }
  for (const QRect& r : rest) p.fillRect(r, background_);
}

void PaintedWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (frame_ == NULLHANDLE) return;
  // Only a size the core does not have yet is news: our own sizing of the
  // window to the core's client comes back here too.
  WindowView view;
  if (!core::QueryWindow(hwnd_, &view)) return;
  const LONG cx = deviceWidth(), cy = deviceHeight();
  if (view.rect.xRight - view.rect.xLeft == cx && view.rect.yTop - view.rect.yBottom == cy) return;
  InputScope scope;
  core::InputResized(frame_, cx, cy);
}

// ------------------------------------------------------------ buttons

PushButtonWidget::PushButtonWidget(HWND hwnd, QWidget* parent) : QPushButton(parent) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [hwnd] {
    InputScope scope;
    core::InputButtonClicked(hwnd);
  });
}

void PushButtonWidget::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event->key())) {
    event->ignore();
    return;
  }
  QPushButton::keyPressEvent(event);
}

CheckBoxWidget::CheckBoxWidget(HWND hwnd, QWidget* parent) : QCheckBox(parent) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  connect(this, &QCheckBox::clicked, this, [hwnd] {
    InputScope scope;
    core::InputButtonClicked(hwnd);
  });
}

void CheckBoxWidget::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event->key())) {
    event->ignore();
    return;
  }
  QCheckBox::keyPressEvent(event);
}

// ------------------------------------------------------------ scroll bar

ScrollBarWidget::ScrollBarWidget(HWND hwnd, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), hwnd_(hwnd) {
  setProperty(kHwndProperty, QVariant::fromValue(static_cast<uint>(hwnd)));
  // Its "Scroll here" entries would move the bar behind the core's back.
  setContextMenuPolicy(Qt::NoContextMenu);
  setSingleStep(1);
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { onAction(action); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { onSliderReleased(); });
  connect(this, &QAbstractSlider::valueChanged, this, [this](int value) { onValueChanged(value); });
}

void ScrollBarWidget::setFromCore(SHORT pos, SHORT first, SHORT last) {
  const QSignalBlocker block(this);
  setRange(first, last);
  // The thumb keeps a fixed share of the groove, about a tenth.
  setPageStep(std::max((static_cast<int>(last) - static_cast<int>(first)) / 10, 1));
  setValue(pos);
}

SHORT ScrollBarWidget::corePos() const {
  WindowView view;
  if (!core::QueryWindow(hwnd_, &view)) return static_cast<SHORT>(value());
  return view.scrollPos;
}

void ScrollBarWidget::report(USHORT command, SHORT pos) {
  InputScope scope;
  core::InputScroll(hwnd_, command, pos);
}

void ScrollBarWidget::onAction(int action) {
  const int wanted = sliderPosition();
  WindowView view;
  const bool known = core::QueryWindow(hwnd_, &view);
  const SHORT current = known ? view.scrollPos : static_cast<SHORT>(value());
  SHORT pos = current;
  USHORT command = 0;
  bool endsAtOnce = false;
  switch (action) {
    case SliderSingleStepAdd:
      command = SB_LINERIGHT;
      break;
    case SliderSingleStepSub:
      command = SB_LINELEFT;
      break;
    case SliderPageStepAdd:
      command = SB_PAGERIGHT;
      break;
    case SliderPageStepSub:
      command = SB_PAGELEFT;
      break;
    case SliderToMinimum:
      command = SB_SLIDERPOSITION;
      pos = known ? view.scrollFirst : static_cast<SHORT>(minimum());
      break;
    case SliderToMaximum:
      command = SB_SLIDERPOSITION;
      pos = known ? view.scrollLast : static_cast<SHORT>(maximum());
      break;
    case SliderMove:
      if (isSliderDown() || inMousePress_) {
        // Dragging, or a click that jumps the thumb to the pointer.
        dragging_ = true;
        dragPos_ = static_cast<SHORT>(wanted);
        command = SB_SLIDERTRACK;
        pos = dragPos_;
      } else if (inWheel_) {
        command = SB_SLIDERPOSITION;
        pos = static_cast<SHORT>(wanted);
        endsAtOnce = true;
      }
      break;
    default:
      break;
  }
  // The bar stays where the core has it; its owner moves it if it likes.
  setSliderPosition(current);
  if (command == 0) return;
  // An arrow or page area held with the mouse ends when the button comes up.
  if (command != SB_SLIDERTRACK && !endsAtOnce) mouseActionPending_ = true;
  report(command, pos);
  if (endsAtOnce) report(SB_ENDSCROLL, pos);
}

void ScrollBarWidget::onSliderReleased() {
  if (!dragging_) return;
  dragging_ = false;
  const SHORT pos = dragPos_;
  report(SB_SLIDERPOSITION, pos);
  report(SB_ENDSCROLL, pos);
}

void ScrollBarWidget::onValueChanged(int value) {
  // The user's own actions never change the value (each one puts the slider
  // back) and the core's settings come with the signals blocked: a new value
  // was set from outside, by an assistive tool. It is a choice of position
  // like any other, and the core moves the bar if the owner takes it.
  const SHORT pos = static_cast<SHORT>(value);
  {
    const QSignalBlocker block(this);
    setValue(corePos());
  }
  report(SB_SLIDERPOSITION, pos);
  report(SB_ENDSCROLL, pos);
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event) {
  inMousePress_ = true;
  QScrollBar::mousePressEvent(event);
  inMousePress_ = false;
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDragging = dragging_;
  QScrollBar::mouseReleaseEvent(event);
  // A click that jumped the thumb ends like a drag even without a move.
  if (wasDragging && dragging_) onSliderReleased();
  if (mouseActionPending_) {
    mouseActionPending_ = false;
    report(SB_ENDSCROLL, corePos());
  }
}

void ScrollBarWidget::keyPressEvent(QKeyEvent* event) {
  // Keys are the core's: it scrolls the bar that has its focus, and ends the
  // scroll when the key comes up.
  event->ignore();
}

void ScrollBarWidget::keyReleaseEvent(QKeyEvent* event) {
  event->ignore();
}

void ScrollBarWidget::focusInEvent(QFocusEvent* event) {
  QScrollBar::focusInEvent(event);
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
    InputScope scope;
    core::InputFocusByKey(hwnd_);
  }
}

void ScrollBarWidget::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  WindowView view;
  if (!core::QueryWindow(hwnd_, &view) || !view.showsFocus) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect thumb =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  const std::vector<POINTL> dots = core::FocusMarkPixels(thumb.width(), thumb.height());
  if (dots.empty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (const POINTL& p : dots)
    painter.drawPoint(thumb.left() + static_cast<int>(p.x), thumb.top() + static_cast<int>(p.y));
}

void ScrollBarWidget::wheelEvent(QWheelEvent* event) {
  inWheel_ = true;
  QScrollBar::wheelEvent(event);
  inWheel_ = false;
}

}  // namespace pm::qt
