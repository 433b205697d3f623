// SPDX-License-Identifier: MIT
// The Qt driver on Qt's offscreen platform: windows created through the
// message API show up as the right widgets, and what a user does to those
// widgets reaches the program as messages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_widgets.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/named_layout.h"

namespace {

using pm::qt::QtDriver;
using namespace named_layout;

// ---------------------------------------------------------- resources

constexpr USHORT kMenuId = 1;
// These ids come back in the low half of mp1 of WM_COMMAND, which is how the tests tell the
// commands apart. They must differ from one another; 2 is already taken by the File submenu in
// kBarItems.
constexpr USHORT kCmdExit = 4, kCmdAnimate = 5, kCmdAbout = 6, kCmdSaveGo = 7, kCmdDisabled = 8;

// A tilde marks the mnemonic and a tab parts the text from the key shown beside it. The tests
// reach the entries by position, sub[0] to sub[3], so a new entry belongs at the end, and the
// expected count of 4 has to change with it.
const MENUITEMDEF kFileItems[] = {
    {"E~xit\tF3", MIS_TEXT, 0, kCmdExit, nullptr, 0},
    {nullptr, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr, 0},
    {"A~bout", MIS_TEXT, 0, kCmdAbout, nullptr, 0},
    {"~Gone", MIS_TEXT, MIA_DISABLED, kCmdDisabled, nullptr, 0},
};
// Covers the two kinds of bar entry, one that opens a drop-down and one that is a command by
// itself. "Save & ~Go" is here for its literal ampersand, which Qt would take for a mnemonic
// marker unless it is doubled. Tests address these by index too.
const MENUITEMDEF kBarItems[] = {
    {"~File", MIS_SUBMENU | MIS_TEXT, 0, 2, kFileItems, std::size(kFileItems)},
    {"F5=~Animate", MIS_TEXT, 0, kCmdAnimate, nullptr, 0},
    {"Save & ~Go", MIS_TEXT, 0, kCmdSaveGo, nullptr, 0},
};
// The menu's id is the same kMenuId that CreateMainWindow passes as the frame's resource id, and
// that is how the frame comes by this menu.
const MENUDEF kMenus[] = {{kMenuId, kBarItems, std::size(kBarItems)}};

constexpr USHORT kDlgControls = 100, kDlgBorderless = 101;
constexpr USHORT kIdBack = 201, kIdPlay = 202, kIdAutoCheck = 203, kIdBar = 204, kIdLabel = 205,
                 kIdGroup = 206, kIdPlainCheck = 207;

// Places are in dialog units with y growing upward from the lower edge. The order matters twice:
// the group box comes first so that it lies beneath the items inside its area, and the tab stops
// are walked as listed, Back, Play, the automatic check box, the bar. The plain check box has no
// WS_TABSTOP, so Tab passes it by.
const DLGITEMDEF kControlItems[] = {
    {WC_STATIC, "Group", kIdGroup, 4, 4, 150, 90, WS_VISIBLE | SS_GROUPBOX},
    {WC_BUTTON, "\u25C4~Back", kIdBack, 10, 10, 40, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, "\u25BA", kIdPlay, 60, 10, 17, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "Sync X & Y", kIdAutoCheck, 10, 30, 60, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "Plain", kIdPlainCheck, 80, 30, 60, 10, WS_VISIBLE | BS_CHECKBOX},
    {WC_SCROLLBAR, nullptr, kIdBar, 10, 60, 92, 9, WS_VISIBLE | WS_TABSTOP | SBS_HORZ},
    {WC_STATIC, "Right:", kIdLabel, 10, 75, 50, 8, WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER},
};
// Two tests lean on these items: the text "Vibrelo" is the name expected for the whole dialog,
// which has no title of its own, and the button's id 310 is the result expected from WinDlgBox.
const DLGITEMDEF kBorderlessItems[] = {
    {WC_STATIC, "", 311, 20, 70, 100, 8, WS_VISIBLE | SS_TEXT},
    {WC_STATIC, "Vibrelo", 312, 27, 60, 135, 8, WS_VISIBLE | SS_TEXT},
    {WC_BUTTON, "~Thanks!", 310, 61, 16, 56, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

constexpr USHORT kDlgNamed = 102;

// The frame flags make the difference between the dialogs: the borderless one passes 0 where the
// others pass FCF_TITLEBAR, and its widget is expected to be frameless. The named dialog takes its
// size and items from the named_layout helpers.
const DLGTEMPLATEDEF kDialogs[] = {
    {kDlgControls, "Controls", 20, 30, 160, 100, WS_VISIBLE | FS_SCREENALIGN | FS_DLGBORDER, FCF_TITLEBAR,
     kControlItems, std::size(kControlItems)},
    {kDlgBorderless, "", 52, 41, 190, 84, WS_VISIBLE | FS_SCREENALIGN | FS_DLGBORDER, 0, kBorderlessItems,
     std::size(kBorderlessItems)},
    {kDlgNamed, "Named", 10, 10, kNamedCx, kNamedCy, WS_VISIBLE | FS_SCREENALIGN | FS_DLGBORDER, FCF_TITLEBAR,
     kNamedItems, std::size(kNamedItems)},
};

// SetUp hands the address of this table to the window system for each test, so it and the arrays
// it points to live at namespace scope and outlast every fixture.
const RESOURCETABLE kResources{kMenus, std::size(kMenus), nullptr, 0, kDialogs, std::size(kDialogs)};

// ---------------------------------------------------------- procedures

struct Message {
  // Identifies the receiver, which lets a test check that a command went to the client or the
  // dialog and not to the frame or the control.
  HWND hwnd;
  ULONG msg;
  // Both parameters are kept as plain 32-bit numbers, so tests take them apart by hand: `& 0xFFFF`
  // for the low half, `>> 16` for the high half. A WM_SIZE to 500 by 300 has mp2 = (300 << 16) |
  // 500 = 19661300.
  ULONG mp1;
  ULONG mp2;
};

// Shared by ClientProc and DialogProc, which append to it, and by the tests, which read it through
// Logged. It grows until someone clears it, so a test that counts messages clears it just before
// the action it is about.
std::vector<Message> g_log;
// Read by DialogProc on WM_HSCROLL. SetUp puts it back to false, so a test that leaves it true
// does not affect the next one.
bool g_barFollows = false;  // the dialog sets its bar where the user put it

// Window procedure for both client classes that SetUp registers. It logs before it handles
// anything, so the log also holds the messages that go on to the default procedure, such as
// WM_CLOSE.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_log.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (msg == WM_PAINT) {
    // White with a red box over the lower-left quarter.
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    // The drawing has to stand between WinBeginPaint and WinEndPaint. In Presentation Manager that
    // pair also marks the area as painted; without it the window would still count as needing
    // paint and WM_PAINT would come again.
    const HPS ps = WinBeginPaint(hwnd, 0, nullptr);
    GpiErase(ps);
    GpiSetColor(ps, CLR_RED);
    // The box takes a quarter of the width and a quarter of the height. Its corner is a point of
    // the box itself, hence the - 1: a client of 500 by 300 gives the corner (124, 74), so columns
    // 0 to 124 and rows 0 to 74 are red, counted from the lower left.
    const POINTL origin{0, 0}, corner{r.xRight / 4 - 1, r.yTop / 4 - 1};
    GpiMove(ps, &origin);
    GpiBox(ps, DRO_FILL, &corner, 0, 0);
    WinEndPaint(ps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Procedure for the dialogs the tests load without a modal loop. It answers the messages the tests
// provoke and leaves the rest, focus and keyboard handling included, to WinDefDlgProc.
MRESULT DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_log.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  switch (msg) {
    case WM_INITDLG:
      // Later tests take it for granted that the bar starts at 50 in a range of 0 to 100. The null
      // result means FALSE, by which a dialog procedure says it has not set the focus itself; the
      // first tab stop, kIdBack, then gets it, as the Tab test asserts.
      WinSendMsg(WinWindowFromID(hwnd, kIdBar), SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
      return nullptr;
    case WM_COMMAND:
      // WinDefDlgProc would dismiss the dialog on a button's command, as the modal test relies on.
      // Stopping the message here keeps the widgets alive for the checks that follow a click.
      return nullptr;  // stays open
    case WM_HSCROLL: {
      const USHORT cmd = SHORT2FROMMP(mp2);
      // Only the two commands that carry a position chosen by the user are followed. Line and page
      // commands leave the bar where it is even when g_barFollows is set. In mp1 the low half is
      // the bar's id; in mp2 the low half is the position and the high half the command.
      if (g_barFollows && (cmd == SB_SLIDERTRACK || cmd == SB_SLIDERPOSITION))
        WinSendMsg(WinWindowFromID(hwnd, SHORT1FROMMP(mp1)), SBM_SETSCROLLBAR, MPFROMSHORT(SHORT1FROMMP(mp2)),
                   MPFROM2SHORT(0, 100));
      return nullptr;
    }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Returns copies in the order of arrival, so a result stays valid after g_log is cleared or grows.
// An empty result means the message has not been delivered; a posted one shows up only after the
// queue is pumped.
std::vector<Message> Logged(ULONG msg) {
  std::vector<Message> out;
  for (const Message& m : g_log)
    if (m.msg == msg) out.push_back(m);
  return out;
}

// ---------------------------------------------------------- Qt set-up

using qt_test::EnsureApplication;

// Delivers the key straight to the widget, without regard to which widget has Qt's focus, and
// returns once it is handled. The event can live on the stack because sendEvent does not take
// ownership, as postEvent would.
void SendKey(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent event(type, key, mods, text);
  QCoreApplication::sendEvent(w, &event);
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at) {
  // A move is a drag with the left button held.
  const bool move = type == QEvent::MouseMove;
  // Qt tells the button that caused an event from the buttons held after it. A press has left and
  // left, a move has none and left, a release has left and none. With the wrong pair a move would
  // look like hovering and not like a drag.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress || move ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), move ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// Where the bar's style draws `part` of it as it stands.
QRect BarPart(const QScrollBar* bar, QStyle::SubControl part) {
  // The style option is filled by hand because the scroll bar's own initStyleOption is protected.
  // Range, value and both steps are needed, since the style works out the thumb's place and length
  // from them; the result is in the bar's own coordinates, ready for SendMouse.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  option.singleStep = bar->singleStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Fixture that gives each test a fresh window system and the two window classes. A test creates
// its windows with CreateMainWindow or LoadControls, acts on the Qt widgets found through Widget
// or Item, pumps the core so that posted messages are delivered, and then reads the log or the
// widgets. Changes going the other way, from core to widget, may need FlushChanges before they
// show.
class QtDriverTest : public ::testing::Test {
 protected:
  // A process can hold just one QApplication, so it is made once for the suite and not per test.
  // It has to exist before SetUp, because no widget may be created without it.
  static void SetUpTestSuite() { EnsureApplication(); }

  void SetUp() override {
    // This comes first: the driver pointer and the anchor block handle used below are available
    // only once the system has started.
    system_.Start(&kResources);
    driver_ = system_.driver;
    hab_ = system_.hab;
    WinRegisterClass(hab_, "QtTestClient", ClientProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab_, kNamedViewClass, ClientProc, CS_SIZEREDRAW, 0);
    // Cleared last, so that nothing logged while the system was starting can be counted by the
    // test.
    g_log.clear();
    g_barFollows = false;
  }

  void TearDown() override { system_.End(); }

  // Makes a frame with its client and remembers both handles. The flags are taken by value because
  // the API wants a pointer to a variable it may use. The text " - Test" is expected to appear
  // after the program's title, as "vibrelo-test - Test".
  HWND CreateMainWindow(ULONG flags) {
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "QtTestClient", " - Test", 0, 0, kMenuId,
                                &client_);
    return frame_;
  }

  // Several tests depend on single flags: FCF_MENU brings the menu bar, and the minimize, maximize
  // and system menu flags stand behind the three title bar buttons that are checked on the widget.
  static constexpr ULONG kMainFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                                      FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST;

  // Loads the controls dialog with no owner but the desktop and without a modal loop. The log is
  // cleared afterwards so that messages from creation do not count. A second call overwrites
  // dialog_, and Item then looks in the newer dialog.
  HWND LoadControls() {
    dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DialogProc, 0, kDlgControls, nullptr);
    g_log.clear();
    return dialog_;
  }

  // Yields null both when the window has no widget and when the widget is of another kind, so an
  // ASSERT_NE against null checks the kind of widget as well as its presence.
  template <typename T>
  T* Widget(HWND hwnd) const {
    return dynamic_cast<T*>(driver_->WidgetFor(hwnd));
  }
  // Looks in dialog_ alone, so that has to be set first, by LoadControls or by the test itself.
  template <typename T>
  T* Item(USHORT id) const {
    return Widget<T>(WinWindowFromID(dialog_, id));
  }

  qt_test::QtWindowSystem system_;
  // Borrowed from system_, which is why nothing here deletes it; it is of use between SetUp and
  // TearDown.
  QtDriver* driver_ = nullptr;
  HAB hab_ = 0;
  HWND frame_ = NULLHANDLE, client_ = NULLHANDLE, dialog_ = NULLHANDLE;
};

// ---------------------------------------------------------- main window

TEST_F(QtDriverTest, MenuBarShowsTheMenuWithQtMnemonics) {
  CreateMainWindow(kMainFlags);
  QWidget* top = driver_->WidgetFor(frame_);
  ASSERT_NE(top, nullptr);
  auto* bar = top->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);

  // The texts show the translation from the resource's notation to Qt's: a tilde becomes `&`, and
  // an ampersand that was already there becomes `&&`, so "Save & ~Go" arrives as "Save && &Go".
  const QList<QAction*> items = bar->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "&File");
  EXPECT_EQ(items[1]->text(), "F5=&Animate");
  EXPECT_EQ(items[2]->text(), "Save && &Go");  // a literal ampersand stays one
  EXPECT_EQ(items[1]->menu(), nullptr);        // a command right on the bar

  QMenu* file = items[0]->menu();
  ASSERT_NE(file, nullptr);
  const QList<QAction*> sub = file->actions();
  ASSERT_EQ(sub.size(), 4);
  EXPECT_EQ(sub[0]->text(), "E&xit\tF3");  // the key in the shortcut column
  EXPECT_TRUE(sub[1]->isSeparator());
  EXPECT_EQ(sub[2]->text(), "A&bout");
  EXPECT_FALSE(sub[3]->isEnabled());
  // The key named in the text is the core's accelerator, not a Qt shortcut.
  EXPECT_TRUE(sub[0]->shortcut().isEmpty());
}

// What a reader finds in the menu, as Qt's accessibility walks it from the
// bar down.
QAccessibleInterface* MenuItemIn(QWidget* menu, QAction* action) {
  // Looks at direct children only and matches them by the QAction behind each one, not by text, so
  // that a wrong name cannot hide an item from the test. The result is null when the widget has no
  // interface or no child stands for the action.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
  for (int i = 0; iface && i < iface->childCount(); ++i)
    if (QAccessibleInterface* item = iface->child(i); item && item->object() == action) return item;
  return nullptr;
}

TEST_F(QtDriverTest, MenuItemsAreHeardByWhatTheirRowsShow) {
  CreateMainWindow(kMainFlags);
  auto* bar = driver_->WidgetFor(frame_)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  const QList<QAction*> sub = file->actions();

  // Its text first, the key its row shows after one space; the File item
  // by its own text, not its drop-down's; no mnemonic marker anywhere.
  const struct {
    // Serves twice: the widget whose children are searched, and the object expected as the item's
    // accessible parent.
    QWidget* in;
    QAction* action;
    const char* name;
  } cases[] = {
      {bar, bar->actions()[0], "File"},
      {bar, bar->actions()[1], "F5=Animate"},
      {bar, bar->actions()[2], "Save & Go"},
      {file, sub[0], "Exit F3"},
      {file, sub[2], "About"},
      {file, sub[3], "Gone"},
  };
  // Asked at once, before the event loop has run, a reader hears the same.
  for (const bool settled : {false, true}) {
    // The unsettled round has to come first, because once the event loop has run there is no way
    // back to the state before it. It catches names that would be filled in only by a later event.
    if (settled) QCoreApplication::processEvents();
    for (const auto& c : cases) {
      QAccessibleInterface* item = MenuItemIn(c.in, c.action);
      ASSERT_NE(item, nullptr) << c.name;
      EXPECT_EQ(item->text(QAccessible::Name).toStdString(), c.name) << (settled ? "settled" : "at once");
      EXPECT_EQ(item->role(), QAccessible::MenuItem) << c.name;
      EXPECT_EQ(item->parent()->object(), c.in) << c.name;
    }
  }

  // A separator is still present in the tree, but it offers no action, so a reader can neither
  // press nor open it.
  QAccessibleInterface* separator = MenuItemIn(file, sub[1]);
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ(separator->role(), QAccessible::Separator);
  EXPECT_TRUE(separator->actionInterface()->actionNames().isEmpty());
  EXPECT_TRUE(MenuItemIn(file, sub[3])->state().disabled);
  EXPECT_FALSE(MenuItemIn(file, sub[0])->state().disabled);

  // The File item holds its drop-down, whose own parent is that item.
  QAccessibleInterface* fileItem = MenuItemIn(bar, bar->actions()[0]);
  // Checked in both directions, from item to drop-down and back, because a reader walks the tree
  // both ways and would get lost if the two disagreed.
  ASSERT_EQ(fileItem->childCount(), 1);
  QAccessibleInterface* dropDown = fileItem->child(0);
  ASSERT_NE(dropDown, nullptr);
  EXPECT_EQ(dropDown->object(), file);
  EXPECT_EQ(dropDown->role(), QAccessible::PopupMenu);
  EXPECT_EQ(dropDown->parent(), fileItem);
  EXPECT_EQ(fileItem->indexOfChild(dropDown), 0);
  // An item with a drop-down offers to show it and nothing else; a press action here would suggest
  // that File were a command.
  EXPECT_EQ(fileItem->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::showMenuAction()});

  // An item lies where the bar shows it, on the screen.
  EXPECT_EQ(fileItem->rect(),
            bar->actionGeometry(bar->actions()[0]).translated(bar->mapToGlobal(QPoint(0, 0))));
}

// A reader's press chooses the item as a click does; a disabled item
// stays silent.
TEST_F(QtDriverTest, PressingAMenuItemThroughAccessibilitySendsItsCommand) {
  CreateMainWindow(kMainFlags);
  auto* bar = driver_->WidgetFor(frame_)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QMenu* file = bar->actions()[0]->menu();
  const struct {
    QWidget* in;
    QAction* action;
    int sent;  // the command sent, or -1 for none
  } cases[] = {
      {file, file->actions()[0], kCmdExit},
      {bar, bar->actions()[1], kCmdAnimate},
      {file, file->actions()[3], -1},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* item = MenuItemIn(c.in, c.action);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    // Cleared in each round so that the count of commands belongs to this item alone.
    g_log.clear();
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The command is posted, so it is in the log only after the pump. That matters most for the
    // disabled item: without pumping, an empty log would prove nothing.
    pm::core::PumpReady();
    const auto commands = Logged(WM_COMMAND);
    if (c.sent < 0) {
      EXPECT_TRUE(commands.empty()) << c.action->text().toStdString();
      continue;
    }
    ASSERT_EQ(commands.size(), 1u) << c.action->text().toStdString();
    EXPECT_EQ(commands[0].mp1 & 0xFFFF, static_cast<ULONG>(c.sent));
    EXPECT_EQ(commands[0].mp2 & 0xFFFF, CMDSRC_MENU);
  }
}

TEST_F(QtDriverTest, ChoosingAMenuItemSendsItsCommandToTheClient) {
  CreateMainWindow(kMainFlags);
  auto* bar = driver_->WidgetFor(frame_)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  const QList<QAction*> file = bar->actions()[0]->menu()->actions();
  const struct {
    QAction* action;
    USHORT id;
  } cases[] = {{file[0], kCmdExit},
               {file[2], kCmdAbout},
               {bar->actions()[1], kCmdAnimate},
               {bar->actions()[2], kCmdSaveGo}};
  // Goes through QAction::trigger, the path a click or Qt's own menu keys take. Exactly one
  // command per choice is demanded, so a second connection to the same action would be noticed,
  // and CMDSRC_MENU in the low half of mp2 tells it from a button's command.
  for (const auto& c : cases) {
    g_log.clear();
    c.action->trigger();
    pm::core::PumpReady();
    const auto commands = Logged(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u) << "id " << c.id;
    EXPECT_EQ(commands[0].hwnd, client_);
    EXPECT_EQ(commands[0].mp1 & 0xFFFF, c.id);
    EXPECT_EQ(commands[0].mp2 & 0xFFFF, CMDSRC_MENU);
  }
}

TEST_F(QtDriverTest, MainWindowHasTitleButtonsAndTheClientBelowTheMenu) {
  CreateMainWindow(kMainFlags);
  QWidget* top = driver_->WidgetFor(frame_);
  QWidget* client = driver_->WidgetFor(client_);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(top->isWindow());
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(top->windowTitle(), "vibrelo-test - Test");
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(client->focusPolicy(), Qt::StrongFocus);

  // The core's client rectangle does not include the menu, while the Qt window has to hold both.
  // With a client of 500 by 300 and a menu bar 20 high, the client widget lies at (0, 20) and the
  // top widget measures 500 by 320.
  RECTL r;
  WinQueryWindowRect(client_, &r);
  const int menuHeight = top->findChild<QMenuBar*>()->height();
  EXPECT_GT(menuHeight, 0);
  EXPECT_EQ(client->geometry(), QRect(0, menuHeight, r.xRight, r.yTop));
  EXPECT_EQ(top->size(), QSize(r.xRight, r.yTop + menuHeight));
}

TEST_F(QtDriverTest, ResizingTheWindowResizesTheClientInTheCore) {
  CreateMainWindow(kMainFlags);
  QWidget* top = driver_->WidgetFor(frame_);
  const int menuHeight = top->findChild<QMenuBar*>()->height();
  // Delivers what creation left in the queue, so that the sizes and paints found later come from
  // the resize below.
  pm::core::PumpReady();
  g_log.clear();

  top->resize(500, 300 + menuHeight);
  QCoreApplication::processEvents();
  RECTL r;
  WinQueryWindowRect(client_, &r);
  EXPECT_EQ(r.xRight, 500);
  EXPECT_EQ(r.yTop, 300);
  const auto sizes = Logged(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  // The last WM_SIZE counts, since a resize may pass through intermediate sizes. The height is in
  // the high half and the width in the low half.
  EXPECT_EQ(sizes.back().mp2, (300u << 16) | 500u);
  // The new size is painted anew.
  pm::core::PumpReady();
  EXPECT_FALSE(Logged(WM_PAINT).empty());
}

TEST_F(QtDriverTest, CloseRequestIsLeftToTheProgram) {
  CreateMainWindow(kMainFlags);
  QWidget* top = driver_->WidgetFor(frame_);
  pm::core::PumpReady();
  g_log.clear();
  // QWidget::close returns false when the close event was refused. The window has to stay until
  // the program decides, so the request goes on to the client as a single WM_CLOSE.
  EXPECT_FALSE(top->close());
  EXPECT_TRUE(top->isVisible());
  pm::core::PumpReady();
  const auto closes = Logged(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, client_);
}

TEST_F(QtDriverTest, KeysReachTheClientAsVirtualKeysAndCharacters) {
  CreateMainWindow(kMainFlags);
  // The core hands keys to the window that has its own focus, so the client must have it before
  // any key is sent to its widget.
  WinSetFocus(HWND_DESKTOP, client_);
  QWidget* client = driver_->WidgetFor(client_);
  pm::core::PumpReady();
  // Each row gives a Qt key and the WM_CHAR expected for it. Return and the keypad's Enter become
  // different virtual keys, and neither reports its "\r" as a character. Space is both a virtual
  // key and a character. With Ctrl+A Qt supplies the control character 1, but the program is to
  // get 'a' with KC_CTRL.
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    USHORT vk, ch, flags;
  } cases[] = {
      {Qt::Key_F3, Qt::NoModifier, "", VK_F3, 0, KC_VIRTUALKEY},
      {Qt::Key_F12, Qt::NoModifier, "", VK_F12, 0, KC_VIRTUALKEY},
      {Qt::Key_Return, Qt::NoModifier, "\r", VK_NEWLINE, 0, KC_VIRTUALKEY},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", VK_ENTER, 0, KC_VIRTUALKEY},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", VK_ESC, 0, KC_VIRTUALKEY},
      {Qt::Key_Left, Qt::NoModifier, "", VK_LEFT, 0, KC_VIRTUALKEY},
      {Qt::Key_PageDown, Qt::ShiftModifier, "", VK_PAGEDOWN, 0, KC_VIRTUALKEY | KC_SHIFT},
      {Qt::Key_Space, Qt::NoModifier, " ", VK_SPACE, ' ', KC_VIRTUALKEY | KC_CHAR},
      {Qt::Key_A, Qt::NoModifier, "a", 0, 'a', KC_CHAR},
      {Qt::Key_A, Qt::ControlModifier, "\x01", 0, 'a', KC_CHAR | KC_CTRL},
      {Qt::Key_X, Qt::AltModifier, "x", 0, 'x', KC_CHAR | KC_ALT},
  };
  for (const auto& c : cases) {
    g_log.clear();
    SendKey(client, QEvent::KeyPress, c.key, c.mods, c.text);
    SendKey(client, QEvent::KeyRelease, c.key, c.mods, c.text);
    pm::core::PumpReady();
    const auto chars = Logged(WM_CHAR);
    // One message for the press and one for the release, alike but for KC_KEYUP. The flags are in
    // the low half of mp1, the virtual key in the high half of mp2 and the character in its low
    // half.
    ASSERT_EQ(chars.size(), 2u) << "key " << c.key;
    for (std::size_t i = 0; i < 2; ++i) {
      const USHORT flags = i == 0 ? c.flags : static_cast<USHORT>(c.flags | KC_KEYUP);
      EXPECT_EQ(chars[i].hwnd, client_);
      EXPECT_EQ(chars[i].mp1 & 0xFFFF, flags) << "key " << c.key;
      EXPECT_EQ(chars[i].mp2 >> 16, c.vk) << "key " << c.key;
      EXPECT_EQ(chars[i].mp2 & 0xFFFF, c.ch) << "key " << c.key;
    }
  }
}

TEST_F(QtDriverTest, ClientShowsItsSurfaceWithTheOriginAtTheLowerLeft) {
  CreateMainWindow(kMainFlags);
  pm::core::PumpReady();
  ASSERT_FALSE(Logged(WM_PAINT).empty());
  QWidget* client = driver_->WidgetFor(client_);
  // The view refers to the core's surface, so after a change of size it has to be queried again,
  // as the next test does.
  pm::WindowView view;
  ASSERT_TRUE(pm::core::QueryWindow(client_, &view));
  ASSERT_NE(view.surface, nullptr);
  const pm::Surface& s = *view.surface;
  // Rendered into a transparent picture with alpha, as a Wayland
  // compositor's buffer: what the surface does not cover stays see-through.
  QImage shot(client->size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::transparent);
  client->render(&shot);
  ASSERT_EQ(shot.size(), QSize(s.cx, s.cy));

  // Picture rows count from the top and surface rows from the bottom, so picture row cy - 3 is
  // surface row 2, well inside the red box.
  EXPECT_EQ(shot.pixel(2, s.cy - 3), 0xFFFF0000u);  // inside the box, near the bottom, opaque
  EXPECT_EQ(shot.pixel(2, 2), 0xFFFFFFFFu);         // top left is erased, opaque
  // The samples sit on both sides of the box's edges and at the outer corners, where a shift by
  // one pixel or a missing flip would show. Surface row y is compared with picture row cy - 1 - y.
  for (LONG x : {LONG{0}, s.cx / 4 - 1, s.cx / 4, s.cx / 2, s.cx - 1})
    for (LONG y : {LONG{0}, s.cy / 4 - 1, s.cy / 4, s.cy - 1})
      EXPECT_EQ(shot.pixel(x, s.cy - 1 - y), s.At(x, y)) << x << "," << y;
}

// A client whose surface could not be had shows its background alone, and
// its picture again once a size fits.
TEST_F(QtDriverTest, ClientWithoutASurfaceShowsItsBackground) {
  CreateMainWindow(kMainFlags);
  pm::core::PumpReady();
  QWidget* top = driver_->WidgetFor(frame_);
  QWidget* client = driver_->WidgetFor(client_);
  const int menuHeight = top->findChild<QMenuBar*>()->height();
  // The limit is 240,000 pixels. The first resize, to 700 by 500, asks for 350,000 and gets no
  // surface; the second, to 500 by 300, needs 150,000 and gets one again.
  pm::core::SetSurfaceLimitForTests(600 * 400);

  top->resize(700, 500 + menuHeight);
  QCoreApplication::processEvents();
  pm::core::PumpReady();
  pm::WindowView view;
  ASSERT_TRUE(pm::core::QueryWindow(client_, &view));
  // Having no surface shows as a width of 0 in an object that is still there, not as a null
  // pointer.
  ASSERT_EQ(view.surface->cx, 0);
  // grab may give a picture without an alpha channel, so this and the later comparison mask the
  // colour to its lower 24 bits.
  QImage shot = client->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(700, 500));
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;

  top->resize(500, 300 + menuHeight);
  QCoreApplication::processEvents();
  pm::core::PumpReady();
  ASSERT_TRUE(pm::core::QueryWindow(client_, &view));
  const pm::Surface& s = *view.surface;
  ASSERT_EQ(QSize(s.cx, s.cy), QSize(500, 300));
  shot = client->grab().toImage();
  EXPECT_EQ(shot.pixel(2, s.cy - 3) & 0xFFFFFFu, pm::core::ColorToRgb(CLR_RED, 0) & 0xFFFFFFu);
}

// ---------------------------------------------------------- dialogs

TEST_F(QtDriverTest, DialogItemsShowTheirTextsAndStyles) {
  LoadControls();
  ASSERT_NE(Item<QPushButton>(kIdBack), nullptr);
  EXPECT_EQ(Item<QPushButton>(kIdBack)->text(), QString::fromUtf8("\u25C4&Back"));
  EXPECT_EQ(Item<QPushButton>(kIdPlay)->text(), QString::fromUtf8("\u25BA"));
  EXPECT_EQ(Item<QCheckBox>(kIdAutoCheck)->text(), "Sync X && Y");
  EXPECT_EQ(Item<QGroupBox>(kIdGroup)->title(), "Group");
  ASSERT_NE(Item<QLabel>(kIdLabel), nullptr);
  EXPECT_EQ(Item<QLabel>(kIdLabel)->text(), "Right:");
  EXPECT_EQ(Item<QLabel>(kIdLabel)->alignment(), Qt::AlignRight | Qt::AlignVCenter);

  // The default button looks it; none of them takes Enter by itself.
  EXPECT_TRUE(Item<QPushButton>(kIdPlay)->isDefault());
  EXPECT_FALSE(Item<QPushButton>(kIdBack)->isDefault());
  // With autoDefault on, Qt would let a focused button take Enter for itself; that has to stay
  // off, since the core decides which button Enter presses.
  EXPECT_FALSE(Item<QPushButton>(kIdPlay)->autoDefault());
  EXPECT_EQ(Item<QPushButton>(kIdBack)->focusPolicy(), Qt::StrongFocus);
  EXPECT_NE(Item<QCheckBox>(kIdPlainCheck)->focusPolicy(), Qt::StrongFocus);  // no tab stop

  // The default mark moves by message after creation, and the widget has to follow; the same goes
  // for a label's text two lines on.
  WinSendMsg(WinWindowFromID(dialog_, kIdBack), BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr);
  EXPECT_TRUE(Item<QPushButton>(kIdBack)->isDefault());
  WinSetWindowText(WinWindowFromID(dialog_, kIdLabel), "\u2191 up");
  EXPECT_EQ(Item<QLabel>(kIdLabel)->text(), QString::fromUtf8("\u2191 up"));
}

TEST_F(QtDriverTest, DialogAndItemsTakeTheCoresPlacesWithYTurnedDown) {
  LoadControls();
  QWidget* dlg = driver_->WidgetFor(dialog_);
  ASSERT_NE(dlg, nullptr);
  pm::WindowView view;
  ASSERT_TRUE(pm::core::QueryWindow(dialog_, &view));
  // The core gives places from the lower left of the screen and Qt from the upper left. On a
  // screen 800 high, a dialog whose upper edge is at 300 goes to Qt's row 500. Items are turned
  // the same way, but within the dialog's height cy.
  const int cx = view.rect.xRight - view.rect.xLeft, cy = view.rect.yTop - view.rect.yBottom;
  const int screenHeight = QGuiApplication::primaryScreen()->size().height();
  EXPECT_EQ(dlg->geometry(), QRect(view.rect.xLeft, screenHeight - view.rect.yTop, cx, cy));
  EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());  // dialogs keep their size
  EXPECT_TRUE(dlg->windowFlags() & Qt::WindowTitleHint);
  EXPECT_FALSE(dlg->windowFlags() & Qt::WindowCloseButtonHint);  // no system menu

