// SPDX-License-Identifier: MIT
#include "platform/web/web_page.h"

#include <array>
#include <utility>

#include "platform/core/accessible.h"

namespace pm::web {

namespace {

const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::Frame:
      return "frame";
    case WindowKind::Dialog:
      return "dialog";
    case WindowKind::Painted:
      return "painted";
    case WindowKind::PushButton:
      return "button";
    case WindowKind::CheckBox:
      return "checkbox";
    case WindowKind::StaticText:
      return "text";
    case WindowKind::GroupBox:
      return "group";
    case WindowKind::ScrollBar:
      return "scrollbar";
  }
  return "";
}

// The browser's key names for the core's keys; F1 to F12 follow.
constexpr std::array<std::pair<std::string_view, USHORT>, 13> kKeys{{
    {"Backspace", VK_BACKSPACE},
    {"Tab", VK_TAB},
    {"Enter", VK_NEWLINE},
    {"Escape", VK_ESC},
    {" ", VK_SPACE},
    {"PageUp", VK_PAGEUP},
    {"PageDown", VK_PAGEDOWN},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
}};
constexpr int kFunctionKeys = VK_F12 - VK_F1 + 1;

// F1 to F12 as VK_F1 onwards; 0 for any other name.
USHORT FunctionKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F' || key[1] == '0') return 0;
  int n = 0;
  for (const char c : key.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kFunctionKeys ? static_cast<USHORT>(VK_F1 + n - 1) : 0;
}

USHORT VirtualKey(const PageKey& k) {
  if (const USHORT f = FunctionKey(k.key)) return f;
  if (k.key == "Tab" && k.shift) return VK_BACKTAB;
  if (k.key == "Enter" && k.code == "NumpadEnter") return VK_ENTER;
  for (const auto& [name, vk] : kKeys)
    if (k.key == name) return vk;
  return 0;
}

}  // namespace

PageWindow DescribeWindow(const WindowView& view) {
  PageWindow w;
  w.kind = KindName(view.kind);
  w.topLevel =
      view.parent == HWND_DESKTOP && (view.kind == WindowKind::Frame || view.kind == WindowKind::Dialog);
  if (w.topLevel) {
    w.titleBar = view.frameFlags & FCF_TITLEBAR;
    w.closeButton = w.titleBar && (view.frameFlags & FCF_SYSMENU);
    w.minimiseButton = w.titleBar && (view.frameFlags & FCF_MINBUTTON);
    w.maximiseButton = w.titleBar && (view.frameFlags & FCF_MAXBUTTON);
    w.dialogBorder = !w.titleBar && (view.style & FS_DLGBORDER);
    w.sizeBorder = view.frameFlags & FCF_SIZEBORDER;
    w.shellSized = view.frameFlags & FCF_SHELLPOSITION;
  }
  w.disabled = view.style & WS_DISABLED;
  if (view.kind == WindowKind::StaticText) {
    w.align = (view.style & DT_RIGHT) ? "right" : (view.style & DT_CENTER) ? "center" : "left";
    w.verticalAlign = (view.style & DT_VCENTER) ? "center" : (view.style & DT_BOTTOM) ? "bottom" : "top";
  }
  return w;
}

bool IsAlert(const std::vector<WindowView>& controls) {
  int stops = 0;
  bool button = false;
  for (const WindowView& c : controls) {
    if (!(c.style & WS_TABSTOP)) continue;
    ++stops;
    button = c.kind == WindowKind::PushButton;
  }
  return stops == 1 && button;
}

PageText SplitMnemonic(std::string_view utf8) {
  PageText t;
  const std::size_t tilde = utf8.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= utf8.size()) {
    t.text = utf8;
    return t;
  }
  t.text.assign(utf8.substr(0, tilde)).append(utf8.substr(tilde + 1));
  // UTF-16 units before the letter: one for each character, two for one
  // past the Basic Multilingual Plane (a four-byte sequence).
  int units = 0;
  for (const char c : utf8.substr(0, tilde)) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) ++units;
    if ((b & 0xF8) == 0xF0) ++units;
  }
  t.mnemonic = units;
  return t;
}

bool ShowsMnemonic(WindowKind kind) {
  return kind == WindowKind::PushButton || kind == WindowKind::CheckBox || kind == WindowKind::GroupBox;
}

PageMenuItem DescribeMenuItem(const MENUITEMDEF& item) {
  PageMenuItem m;
  const char* text = item.text ? item.text : "";
  const std::string row = core::Cp437ToUtf8(text);
  const std::size_t tab = row.find('\t');
  PageText label = SplitMnemonic(std::string_view(row).substr(0, tab));
  m.text = std::move(label.text);
  m.mnemonic = label.mnemonic;
  if (tab != std::string::npos) m.key = row.substr(tab + 1);
  m.name = core::MenuItemName(text);
  m.separator = item.style & MIS_SEPARATOR;
  m.submenu = !m.separator && (item.style & MIS_SUBMENU);
  m.disabled = item.attribute & MIA_DISABLED;
  return m;
}

InputKind InputKindNamed(std::string_view name) {
  constexpr std::pair<std::string_view, InputKind> kinds[] = {
      {"menu", InputKind::Menu},     {"key", InputKind::Key},       {"click", InputKind::Click},
      {"scroll", InputKind::Scroll}, {"resize", InputKind::Resize}, {"close", InputKind::Close},
      {"focus", InputKind::Focus},   {"scale", InputKind::Scale},
  };
  for (const auto& [n, kind] : kinds)
    if (name == n) return kind;
  return InputKind::Unknown;
}

USHORT ScrollCommandNamed(std::string_view name) {
  constexpr std::pair<std::string_view, USHORT> commands[] = {
      {"lineLeft", SB_LINELEFT},   {"lineRight", SB_LINERIGHT}, {"pageLeft", SB_PAGELEFT},
      {"pageRight", SB_PAGERIGHT}, {"track", SB_SLIDERTRACK},   {"position", SB_SLIDERPOSITION},
      {"end", SB_ENDSCROLL},
  };
  for (const auto& [n, command] : commands)
    if (name == n) return command;
  return 0;
}

std::optional<CoreKey> KeyFromPage(const PageKey& k) {
  CoreKey key;
  key.vk = VirtualKey(k);
  // Characters are the printable ASCII ones, the only ones the dialogs take.
  if (k.key.size() == 1 && k.key[0] >= 0x20 && k.key[0] < 0x7f) key.ch = static_cast<USHORT>(k.key[0]);
  if (!key.vk && !key.ch) return std::nullopt;
  if (k.shift) key.flags |= KC_SHIFT;
  if (k.ctrl) key.flags |= KC_CTRL;
  if (k.alt) key.flags |= KC_ALT;
  if (k.up) key.flags |= KC_KEYUP;
  return key;
}

std::string ProgramKeyNames() {
  std::string names;
  for (const auto& [name, vk] : kKeys) names.append(name).push_back('\n');
  for (int n = 1; n <= kFunctionKeys; ++n) names.append("F" + std::to_string(n)).push_back('\n');
  return names;
}

}  // namespace pm::web
