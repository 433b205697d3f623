// SPDX-License-Identifier: MIT
// The Qt driver in a language written from right to left, on Qt's
// offscreen platform: the menu bar runs from the right, a dialog's widgets
// stand where the core mirrored them (and are not mirrored again by Qt), a
// row's label stands right of its bar, and a bar's larger values lie to the
// left, for the pointer as for the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_widgets.h"
#include "tests/qt/qt_fixture.h"

namespace {

using pm::qt::QtDriver;

constexpr USHORT kMenuId = 1;
const MENUITEMDEF kFileRows[] = {{"E~xit\tF3", MIS_TEXT, 0, 4, nullptr, 0}};
const MENUITEMDEF kBarRows[] = {
    {"~File", MIS_SUBMENU | MIS_TEXT, 0, 2, kFileRows, std::size(kFileRows)},
    {"F5=~Animate", MIS_TEXT, 0, 5, nullptr, 0},
    {"F6=~Parms", MIS_TEXT, 0, 6, nullptr, 0},
};
const MENUDEF kMenus[] = {{kMenuId, kBarRows, std::size(kBarRows)}};

constexpr USHORT kDlgRow = 120;
constexpr USHORT kIdLabel = 301, kIdBar = 302, kIdValue = 303, kIdSync = 304;
const DLGITEMDEF kRowItems[] = {
    {WC_STATIC, "Span:", kIdLabel, 4, 40, 30, 8, WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER},
    {WC_SCROLLBAR, nullptr, kIdBar, 36, 40, 80, 9, WS_VISIBLE | WS_TABSTOP | SBS_HORZ},
    {WC_STATIC, "2.5000", kIdValue, 118, 40, 30, 8, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
    {WC_BUTTON, "Sync", kIdSync, 4, 20, 60, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "~OK", DID_OK, 10, 4, 30, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 100, 4, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};
const DLGTEMPLATEDEF kDialogs[] = {
    {kDlgRow, "Row", 20, 30, 160, 60, WS_VISIBLE | FS_SCREENALIGN | FS_DLGBORDER, FCF_TITLEBAR, kRowItems,
     std::size(kRowItems)},
};
const RESOURCETABLE kResources{kMenus, std::size(kMenus), nullptr, 0, kDialogs, std::size(kDialogs)};

std::vector<ULONG> g_scrolls;  // each WM_HSCROLL's second parameter

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    const HPS ps = WinBeginPaint(hwnd, 0, nullptr);
    GpiErase(ps);
    WinEndPaint(ps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT RowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSendMsg(WinWindowFromID(hwnd, kIdBar), SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
      return nullptr;
    case WM_HSCROLL:
      g_scrolls.push_back(LONGFROMMP(mp2));
      return nullptr;
    case WM_COMMAND:
      return nullptr;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at) {
  const bool move = type == QEvent::MouseMove;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress || move ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), move ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

void SendKey(QWidget* w, int key) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(w, &event);
  }
}

// Each test in English and in the two right-to-left languages.
class QtRtlTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { qt_test::EnsureApplication(); }

  void SetUp() override {
    ASSERT_TRUE(pm::core::SetLanguage(GetParam()));
    rtl_ = std::string(GetParam()) != "en";
    system_.Start(&kResources);
    driver_ = system_.driver;
    hab_ = system_.hab;
    WinRegisterClass(hab_, "RtlClient", ClientProc, CS_SIZEREDRAW, 0);
    g_scrolls.clear();
  }

  void TearDown() override {
    system_.End();
    pm::core::SetLanguage("en");
  }

  HWND LoadRow() {
    dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RowProc, 0, kDlgRow, nullptr);
    pm::core::FlushChanges();
    g_scrolls.clear();
    return dialog_;
  }
  QWidget* Item(USHORT id) const { return driver_->WidgetFor(WinWindowFromID(dialog_, id)); }