  const std::vector<HWND> kids = pm::core::Children(dialog_);
  ASSERT_EQ(kids.size(), std::size(kControlItems));
  for (HWND kid : kids) {
    pm::WindowView k;
    ASSERT_TRUE(pm::core::QueryWindow(kid, &k));
    const QRect expected(k.rect.xLeft, cy - k.rect.yTop, k.rect.xRight - k.rect.xLeft,
                         k.rect.yTop - k.rect.yBottom);
    EXPECT_EQ(driver_->WidgetFor(kid)->geometry(), expected) << "item " << k.id;
  }
  // The group box lies under the items created after it.
  const QObjectList order = dlg->children();
  EXPECT_LT(order.indexOf(Item<QGroupBox>(kIdGroup)), order.indexOf(Item<QPushButton>(kIdBack)));
}

TEST_F(QtDriverTest, DialogWithoutTitleBarHasNoWindowFrame) {
  // Kept in a local handle and not in dialog_, so Item cannot be used on it.
  const HWND about = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DialogProc, 0, kDlgBorderless, nullptr);
  QWidget* w = driver_->WidgetFor(about);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowTitleHint);
  EXPECT_EQ(w->findChild<QPushButton*>()->text(), "&Thanks!");
}

TEST_F(QtDriverTest, DialogsAreTransientForTheirOwnersTopLevelWindow) {
  // Where the compositor places windows (Wayland), a dialog opens and stacks
  // with the window it belongs to only when it is transient for it.
  CreateMainWindow(kMainFlags);
  // The owner passed is the client, yet the parent expected below is the frame's widget: the
  // driver has to go from the owner up to its top-level window, because only such a window can be
  // a transient parent.
  const HWND modeless = WinLoadDlg(HWND_DESKTOP, client_, DialogProc, 0, kDlgControls, nullptr);
  const HWND borderless = WinLoadDlg(HWND_DESKTOP, client_, DialogProc, 0, kDlgBorderless, nullptr);
  QWidget* top = driver_->WidgetFor(frame_);
  for (const HWND dlg : {modeless, borderless}) {
    QWidget* w = driver_->WidgetFor(dlg);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), top);
    // A widget has a window handle only once its native window exists, and showing it makes sure
    // of that.
    w->show();
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), top->windowHandle());
  }
  // Without an owner, a dialog stands alone.
  QWidget* alone = driver_->WidgetFor(LoadControls());
  alone->show();
  EXPECT_EQ(alone->windowHandle()->transientParent(), nullptr);
}

