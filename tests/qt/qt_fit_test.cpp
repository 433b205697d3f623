// SPDX-License-Identifier: MIT
// The program's dialogs and menu as Qt shows them, in every language the
// program carries: each text fits the part of its widget that Qt's style
// draws it in (a label's contents, a button's, a check box's beside its
// indicator, a group box's title), no two controls overlap but a group box
// round its own, and the menu bar shows every item; English keeps its
// templates to the pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/catalogue.h"
#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_driver.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "tests/qt/qt_fixture.h"

namespace {

using pm::qt::QtDriver;

MRESULT PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A mnemonic's "&" as Qt hides it; "&&" shows one.
QString Shown(QString text) {
  text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

class QtFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qt_test::EnsureApplication(); }

  void SetUp() override {
    system_.Start(&ProgramResources());
    driver_ = system_.driver;
    hab_ = system_.hab;
    // The animation's picture, as a plain painted window: only its place
    // counts here.
    WinRegisterClass(hab_, "DorvanAnim", PlainProc, 0, 0);
    WinRegisterClass(hab_, "FitClient", PlainProc, 0, 0);
  }

  void TearDown() override {
    pm::core::SetLanguage("en");
    system_.End();
  }

  std::vector<HWND> OpenAll() {
    std::vector<HWND> out;
    for (const ULONG id : {IDD_PARMS, IDD_ANIMATE, IDD_ABOUT})
      out.push_back(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, id, nullptr));
    return out;
  }

  // Where a widget's text does not fit the part Qt draws it in: "" when it
  // does.
  static std::string Cut(QWidget* w) {
    int room = 0, need = 0;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      room = label->contentsRect().width();
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      QStyleOptionButton o;
      o.initFrom(check);
      text = Shown(check->text());
      // From where the style starts the text to the box's edge: Fusion's
      // contents rectangle stops a pixel short of it (it counts its
      // indicator's right edge in), which English's "Sync X & Y" reaches
      // with its last column (two faint pixels of the Y) at the template's
      // own 56 units.
      room = check->width() - check->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, check).left();
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QStyleOptionButton o;
      o.initFrom(button);
      text = Shown(button->text());
      room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &o, button).width();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      QStyleOptionGroupBox o;
      o.initFrom(group);
      o.text = group->title();
      o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      o.textAlignment = group->alignment();
      const QRect title =
          group->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, group);
      text = Shown(group->title());
      // The title's own rectangle may not reach past the box's frame.
      room = group->width() - title.left();
    } else {
      return "";
    }
    need = w->fontMetrics().horizontalAdvance(text);
    if (text.isEmpty() || need <= room) return "";
    return "\"" + text.toStdString() + "\" needs " + std::to_string(need) + " of " + std::to_string(room);
  }

  qt_test::QtWindowSystem system_;
  QtDriver* driver_ = nullptr;
  HAB hab_ = 0;
};

TEST_F(QtFit, EveryTextFitsItsWidgetAndNoWidgetsOverlapInEveryLanguage) {
  for (const std::string& lang : pm::core::AvailableLanguages()) {
    ASSERT_TRUE(pm::core::SetLanguage(lang));
    for (const HWND dlg : OpenAll()) {
      ASSERT_NE(dlg, NULLHANDLE) << lang;
      QWidget* top = driver_->WidgetFor(dlg);
      ASSERT_NE(top, nullptr);
      std::vector<QWidget*> items;
      for (const HWND h : pm::core::Children(dlg))
        if (QWidget* w = driver_->WidgetFor(h)) items.push_back(w);
      for (std::size_t i = 0; i < items.size(); ++i) {
        QWidget* a = items[i];
        const std::string where = lang + ", " + top->windowTitle().toStdString() + ", " +
                                  a->metaObject()->className() + " " + std::to_string(i);
        EXPECT_EQ(Cut(a), "") << where;
        EXPECT_TRUE(top->rect().contains(a->geometry())) << where << " leaves its dialog";
        for (std::size_t j = i + 1; j < items.size(); ++j) {
          const QRect ra = items[i]->geometry(), rb = items[j]->geometry();
          const bool grouped = (qobject_cast<QGroupBox*>(items[i]) && ra.contains(rb)) ||
                               (qobject_cast<QGroupBox*>(items[j]) && rb.contains(ra));
          EXPECT_TRUE(!ra.intersects(rb) || grouped) << where << " and item " << j << " overlap";
        }
      }
      WinDestroyWindow(dlg);
    }
  }
}

TEST_F(QtFit, EnglishDialogsAreTheirTemplatesInQtsFont) {
  const pm::FontMetrics font = driver_->DialogFont();
  const RESOURCETABLE& res = ProgramResources();
  for (std::size_t d = 0; d < res.dialogCount; ++d) {
    const DLGTEMPLATEDEF& t = res.dialogs[d];
    const HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, t.id, nullptr);
    pm::WindowView v;
    ASSERT_TRUE(pm::core::QueryWindow(dlg, &v));
    EXPECT_EQ(v.rect.xRight - v.rect.xLeft, t.cx * font.avgCharWidth / 4) << t.id;
    for (std::size_t i = 0; i < t.count; ++i) {
      const DLGITEMDEF& it = t.items[i];
      ASSERT_TRUE(pm::core::QueryWindow(WinWindowFromID(dlg, it.id), &v));
      const RECTL want = pm::core::DialogUnitsToPixels(it.x, it.y, it.cx, it.cy, font);
      EXPECT_EQ(v.rect.xLeft, want.xLeft) << t.id << ", item " << it.id;
      EXPECT_EQ(v.rect.xRight, want.xRight) << t.id << ", item " << it.id;
    }
  }
}

// The main window's menu bar holds every item on its one row at the first
// size, none pushed into Qt's overflow, and the File menu is as wide as its
// rows.
TEST_F(QtFit, TheMenuBarShowsEveryItemInEveryLanguage) {
  for (const std::string& lang : pm::core::AvailableLanguages()) {
    ASSERT_TRUE(pm::core::SetLanguage(lang));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_SHELLPOSITION;
    HWND client = NULLHANDLE;
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FitClient", "", 0, 0, ID_MAINWND, &client);
    QWidget* top = driver_->WidgetFor(frame);
    ASSERT_NE(top, nullptr);
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr) << lang;
    bar->adjustSize();
    bar->resize(top->width(), bar->heightForWidth(top->width()));
    int row = -1;
    for (QAction* a : bar->actions()) {
      const QRect g = bar->actionGeometry(a);
      EXPECT_FALSE(g.isEmpty()) << lang << ": " << a->text().toStdString() << " is not shown";
      EXPECT_LE(g.right(), bar->width()) << lang << ": " << a->text().toStdString();
      EXPECT_GE(g.width(), bar->fontMetrics().horizontalAdvance(Shown(a->text()))) << lang;
      if (row < 0) row = g.top();
      EXPECT_EQ(g.top(), row) << lang << ": " << a->text().toStdString() << " wraps";
      if (QMenu* menu = a->menu()) {
        menu->ensurePolished();
        for (QAction* item : menu->actions()) {
          if (item->isSeparator()) continue;
          const QRect r = menu->actionGeometry(item);
          const QString text = Shown(item->text().section(QLatin1Char('\t'), 0, 0));
          EXPECT_GE(r.width(), menu->fontMetrics().horizontalAdvance(text)) << lang;
          EXPECT_LE(r.right(), menu->sizeHint().width()) << lang;
        }
      }
    }
    WinDestroyWindow(frame);
  }
}

}  // namespace