  qt_test::QtWindowSystem system_;
  QtDriver* driver_ = nullptr;
  HAB hab_ = 0;
  HWND dialog_ = NULLHANDLE;
  bool rtl_ = false;
};

INSTANTIATE_TEST_SUITE_P(Languages, QtRtlTest, ::testing::Values("en", "ar", "ar_XB"));

TEST_P(QtRtlTest, TheMenuBarRunsFromTheStartOfTheLanguagesLines) {
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_SHELLPOSITION;
  HWND client = NULLHANDLE;
  const HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "RtlClient", "Test", 0, 0, kMenuId, &client);
  pm::core::FlushChanges();
  QWidget* top = driver_->WidgetFor(frame);
  ASSERT_NE(top, nullptr);
  auto* bar = top->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  const QList<QAction*> items = bar->actions();
  ASSERT_EQ(items.size(), 3);
  const QRect file = bar->actionGeometry(items[0]), animate = bar->actionGeometry(items[1]),
              parms = bar->actionGeometry(items[2]);
  if (rtl_) {
    EXPECT_GT(file.left(), animate.right());
    EXPECT_GT(animate.left(), parms.right());
    EXPECT_GT(file.right(), bar->width() / 2);  // File stands at the right
  } else {
    EXPECT_LT(file.right(), animate.left());
    EXPECT_LT(animate.right(), parms.left());
  }
  // The drop-down reads the same way, its keys on the far side, and hangs
  // from its item's start: its right edge under the item's in a
  // right-to-left window.
  QMenu* drop = items[0]->menu();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->layoutDirection(), rtl_ ? Qt::RightToLeft : Qt::LeftToRight);
  SendMouse(bar, QEvent::MouseButtonPress, file.center());
  ASSERT_TRUE(drop->isVisible());
  const QRect item = QRect(bar->mapToGlobal(file.topLeft()), file.size());
  if (rtl_)
    EXPECT_EQ(drop->geometry().right(), item.right());
  else
    EXPECT_EQ(drop->geometry().left(), item.left());
  drop->hide();
  // The client is the core's to place: Qt does not mirror it.
  RECTL r;
  WinQueryWindowRect(client, &r);
  EXPECT_EQ(driver_->WidgetFor(client)->geometry().left(), 0);
  EXPECT_EQ(driver_->WidgetFor(client)->width(), r.xRight);
}

TEST_P(QtRtlTest, AnItemStandsWhereTheCoreMirroredIt) {
  LoadRow();
  QWidget* dlg = driver_->WidgetFor(dialog_);
  ASSERT_NE(dlg, nullptr);
  pm::WindowView view;
  ASSERT_TRUE(pm::core::QueryWindow(dialog_, &view));
  const int cy = view.rect.yTop - view.rect.yBottom;
  for (const HWND kid : pm::core::Children(dialog_)) {
    pm::WindowView k;
    ASSERT_TRUE(pm::core::QueryWindow(kid, &k));
    const QRect core(k.rect.xLeft, cy - k.rect.yTop, k.rect.xRight - k.rect.xLeft,
                     k.rect.yTop - k.rect.yBottom);
    EXPECT_EQ(driver_->WidgetFor(kid)->geometry(), core) << "item " << k.id;
  }
  const QRect label = Item(kIdLabel)->geometry(), bar = Item(kIdBar)->geometry(),
              value = Item(kIdValue)->geometry();
  const QRect ok = Item(DID_OK)->geometry(), cancel = Item(DID_CANCEL)->geometry();
  if (rtl_) {
    EXPECT_GT(label.left(), bar.right());
    EXPECT_GT(bar.left(), value.right());
    EXPECT_GT(ok.left(), cancel.right());
  } else {
    EXPECT_LT(label.right(), bar.left());
    EXPECT_LT(bar.right(), value.left());
    EXPECT_LT(ok.right(), cancel.left());
  }
}