TEST_F(QtDriverTest, PushButtonClickPostsItsCommandToTheOwner) {
  LoadControls();
  // click runs Qt's side to its end before returning, yet the log is still empty. The program
  // never sees a command from within Qt's event handler, only from its own message loop.
  Item<QPushButton>(kIdBack)->click();
  EXPECT_TRUE(Logged(WM_COMMAND).empty());  // posted, not sent
  pm::core::PumpReady();
  const auto commands = Logged(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].hwnd, dialog_);
  EXPECT_EQ(commands[0].mp1 & 0xFFFF, kIdBack);
  EXPECT_EQ(commands[0].mp2 & 0xFFFF, CMDSRC_PUSHBUTTON);
}

TEST_F(QtDriverTest, EnterOnTheDefaultButtonIsTheCoresToHandle) {
  LoadControls();
  // With the focus on a check box, Enter presses the default button.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog_, kIdAutoCheck));
  // The key goes to Play's widget while the core's focus is on the check box. One command and no
  // Qt click means the core alone acted; had Qt's button reacted to Enter as well, the count of
  // clicks would be above 0.
  QPushButton* play = Item<QPushButton>(kIdPlay);
  int qtClicks = 0;
  QObject::connect(play, &QPushButton::clicked, [&qtClicks] { ++qtClicks; });
  SendKey(play, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  SendKey(play, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  pm::core::PumpReady();
  EXPECT_EQ(qtClicks, 0);
  const auto commands = Logged(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1 & 0xFFFF, kIdPlay);
}

TEST_F(QtDriverTest, CheckMarksChangeOnlyWhenTheCoreSaysSo) {
  LoadControls();
  QCheckBox* automatic = Item<QCheckBox>(kIdAutoCheck);
  QCheckBox* plain = Item<QCheckBox>(kIdPlainCheck);
  ASSERT_NE(automatic, nullptr);
  ASSERT_NE(plain, nullptr);

  // QCheckBox would normally flip its mark by itself on a click. Here the mark has to stay as it
  // was until the core has handled the click, so that widget and core cannot disagree.
  automatic->click();  // the core toggles an automatic check box, when it takes the click
  EXPECT_FALSE(automatic->isChecked());
  pm::core::PumpReady();
  EXPECT_TRUE(automatic->isChecked());
  EXPECT_EQ(LONGFROMMR(WinSendMsg(WinWindowFromID(dialog_, kIdAutoCheck), BM_QUERYCHECK, nullptr, nullptr)),
            1u);
  automatic->click();
  pm::core::PumpReady();
  EXPECT_FALSE(automatic->isChecked());

  plain->click();  // a plain one only notifies its owner
  pm::core::PumpReady();
  EXPECT_FALSE(plain->isChecked());
  // The owner hears of the click through WM_CONTROL and may then set the mark itself, as the
  // BM_SETCHECK below does in its place.
  EXPECT_FALSE(Logged(WM_CONTROL).empty());
  WinSendMsg(WinWindowFromID(dialog_, kIdPlainCheck), BM_SETCHECK, MPFROMSHORT(1), nullptr);
  pm::core::FlushChanges();  // as the loop does before it waits
  EXPECT_TRUE(plain->isChecked());
}

// ---------------------------------------------------------- scroll bar

TEST_F(QtDriverTest, ScrollBarMirrorsTheCoresRangeAndPosition) {
  LoadControls();
  QScrollBar* bar = Item<QScrollBar>(kIdBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->orientation(), Qt::Horizontal);
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  // Its thumb takes the core's share of the groove, a tenth, where the
  // groove is long enough for the style's least thumb.
  WinSetWindowPos(WinWindowFromID(dialog_, kIdBar), NULLHANDLE, 0, 0, 600, 16, SWP_SIZE);
  pm::core::FlushChanges();
  const QRect groove = BarPart(bar, QStyle::SC_ScrollBarGroove);
  const QRect thumb = BarPart(bar, QStyle::SC_ScrollBarSlider);
  EXPECT_NEAR(thumb.width(), groove.width() / 10.0, 2.0);
  // A new range and position in one message, with a lower end other than 0, so a driver that
  // assumed 0 would be caught.
  WinSendMsg(WinWindowFromID(dialog_, kIdBar), SBM_SETSCROLLBAR, MPFROMSHORT(7), MPFROM2SHORT(1, 100));
  pm::core::FlushChanges();
  EXPECT_EQ(bar->value(), 7);
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_TRUE(Logged(WM_HSCROLL).empty());  // setting reports nothing
}

// Each part of the bar the pointer presses gives its command, and letting
// go ends it; the bar stays where the core has it.
TEST_F(QtDriverTest, PressesOnTheBarsPartsAreReportedAndDoNotMoveTheBar) {
  LoadControls();
  QScrollBar* bar = Item<QScrollBar>(kIdBar);
  ASSERT_NE(bar, nullptr);
  // Measured once for all the cases. That holds because no case is allowed to move the bar, so the
  // thumb is where it was when the next press comes.
  const QRect thumb = BarPart(bar, QStyle::SC_ScrollBarSlider);
  const int y = bar->height() / 2;
  const struct {
    const char* part;
    QPoint at;
    // The command expected in the high half of mp2. The arrows are pressed two pixels inside the
    // bar's ends and the groove four pixels beside the thumb, so each point falls on its own part.
    USHORT command;
  } cases[] = {
      {"left arrow", {2, y}, SB_LINELEFT},
      {"right arrow", {bar->width() - 3, y}, SB_LINERIGHT},
      {"groove left of the thumb", {thumb.left() - 4, y}, SB_PAGELEFT},
      {"groove right of the thumb", {thumb.right() + 4, y}, SB_PAGERIGHT},
  };
  for (const auto& c : cases) {
    g_log.clear();
    SendMouse(bar, QEvent::MouseButtonPress, c.at);
    SendMouse(bar, QEvent::MouseButtonRelease, c.at);
    pm::core::PumpReady();
    EXPECT_EQ(bar->value(), 50) << c.part;
    // Value and slider position are checked separately, because Qt can move the slider while it is
    // held down without changing the value.
    EXPECT_EQ(bar->sliderPosition(), 50) << c.part;
    const auto scrolls = Logged(WM_HSCROLL);
    ASSERT_EQ(scrolls.size(), 2u) << c.part;
    EXPECT_EQ(scrolls[0].hwnd, dialog_);
    EXPECT_EQ(scrolls[0].mp1 & 0xFFFF, kIdBar);
    EXPECT_EQ(scrolls[0].mp2 >> 16, c.command) << c.part;
    EXPECT_EQ(static_cast<SHORT>(scrolls[0].mp2 & 0xFFFF), 50) << c.part;
    EXPECT_EQ(scrolls[1].mp2 >> 16, SB_ENDSCROLL) << c.part;
  }
}

TEST_F(QtDriverTest, DraggingTracksThenSetsThePositionAndEnds) {
  LoadControls();
  QScrollBar* bar = Item<QScrollBar>(kIdBar);
  ASSERT_NE(bar, nullptr);
  // Done once with a dialog that ignores the drag and once with one that follows it. The messages
  // must be the same three both times: the position the dialog sets in answer must not come back
  // as further scrolling.
  for (bool follows : {false, true}) {
    g_barFollows = follows;
    WinSendMsg(WinWindowFromID(dialog_, kIdBar), SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
    pm::core::FlushChanges();
    g_log.clear();
    // Grabbed in the middle and dragged past the right end.
    const QPoint middle(bar->width() / 2, bar->height() / 2);
    SendMouse(bar, QEvent::MouseButtonPress, middle);
    // 40 pixels past the end asks for more than the range holds; the position reported is held at
    // the upper end, 100.
    SendMouse(bar, QEvent::MouseMove, {bar->width() + 40, middle.y()});
    EXPECT_EQ(bar->value(), 50);  // until the owner has heard of it
    pm::core::PumpReady();
    EXPECT_EQ(bar->value(), follows ? 100 : 50);
    SendMouse(bar, QEvent::MouseButtonRelease, {bar->width() + 40, middle.y()});
    pm::core::PumpReady();
    EXPECT_EQ(bar->value(), follows ? 100 : 50);
    const auto scrolls = Logged(WM_HSCROLL);
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[0].mp2, (static_cast<ULONG>(SB_SLIDERTRACK) << 16) | 100u);
    EXPECT_EQ(scrolls[1].mp2, (static_cast<ULONG>(SB_SLIDERPOSITION) << 16) | 100u);
    EXPECT_EQ(scrolls[2].mp2 >> 16, SB_ENDSCROLL);
  }
}

// A click on the right arrow, or the right key on the focused bar, reports
// one line to the right and then the end of the action; the bar stays put.
TEST_F(QtDriverTest, ArrowClickAndArrowKeyReportALineThenTheEnd) {
  const struct {
    const char* name;
    std::function<void(QScrollBar*)> act;
  } cases[] = {
      {"click on the right arrow",
       [](QScrollBar* bar) {
         const QPoint rightArrow(bar->width() - 3, bar->height() / 2);
         SendMouse(bar, QEvent::MouseButtonPress, rightArrow);
         SendMouse(bar, QEvent::MouseButtonRelease, rightArrow);
       }},
      {"right key on the focused bar",
       [this](QScrollBar* bar) {
         // A key goes to the window with the core's focus, so the bar needs it first. Without this
         // the key would go to the button that has the focus after loading.
         WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog_, kIdBar));
         SendKey(bar, QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, "");
         SendKey(bar, QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadControls();
    QScrollBar* bar = Item<QScrollBar>(kIdBar);
    ASSERT_NE(bar, nullptr);
    c.act(bar);
    pm::core::PumpReady();
    EXPECT_EQ(bar->value(), 50);
    const auto scrolls = Logged(WM_HSCROLL);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].mp2 >> 16, SB_LINERIGHT);
    EXPECT_EQ(scrolls[1].mp2 >> 16, SB_ENDSCROLL);
    // Each way gets a dialog of its own, so the focus and state left by the click do not carry
    // over to the key.
    WinDestroyWindow(dialog_);
  }
}

// Once a key was typed into its dialog, the bar that holds the core's focus
// shows a mark on its thumb; before, and once the focus leaves, the bar
// looks as it always did.
TEST_F(QtDriverTest, AFocusedScrollBarShowsItsFocusMarkOnItsThumb) {
  LoadControls();
  const HWND hbar = WinWindowFromID(dialog_, kIdBar);
  const HWND play = WinWindowFromID(dialog_, kIdPlay);
  QScrollBar* bar = Item<QScrollBar>(kIdBar);
  WinSetFocus(HWND_DESKTOP, play);
  QCoreApplication::processEvents();
  // The picture everything is compared with: the bar at 50, without the focus. The last check
  // expects exactly this picture again, so a mark that is not fully removed would be noticed.
  const QImage plain = bar->grab().toImage();
  WinSetFocus(HWND_DESKTOP, hbar);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->grab().toImage(), plain) << "a mark before any key";
  // A key sent to the dialog, not to the bar, is enough to make focus visible. F1 serves as a key
  // that is no scroll command.
  pm::core::InputVirtualKey(dialog_, VK_F1, 0, 0);
  pm::core::PumpReady();
  QCoreApplication::processEvents();
  const QImage marked = bar->grab().toImage();
  ASSERT_EQ(marked.size(), plain.size());
  // Counts the changed pixels and gathers the smallest rectangle around them. The count shows that
  // there is a mark at all, the rectangle where it is: on a bar 200 wide it has to lie between
  // columns 40 and 160.
  int differing = 0;
  QRect where;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x)
      if (plain.pixel(x, y) != marked.pixel(x, y)) {
        ++differing;
        where |= QRect(x, y, 1, 1);
      }
  EXPECT_GT(differing, 4) << "no focus mark";
  // On the thumb, which stands in the middle at position 50: not on the arrows.
  EXPECT_GT(where.left(), bar->width() / 5);
  EXPECT_LT(where.right(), bar->width() * 4 / 5);
  // Moving the bar moves the mark with the thumb, and taking the focus away
  // takes the mark.
  WinSendMsg(hbar, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 100));
  pm::core::FlushChanges();
  QCoreApplication::processEvents();
  EXPECT_NE(bar->grab().toImage(), marked);
  // Puts the thumb back to 50 before the focus is taken away, since otherwise the picture would
  // differ from the first one by the thumb's place.
  WinSendMsg(hbar, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
  pm::core::InputFocus(play);
  pm::core::FlushChanges();
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->grab().toImage(), plain);
}

