// SPDX-License-Identifier: MIT
// The page's terms: the core's kinds, style bits, scroll commands and keys
// as the driver decodes them for the page and from it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/web/web_page.h"

namespace {

using pm::web::KeyFromPage;
using pm::web::PageKey;

TEST(WebPageKeys, BrowserKeysBecomeTheCoresKeys) {
  const struct {
    const char* key;
    const char* code;
    bool shift, ctrl, alt, up;
    USHORT vk, ch, flags;
  } cases[] = {
      {"F1", "F1", false, false, false, false, VK_F1, 0, 0},
      {"F5", "F5", false, false, false, false, VK_F1 + 4, 0, 0},
      {"F12", "F12", false, false, false, true, VK_F12, 0, KC_KEYUP},
      {"Tab", "Tab", false, false, false, false, VK_TAB, 0, 0},
      {"Tab", "Tab", true, false, false, false, VK_BACKTAB, 0, KC_SHIFT},
      {"Enter", "Enter", false, false, false, false, VK_NEWLINE, 0, 0},
      {"Enter", "NumpadEnter", false, false, false, false, VK_ENTER, 0, 0},
      {" ", "Space", false, false, false, false, VK_SPACE, ' ', 0},
      {"Escape", "Escape", false, false, false, false, VK_ESC, 0, 0},
      {"ArrowLeft", "ArrowLeft", false, true, false, false, VK_LEFT, 0, KC_CTRL},
      {"PageDown", "PageDown", false, false, false, false, VK_PAGEDOWN, 0, 0},
      {"a", "KeyA", false, false, true, false, 0, 'a', KC_ALT},
      {"A", "KeyA", true, false, false, false, 0, 'A', KC_SHIFT},
      {"~", "Backquote", true, true, true, true, 0, '~', KC_SHIFT | KC_CTRL | KC_ALT | KC_KEYUP},
  };
  for (const auto& c : cases) {
    const auto k = KeyFromPage(PageKey{c.key, c.code, c.shift, c.ctrl, c.alt, c.up});
    ASSERT_TRUE(k.has_value()) << c.key << " " << c.code;
    EXPECT_EQ(k->vk, c.vk) << c.key << " " << c.code;
    EXPECT_EQ(k->ch, c.ch) << c.key << " " << c.code;
    EXPECT_EQ(k->flags, c.flags) << c.key << " " << c.code;
  }
}

TEST(WebPageKeys, KeysTheProgramDoesNotTakeAreNone) {
  // Modifiers alone, keys the core has no code for, characters past ASCII
  // (UTF-8, more than one byte) and control characters.
  for (const char* key : {"Shift", "Control", "Alt", "Meta", "F13", "F0", "F01", "F1x", "Insert", "Delete",
                          "\xc3\xa9", "\x7f", "\x1b", "", "ab"}) {
    EXPECT_FALSE(KeyFromPage(PageKey{key, "", true, true, true, false}).has_value()) << key;
  }
}

// The page keeps from the browser exactly the keys the driver decodes as
// keys of the program's own.
TEST(WebPageKeys, TheListForThePageNamesEveryKeyOfTheProgramsOwn) {
  std::set<std::string> listed;
  std::istringstream lines(pm::web::ProgramKeyNames());
  for (std::string name; std::getline(lines, name);) {
    EXPECT_TRUE(listed.insert(name).second) << "listed twice: " << name;
    const auto k = KeyFromPage(PageKey{name, name, false, false, false, false});
    ASSERT_TRUE(k.has_value()) << name;
    EXPECT_NE(k->vk, 0) << name;
  }
  std::set<USHORT> codes;
  for (const std::string& name : listed)
    codes.insert(KeyFromPage(PageKey{name, name, false, false, false, false})->vk);
  EXPECT_EQ(codes.size(), listed.size()) << "two names for one key";
  for (int f = 1; f <= 12; ++f) EXPECT_TRUE(listed.count("F" + std::to_string(f))) << "F" << f;
  for (const char* key : {" ", "Tab", "Enter", "Escape", "Backspace", "Home", "End", "ArrowUp"})
    EXPECT_TRUE(listed.count(key)) << key;
}

TEST(WebPageInputs, NamesBecomeKindsAndScrollCommands) {
  using pm::web::InputKind;
  const std::pair<const char*, InputKind> kinds[] = {
      {"menu", InputKind::Menu},     {"key", InputKind::Key},       {"click", InputKind::Click},
      {"scroll", InputKind::Scroll}, {"resize", InputKind::Resize}, {"close", InputKind::Close},
      {"focus", InputKind::Focus},   {"scale", InputKind::Scale},   {"Key", InputKind::Unknown},
      {"", InputKind::Unknown},
  };
  for (const auto& [name, kind] : kinds) EXPECT_EQ(pm::web::InputKindNamed(name), kind) << name;

  const std::pair<const char*, USHORT> commands[] = {
      {"lineLeft", SB_LINELEFT}, {"lineRight", SB_LINERIGHT},
      {"pageLeft", SB_PAGELEFT}, {"pageRight", SB_PAGERIGHT},
      {"track", SB_SLIDERTRACK}, {"position", SB_SLIDERPOSITION},
      {"end", SB_ENDSCROLL},     {"", 0},
      {"lineleft", 0},
  };
  for (const auto& [name, command] : commands) EXPECT_EQ(pm::web::ScrollCommandNamed(name), command) << name;
}

pm::WindowView View(pm::WindowKind kind, HWND parent, ULONG style, ULONG frameFlags) {
  pm::WindowView v;
  v.kind = kind;
  v.parent = parent;
  v.style = style;
  v.frameFlags = frameFlags;
  return v;
}

TEST(WebPageWindows, FrameFlagsBecomeTheBordersParts) {
  using pm::WindowKind;
  const struct {
    const char* what;
    pm::WindowView view;
    bool topLevel, titleBar, close, minimise, maximise, sizeBorder, dialogBorder, shellSized;
  } cases[] = {
      {"main window",
       View(WindowKind::Frame, HWND_DESKTOP, 0,
            FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SIZEBORDER | FCF_SHELLPOSITION),
       true, true, true, true, true, true, false, true},
      {"dialog with a title",
       View(WindowKind::Dialog, HWND_DESKTOP, FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU), true, true, true,
       false, false, false, false, false},
      {"dialog without a title",
       View(WindowKind::Dialog, HWND_DESKTOP, FS_DLGBORDER, FCF_SYSMENU | FCF_MINBUTTON), true, false, false,
       false, false, false, true, false},
      {"bare frame", View(WindowKind::Frame, HWND_DESKTOP, 0, FCF_SIZEBORDER), true, false, false, false,
       false, true, false, false},
      {"frame inside a window", View(WindowKind::Frame, 7, 0, FCF_TITLEBAR | FCF_SIZEBORDER), false, false,
       false, false, false, false, false, false},
      {"painted window on the desktop", View(WindowKind::Painted, HWND_DESKTOP, 0, FCF_TITLEBAR), false,
       false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    const pm::web::PageWindow w = pm::web::DescribeWindow(c.view);
    EXPECT_EQ(w.topLevel, c.topLevel) << c.what;
    EXPECT_EQ(w.titleBar, c.titleBar) << c.what;
    EXPECT_EQ(w.closeButton, c.close) << c.what;
    EXPECT_EQ(w.minimiseButton, c.minimise) << c.what;
    EXPECT_EQ(w.maximiseButton, c.maximise) << c.what;
    EXPECT_EQ(w.sizeBorder, c.sizeBorder) << c.what;
    EXPECT_EQ(w.dialogBorder, c.dialogBorder) << c.what;
    EXPECT_EQ(w.shellSized, c.shellSized) << c.what;
  }
}

TEST(WebPageWindows, KindsTextAlignmentAndDisabledByName) {
  using pm::WindowKind;
  const struct {
    pm::WindowView view;
    const char *kind, *align, *verticalAlign;
    bool disabled;
  } cases[] = {
      {View(WindowKind::StaticText, 5, DT_RIGHT | DT_VCENTER, 0), "text", "right", "center", false},
      {View(WindowKind::StaticText, 5, DT_CENTER | DT_BOTTOM, 0), "text", "center", "bottom", false},
      {View(WindowKind::StaticText, 5, DT_LEFT | DT_TOP | WS_DISABLED, 0), "text", "left", "top", true},
      {View(WindowKind::PushButton, 5, WS_DISABLED | WS_VISIBLE, 0), "button", "left", "top", true},
      {View(WindowKind::CheckBox, 5, 0, 0), "checkbox", "left", "top", false},
      {View(WindowKind::GroupBox, 5, DT_RIGHT, 0), "group", "left", "top", false},
      {View(WindowKind::ScrollBar, 5, 0, 0), "scrollbar", "left", "top", false},
      {View(WindowKind::Painted, 5, 0, 0), "painted", "left", "top", false},
      {View(WindowKind::Frame, HWND_DESKTOP, 0, 0), "frame", "left", "top", false},
      {View(WindowKind::Dialog, HWND_DESKTOP, 0, 0), "dialog", "left", "top", false},
  };
  for (const auto& c : cases) {
    const pm::web::PageWindow w = pm::web::DescribeWindow(c.view);
    EXPECT_STREQ(w.kind, c.kind);
    EXPECT_STREQ(w.align, c.align) << c.kind;
    EXPECT_STREQ(w.verticalAlign, c.verticalAlign) << c.kind;
    EXPECT_EQ(w.disabled, c.disabled) << c.kind;
  }
}

TEST(WebPageWindows, AModalDialogWhoseOnlyTabStopIsAButtonIsAnAlert) {
  using pm::WindowKind;
  const auto text = View(WindowKind::StaticText, 5, WS_VISIBLE, 0);
  const auto button = View(WindowKind::PushButton, 5, WS_VISIBLE | WS_TABSTOP, 0);
  const auto bar = View(WindowKind::ScrollBar, 5, WS_VISIBLE | WS_TABSTOP, 0);
  const auto check = View(WindowKind::CheckBox, 5, WS_VISIBLE | WS_TABSTOP, 0);
  const auto picture = View(WindowKind::Painted, 5, WS_VISIBLE | WS_TABSTOP, 0);
  const auto unreached = View(WindowKind::PushButton, 5, WS_VISIBLE, 0);
  const struct {
    const char* what;
    std::vector<pm::WindowView> controls;
    bool alert;
  } cases[] = {
      {"lines and one button (the About box)", {text, text, text, button}, true},
      {"one button alone", {button}, true},
      {"one button and one that Tab never reaches", {text, button, unreached}, true},
      {"two buttons", {text, button, button}, false},
      {"a button and a bar", {button, bar}, false},
      {"a button and a check box", {check, button}, false},
      {"a button and a picture that takes the focus", {picture, button}, false},
      {"one bar, no button", {text, bar}, false},
      {"no tab stop", {text, unreached}, false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(pm::web::IsAlert(c.controls), c.alert) << c.what;
}

TEST(WebPageMenus, ItemStylesBecomeSeparatorSubmenuAndDisabled) {
  const struct {
    USHORT style, attribute;
    bool separator, submenu, disabled;
  } cases[] = {
      {0, 0, false, false, false},
      {MIS_SUBMENU, 0, false, true, false},
      {MIS_SEPARATOR, 0, true, false, false},
      {MIS_SEPARATOR | MIS_SUBMENU, 0, true, false, false},  // a separator opens nothing
      {0, MIA_DISABLED, false, false, true},
      {MIS_SUBMENU, MIA_DISABLED, false, true, true},
  };
  for (const auto& c : cases) {
    const pm::web::PageMenuItem m =
        pm::web::DescribeMenuItem(MENUITEMDEF{"~File", c.style, c.attribute, 1, nullptr, 0});
    EXPECT_EQ(m.separator, c.separator) << c.style << " " << c.attribute;
    EXPECT_EQ(m.submenu, c.submenu) << c.style << " " << c.attribute;
    EXPECT_EQ(m.disabled, c.disabled) << c.style << " " << c.attribute;
  }
  // The row shows its text with the mnemonic's letter marked and its key
  // apart; a reader hears the words.
  const pm::web::PageMenuItem exit = pm::web::DescribeMenuItem(MENUITEMDEF{"E~xit\tF3", 0, 0, 2, nullptr, 0});
  EXPECT_EQ(exit.text, "Exit");
  EXPECT_EQ(exit.mnemonic, 1);
  EXPECT_EQ(exit.key, "F3");
  EXPECT_EQ(exit.name, "Exit F3");
  const pm::web::PageMenuItem about = pm::web::DescribeMenuItem(MENUITEMDEF{"~About", 0, 0, 3, nullptr, 0});
  EXPECT_EQ(about.text, "About");
  EXPECT_EQ(about.mnemonic, 0);
  EXPECT_EQ(about.key, "");
}

// The letter's place is counted as the page's strings count it, in UTF-16
// units, whatever the bytes before it.
TEST(WebPageTexts, TheMnemonicMarkBecomesTheLettersPlace) {
  const struct {
    const char *text, *shown;
    int mnemonic;
  } cases[] = {
      {"~Play", "Play", 0},
      {"Sync ~X & Y", "Sync X & Y", 5},
      {"Copy Down", "Copy Down", -1},
      {"", "", -1},
      {"end~", "end~", -1},                                // no letter after it: shown as it is
      {"a~~b", "a~b", 1},                                  // the letter may be a tilde itself
      {"~a~b", "a~b", 0},                                  // only the first marks one
      {"\xc3\xa9t\xc3\xa9 ~A", "\xc3\xa9t\xc3\xa9 A", 4},  // two bytes, one unit each
      {"\xf0\x9f\x8e\xb5 ~M", "\xf0\x9f\x8e\xb5 M", 3},    // four bytes, two units
  };
  for (const auto& c : cases) {
    const pm::web::PageText t = pm::web::SplitMnemonic(c.text);
    EXPECT_EQ(t.text, c.shown) << c.text;
    EXPECT_EQ(t.mnemonic, c.mnemonic) << c.text;
  }
}

}  // namespace