// A text that starts its lines at the start stands at the right of a
// right-to-left dialog, digits too; one at the end at the left.
TEST_P(QtRtlTest, TextsAlignToTheSidesOfTheLanguagesLines) {
  LoadRow();
  auto* label = dynamic_cast<QLabel*>(Item(kIdLabel));
  auto* value = dynamic_cast<QLabel*>(Item(kIdValue));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(value, nullptr);
  const QWidget* dlg = driver_->WidgetFor(dialog_);
  const auto seen = [dlg](const QLabel* l) {
    return QStyle::visualAlignment(dlg->layoutDirection(), l->alignment()) &
           (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
  };
  EXPECT_EQ(seen(value), rtl_ ? Qt::AlignRight : Qt::AlignLeft);
  EXPECT_EQ(seen(label), rtl_ ? Qt::AlignLeft : Qt::AlignRight);
  // A check box shows its box at the start of its line.
  auto* sync = dynamic_cast<QCheckBox*>(Item(kIdSync));
  ASSERT_NE(sync, nullptr);
  QStyleOptionButton option;
  option.initFrom(sync);
  const QRect box = sync->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, sync);
  if (rtl_)
    EXPECT_GT(box.left(), sync->width() / 2);
  else
    EXPECT_LT(box.right(), sync->width() / 2);
}

// The bar's first value lies at the start of the line: a right-to-left
// bar's larger values lie to the left, its right arrow steps back, and
// Left steps on, as Qt's own sliders do.
TEST_P(QtRtlTest, ABarsLargerValuesLieTowardTheEndOfTheLanguagesLines) {
  LoadRow();
  auto* bar = dynamic_cast<QScrollBar*>(Item(kIdBar));
  ASSERT_NE(bar, nullptr);
  const int y = bar->height() / 2;
  const USHORT leftward = rtl_ ? SB_LINERIGHT : SB_LINELEFT, rightward = rtl_ ? SB_LINELEFT : SB_LINERIGHT;
  const struct {
    const char* what;
    QPoint at;
    USHORT command;
  } presses[] = {
      {"left arrow", {2, y}, leftward},
      {"right arrow", {bar->width() - 3, y}, rightward},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.what);
    g_scrolls.clear();
    SendMouse(bar, QEvent::MouseButtonPress, p.at);
    SendMouse(bar, QEvent::MouseButtonRelease, p.at);
    pm::core::PumpReady();
    ASSERT_FALSE(g_scrolls.empty());
    EXPECT_EQ(g_scrolls.front() >> 16, p.command);
  }
  // The thumb dragged past the bar's left end asks for the last value in a
  // right-to-left bar, the first in English.
  g_scrolls.clear();
  const QPoint middle(bar->width() / 2, y);
  SendMouse(bar, QEvent::MouseButtonPress, middle);
  SendMouse(bar, QEvent::MouseMove, {-40, y});
  SendMouse(bar, QEvent::MouseButtonRelease, {-40, y});
  pm::core::PumpReady();
  ASSERT_FALSE(g_scrolls.empty());
  EXPECT_EQ(g_scrolls.front(), (static_cast<ULONG>(SB_SLIDERTRACK) << 16) | (rtl_ ? 100u : 0u));
  // Keys: Left moves the thumb to the left.
  g_scrolls.clear();
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog_, kIdBar));
  SendKey(bar, Qt::Key_Left);
  pm::core::PumpReady();
  ASSERT_FALSE(g_scrolls.empty());
  EXPECT_EQ(g_scrolls.front() >> 16, leftward);
  // At the first value Qt draws the thumb at the start of the line.
  WinSendMsg(WinWindowFromID(dialog_, kIdBar), SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 100));
  pm::core::FlushChanges();
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  const QRect thumb =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  if (rtl_)
    EXPECT_GT(thumb.left(), bar->width() / 2);
  else
    EXPECT_LT(thumb.right(), bar->width() / 2);
}

}  // namespace