// Tab is the core's, not Qt's focus chain: it walks the tab stops in the
// template's order, Qt's focus follows, and the bar it reaches shows its
// focus; a click's focus shows nothing.
TEST_F(QtDriverTest, TabWalksTheTabStopsAndTheBarReachedShowsItsFocus) {
  LoadControls();
  const HWND hbar = WinWindowFromID(dialog_, kIdBar);
  // Asks the core, not the widget, whether the bar is to show its focus; this flag is apart from
  // having the focus, as the check before the first key proves.
  auto shows = [&] {
    pm::WindowView v;
    return pm::core::QueryWindow(hbar, &v) && v.showsFocus;
  };
  QWidget* dlg = driver_->WidgetFor(dialog_);
  auto press = [&](int key, Qt::KeyboardModifiers mods) {
    // The key goes where Qt would send it, to the dialog's focus widget, or to the dialog itself
    // when it has none. So each step also depends on Qt's focus having followed the step before.
    QWidget* at = dlg->focusWidget() ? dlg->focusWidget() : dlg;
    SendKey(at, QEvent::KeyPress, key, mods, "\t");
    SendKey(at, QEvent::KeyRelease, key, mods, "\t");
    pm::core::PumpReady();
  };
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog_, kIdBack));
  WinSetFocus(HWND_DESKTOP, hbar);
  pm::core::PumpReady();
  EXPECT_FALSE(shows());

  // Starts from the bar, the last tab stop, so the first Tab wraps round to Back. Later the second
  // Backtab wraps the other way, from Back to the bar, and the next one goes to the automatic
  // check box, passing over the plain one, which is no tab stop. The last step ends on the bar for
  // the check after the loop.
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    USHORT focus;
  } steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, kIdBack},
      {Qt::Key_Tab, Qt::NoModifier, kIdPlay},
      {Qt::Key_Backtab, Qt::ShiftModifier, kIdBack},
      {Qt::Key_Backtab, Qt::ShiftModifier, kIdBar},
      {Qt::Key_Backtab, Qt::ShiftModifier, kIdAutoCheck},
      {Qt::Key_Tab, Qt::NoModifier, kIdBar},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.focus);
    press(s.key, s.mods);
    const HWND want = WinWindowFromID(dialog_, s.focus);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), want);
    EXPECT_EQ(dlg->focusWidget(), driver_->WidgetFor(want));
  }
  EXPECT_TRUE(shows());
}

// ---------------------------------------------------------- focus, lifetime

TEST_F(QtDriverTest, FocusFollowsTheCoreAndIsReportedBack) {
  LoadControls();
  QWidget* dlg = driver_->WidgetFor(dialog_);
  const HWND back = WinWindowFromID(dialog_, kIdBack), play = WinWindowFromID(dialog_, kIdPlay);
  WinSetFocus(HWND_DESKTOP, play);
  // focusWidget names the widget that would have the focus if the window were active, so this half
  // needs no activation.
  EXPECT_EQ(dlg->focusWidget(), driver_->WidgetFor(play));

  dlg->activateWindow();
  QCoreApplication::processEvents();
  // The way back depends on real focus events, which Qt sends only in an active window. Where the
  // platform does not grant activation the test is skipped and not failed.
  if (!dlg->isActiveWindow()) GTEST_SKIP() << "the platform did not activate the dialog";
  driver_->WidgetFor(back)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), back);
}

TEST_F(QtDriverTest, DestroyedWindowsTakeTheirWidgetsWithThem) {
  LoadControls();
  // A QPointer becomes null by itself when its widget is deleted, which is what lets the test ask
  // about widgets that are gone.
  const QPointer<QWidget> dlg = driver_->WidgetFor(dialog_);
  const QPointer<QWidget> button = Item<QWidget>(kIdBack);
  ASSERT_TRUE(dlg && button);
  WinDestroyWindow(dialog_);
  // The core passes the destruction on to the driver with its other changes, so the widgets are
  // looked at after the flush.
  pm::core::FlushChanges();
  EXPECT_TRUE(dlg.isNull());
  EXPECT_TRUE(button.isNull());
  EXPECT_EQ(driver_->WidgetFor(dialog_), nullptr);
}

TEST_F(QtDriverTest, ModalDialogRunsModalInQtUntilItsButtonDismissesIt) {
  CreateMainWindow(kMainFlags);
  bool wasModal = false;
  // Runs inside the modal loop, as the user would: looks, then clicks.
  QTimer::singleShot(0, [&] {
    const HWND dlg = pm::core::TopLevelWindows().back();
    QWidget* w = driver_->WidgetFor(dlg);
    if (!w) return;
    wasModal = w->isVisible() && w->windowModality() == Qt::ApplicationModal;
    if (auto* thanks = w->findChild<QPushButton*>()) thanks->click();
  });
  // Uses WinDefDlgProc and not DialogProc, because the latter swallows WM_COMMAND and the dialog
  // would never end. The default procedure dismisses it with the id of the button, 310.
  const ULONG result = WinDlgBox(HWND_DESKTOP, client_, WinDefDlgProc, 0, kDlgBorderless, nullptr);
  EXPECT_EQ(result, 310u);
  EXPECT_TRUE(wasModal);
  // Only the frame is left, so the dialog was destroyed and not just hidden.
  EXPECT_EQ(pm::core::TopLevelWindows().size(), 1u);
}

// ---------------------------------------------------------- timers, waiting

TEST_F(QtDriverTest, TimerTicksReachTheWindowUntilStopped) {
  CreateMainWindow(kMainFlags);
  pm::core::PumpReady();
  g_log.clear();
  WinStartTimer(hab_, client_, 1, 10);
  // A guard wakes the wait should the timer never fire.
  QTimer guard;
  // The guard fires inside Qt, so it ends a blocked WaitForEvents; the loop then sees by the clock
  // that 3000 ms are over and the assertion below reports the missing tick.
  guard.start(3000);
  QElapsedTimer clock;
  clock.start();
  int waits = 0;
  while (Logged(WM_TIMER).empty() && clock.elapsed() < 3000) {
    // The core knows when its next timer is due and the driver sleeps at most until then. The tick
    // itself is delivered by the pump after the wait.
    driver_->WaitForEvents(pm::core::NextTimerDue());
    ++waits;
    pm::core::PumpReady();
  }
  ASSERT_FALSE(Logged(WM_TIMER).empty());
  EXPECT_EQ(Logged(WM_TIMER)[0].mp1 & 0xFFFF, 1u);
  // Waiting blocks until something happens; it does not spin.
  EXPECT_LT(waits, 50);

  WinStopTimer(hab_, client_, 1);
  g_log.clear();
  QTimer later;
  later.setSingleShot(true);
  // 60 ms leaves room for about six ticks of the stopped timer, and this Qt timer is what wakes
  // the waits in the meantime.
  later.start(60);
  while (later.isActive()) driver_->WaitForEvents(pm::core::NextTimerDue());
  pm::core::PumpReady();
  EXPECT_TRUE(Logged(WM_TIMER).empty());
}

// ---------------------------------------------------------- accessibility

// Names are handed over as the program's loop does before it waits.
QString SpokenName(QWidget* w) {
  pm::core::FlushAccessibleTexts();
  QCoreApplication::processEvents();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name).trimmed() : QStringLiteral("<none>");
}

// Unlike SpokenName this does not flush the core's texts. Call it after SpokenName or after an
// explicit FlushAccessibleTexts, as the tests here do; otherwise it may give the description from
// before the last change.
QString SpokenDescription(QWidget* w) {
  QCoreApplication::processEvents();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
}

// A bar is a slider whose Value interface carries the number the program
// gave it, once the core hands it over, and whose value text is its value in
// words; without a number it is its position. A painted window's description
// follows the program's.
TEST_F(QtDriverTest, ValueTextsAndDescriptionsReachQtWhenHandedOver) {
  LoadControls();
  const HWND hbar = WinWindowFromID(dialog_, kIdBar);
  QWidget* bar = Item<QScrollBar>(kIdBar);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(iface, nullptr);
  ASSERT_NE(iface->valueInterface(), nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Slider);
  EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 50) << "no number yet: the position";
  WinSetAccessibleValue(hbar, "2.5500 seconds");
  // The arguments are the value, the lower and upper ends and the step, in the program's own unit.
  // They are separate from the bar's position, which stays at 50 while a reader is told 2.55.
  WinSetAccessibleRange(hbar, 2.55, 0.0, 5.0, 0.05);
  EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 50) << "told before the core handed it over";
  pm::core::FlushAccessibleTexts();
  QCoreApplication::processEvents();
  // Compared exactly, since the number is to be passed through as given and not worked out again
  // from the position, which would give 2.5.
  EXPECT_EQ(iface->valueInterface()->currentValue().toDouble(), 2.55);
  EXPECT_EQ(iface->valueInterface()->minimumValue().toDouble(), 0.0);
  EXPECT_EQ(iface->valueInterface()->maximumValue().toDouble(), 5.0);
  EXPECT_EQ(iface->valueInterface()->minimumStepSize().toDouble(), 0.05);
  EXPECT_EQ(iface->text(QAccessible::Value), "2.5500 seconds");
  EXPECT_EQ(SpokenDescription(bar), "") << "a changing description is not every reader's news";
  EXPECT_EQ(SpokenName(bar).isEmpty(), false) << "the name stays";

  CreateMainWindow(kMainFlags);
  QWidget* client = driver_->WidgetFor(client_);
  WinSetWindowText(client_, "Oscillation plot\tDisplacement of both axes against time");
  // A description set this way takes the place of the one after the tab in the window text; the
  // name before the tab stays.
  WinSetAccessibleDescription(client_, "X axis: period 2.5000 seconds");
  pm::core::FlushAccessibleTexts();
  EXPECT_EQ(SpokenName(client), "Oscillation plot");
  EXPECT_EQ(SpokenDescription(client), "X axis: period 2.5000 seconds");
}

// The core decides the names (tests/core_accessible_test.cpp); each kind of
// widget carries its window's, and a label's own words speak for it.
TEST_F(QtDriverTest, EachKindOfWidgetCarriesTheNameOfItsWindow) {
  dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DialogProc, 0, kDlgNamed, nullptr);
  const struct {
    // The expected texts show where names come from. A bar is named by its label together with its
    // group, while a read-out has its own value as the name and that label as the description. A
    // bar with no label gets an empty name, and that is checked as well.
    USHORT id;
    const char16_t* name;
    const char16_t* description;
  } cases[] = {
      {kIdXPeriodBar, u"X Axis Period", u""},
      {kIdLoneBar, u"", u""},
      {kIdXPeriodValue, u"2.5000", u"X Axis Period"},  // a read-out speaks its value
      {kIdTimeValue, u"0.0000", u"Current Time"},
      {kIdXPeriodLabel, u"Period:", u""},
      {kIdCopyDown, u"Copy Down", u""},
      {kIdPlayButton, u"Play", u""},
      {kIdWordButton, u"Cancel", u""},
      {kIdSync, u"Sync X & Y", u""},
      {kIdWeightView, u"Weight", u""},
  };
  for (const auto& c : cases) {
    QWidget* w = Item<QWidget>(c.id);
    ASSERT_NE(w, nullptr) << c.id;
    // The name is asked for first, because that call hands over the texts the description on the
    // next line is read from.
    EXPECT_EQ(SpokenName(w), QString::fromUtf16(c.name)) << "item " << c.id;
    EXPECT_EQ(SpokenDescription(w), QString::fromUtf16(c.description)) << "item " << c.id;
  }
}

TEST_F(QtDriverTest, AccessibleTextsFollowTheTextsTheyComeFrom) {
  dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DialogProc, 0, kDlgNamed, nullptr);
  // Changes the label and not the bar. The bar's name and the read-out's description are built
  // from it, so both have to follow, with the tilde and the colon removed.
  WinSetWindowText(WinWindowFromID(dialog_, kIdXPeriodLabel), "~Length:");
  WinSetWindowText(WinWindowFromID(dialog_, kIdXPeriodValue), " 3.0500");
  EXPECT_EQ(SpokenName(Item<QWidget>(kIdXPeriodBar)), "X Axis Length");
  EXPECT_EQ(SpokenName(Item<QWidget>(kIdXPeriodValue)), "3.0500");
  EXPECT_EQ(SpokenDescription(Item<QWidget>(kIdXPeriodValue)), "X Axis Length");
  WinSetWindowText(WinWindowFromID(dialog_, kIdWeightView), "Moving weight\tA box moved by both axes");
  EXPECT_EQ(SpokenName(Item<QWidget>(kIdWeightView)), "Moving weight");
  EXPECT_EQ(SpokenDescription(Item<QWidget>(kIdWeightView)), "A box moved by both axes");
}

TEST_F(QtDriverTest, WindowsHaveTheRolesAndNamesOfWhatTheyShow) {
  CreateMainWindow(kMainFlags);
  QWidget* top = driver_->WidgetFor(frame_);
  QWidget* client = driver_->WidgetFor(client_);
  QAccessibleInterface* frameIface = QAccessible::queryAccessibleInterface(top);
  QAccessibleInterface* clientIface = QAccessible::queryAccessibleInterface(client);
  ASSERT_NE(frameIface, nullptr);
  ASSERT_NE(clientIface, nullptr);
  EXPECT_EQ(frameIface->role(), QAccessible::Window);
  EXPECT_EQ(clientIface->role(), QAccessible::Graphic);
  // Without a text of its own the client is known by its window's title.
  EXPECT_EQ(SpokenName(client), "vibrelo-test - Test");
  EXPECT_EQ(SpokenDescription(client), "");
  // The program's text for it: a name, and after a tab what it shows.
  WinSetWindowText(client_, "Oscillation plot\tDisplacement of both axes against time");
  EXPECT_EQ(SpokenName(client), "Oscillation plot");
  EXPECT_EQ(SpokenDescription(client), "Displacement of both axes against time");
  EXPECT_EQ(top->windowTitle(), "vibrelo-test - Test");  // the title is not touched

  LoadControls();
  QAccessibleInterface* dialogIface = QAccessible::queryAccessibleInterface(driver_->WidgetFor(dialog_));
  ASSERT_NE(dialogIface, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogIface->role(), QAccessible::Dialog);
  EXPECT_EQ(dialogIface->text(QAccessible::Name), "Controls");
  // A dialog without a title is known by its first line of text.
  const HWND about = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DialogProc, 0, kDlgBorderless, nullptr);
  EXPECT_EQ(SpokenName(driver_->WidgetFor(about)), "Vibrelo");
}

TEST_F(QtDriverTest, ScrollBarValueSetByAnAssistiveToolIsTheUsersChoiceOfPosition) {
  LoadControls();
  QScrollBar* bar = Item<QScrollBar>(kIdBar);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(iface, nullptr);
  ASSERT_NE(iface->valueInterface(), nullptr);
  for (bool follows : {false, true}) {
    g_barFollows = follows;
    g_log.clear();
    // A value set by a tool comes without a drag, so no SB_SLIDERTRACK is expected, only the
    // chosen position and the end of the action.
    iface->valueInterface()->setCurrentValue(70);
    EXPECT_EQ(bar->value(), 50);  // until the owner has heard of it
    pm::core::PumpReady();
    EXPECT_EQ(bar->value(), follows ? 70 : 50);
    const auto scrolls = Logged(WM_HSCROLL);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].mp2, (static_cast<ULONG>(SB_SLIDERPOSITION) << 16) | 70u);
    // The end of the action carries 70 in both rounds, even where the dialog did not follow and
    // the bar is still at 50.
    EXPECT_EQ(scrolls[1].mp2, (static_cast<ULONG>(SB_ENDSCROLL) << 16) | 70u);
    WinSendMsg(WinWindowFromID(dialog_, kIdBar), SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
  }
}

// ---------------------------------------------------------- device pixels

TEST(DevicePixelsTest, LogicalRectanglesCoverTheirDevicePixelsTightly) {
  // Right and bottom are the first pixels outside the rectangle. Left and top are divided and
  // rounded down, right and bottom rounded up. At scale 2, 213 to 535 gives 106.5 to 267.5, so 106
  // to 268, a width of 162; 94 to 387 gives 47 to 194, a height of 147. Rounding the other way
  // would leave a strip unpainted.
  const struct {
    LONG left, top, right, bottom;
    qreal scale;
    QRect expected;
  } cases[] = {
      {0, 0, 640, 480, 1.0, QRect(0, 0, 640, 480)},
      {10, 20, 33, 47, 1.0, QRect(10, 20, 23, 27)},
      {0, 0, 1280, 960, 2.0, QRect(0, 0, 640, 480)},
      {213, 94, 535, 387, 2.0, QRect(106, 47, 162, 147)},  // odd edges widen outward
      {3, 3, 4, 4, 2.0, QRect(1, 1, 1, 1)},
      {0, 0, 301, 150, 1.5, QRect(0, 0, 201, 100)},
  };
  for (const auto& c : cases) {
    const QRect r = pm::qt::CoveringLogicalRect(c.left, c.top, c.right, c.bottom, c.scale);
    EXPECT_EQ(r, c.expected) << c.left << "," << c.top << " " << c.right << "," << c.bottom << " x"
                             << c.scale;
  }
}

TEST(DevicePixelsTest, SizesHandedToAndFroSettle) {
  // A window's logical size goes to the core in device pixels and comes back
  // as the size to show; anything but the same size would resize for ever.
  for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
    // Each size goes to device pixels and back. For 3 at scale 1.5 the exact product is 4.5;
    // whether that becomes 4 or 5, dividing gives 2.67 or 3.33 and both round to 3. With scales of
    // 1 and more the rounding costs at most half a logical pixel, which is why the way back can be
    // exact.
    for (int logical = 0; logical < 2000; ++logical) {
      const LONG device = pm::qt::DevicePixels(logical, scale);
      ASSERT_EQ(pm::qt::RoundLogical(device, scale), logical) << logical << " x" << scale;
    }
  }
}

TEST_F(QtDriverTest, ProgramTitleIsTheBaseNameOfTheCommand) {
  // The title is a C string, hence the comparison by content and not by pointer. The window title
  // tests expect this same text in front of " - Test".
  EXPECT_STREQ(driver_->ProgramTitle(), "vibrelo-test");
}

}  // namespace
