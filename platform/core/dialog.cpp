// SPDX-License-Identifier: MIT
// Dialogs: templates in dialog units, modeless and modal loading, dismissal
// and the reclaiming of dismissed dialogs, and the default dialog procedure.
#include <algorithm>
#include <cctype>

#include "platform/core/core_internal.h"

namespace pm::core {

// Dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height up. Truncated, as integer pixels are.
RECTL DialogUnitsToPixels(SHORT x, SHORT y, SHORT cx, SHORT cy, const FontMetrics& font) {
  const auto hx = [&](LONG v) { return v * font.avgCharWidth / 4; };
  const auto vy = [&](LONG v) { return v * font.charHeight / 8; };
  const LONG left = hx(x), bottom = vy(y);
  return RECTL{left, bottom, left + hx(cx), bottom + vy(cy)};
}

namespace {

const DLGTEMPLATEDEF* FindTemplate(ULONG id) {
  const RESOURCETABLE& res = Resources();
  for (std::size_t i = 0; i < res.dialogCount; ++i)
    if (res.dialogs[i].id == id) return &res.dialogs[i];
  return nullptr;
}

bool IsTabStop(const Window& w) {
  return (w.style & WS_TABSTOP) && w.visible && !(w.style & WS_DISABLED);
}

HWND FirstTabStop(const Window& dlg) {
  for (HWND k : dlg.children)
    if (Window* c = Get(k); c && IsTabStop(*c)) return k;
  return NULLHANDLE;
}

HWND DefaultButton(const Window& dlg) {
  for (HWND k : dlg.children)
    if (Window* c = Get(k); c && c->kind == WindowKind::PushButton && c->isDefault) return k;
  return NULLHANDLE;
}

// The push button whose "~" mnemonic is `ch`, if any: the letter after the
// marker, in any language's case.
HWND MnemonicButton(const Window& dlg, USHORT ch) {
  if (ch == 0) return NULLHANDLE;
  const char32_t want = FoldCase(ch);
  for (HWND k : dlg.children) {
    Window* c = Get(k);
    if (!c || (c->kind != WindowKind::PushButton && c->kind != WindowKind::CheckBox)) continue;
    const auto t = c->text.find('~');
    if (t != std::string::npos && t + 1 < c->text.size() &&
        FoldCase(FirstCodePoint(std::string_view(c->text).substr(t + 1))) == want)
      return k;
  }
  return NULLHANDLE;
}

void MoveTabFocus(Window& dlg, bool forward) {
  std::vector<HWND> stops;
  for (HWND k : dlg.children)
    if (Window* c = Get(k); c && IsTabStop(*c)) stops.push_back(k);
  if (stops.empty()) return;
  const HWND cur = S().focus;
  auto it = std::find(stops.begin(), stops.end(), cur);
  std::size_t i = 0;
  if (it == stops.end())
    i = forward ? 0 : stops.size() - 1;
  else {
    const std::size_t at = static_cast<std::size_t>(it - stops.begin());
    i = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  }
  SetFocusWindow(stops[i], false);
}

HWND LoadDialog(HWND parent, HWND owner, PFNWP proc, ULONG id, PVOID createParams, bool modal) {
  State& s = S();
  const DLGTEMPLATEDEF* t = FindTemplate(id);
  if (!t) return NULLHANDLE;
  // A dialog comes whole or not at all: with the handle table too full for
  // its frame and every item, a dialog missing some bars would read them
  // as zero.
  if (FreeHandles() < 1 + t->count) return NULLHANDLE;
  const DialogLayout layout = LayOutDialog(*t);
  const RECTL frameRect = DialogFrameRect(*t, layout);
  const HWND dlg = CreateWindowRecord(parent == NULLHANDLE ? HWND_DESKTOP : parent, WC_FRAME,
                                      PmText(t->title), t->style & ~WS_VISIBLE, frameRect, owner, t->id,
                                      t->frameFlags, true, proc ? proc : WinDefDlgProc);
  if (!dlg) return NULLHANDLE;
  for (std::size_t i = 0; i < t->count; ++i) {
    const DLGITEMDEF& it = t->items[i];
    const RECTL r = MirrorItemRect(DialogItemRect(*t, i, layout), frameRect.xRight - frameRect.xLeft);
    if (!Get(dlg)) return NULLHANDLE;
    const HWND item =
        CreateWindowRecord(dlg, it.windowClass, PmText(it.text), it.style, r, dlg, it.id, 0, false, nullptr);
    if (Window* made = Get(item)) made->templateItem = static_cast<int>(i);
  }
  Window* w = Get(dlg);
  if (!w) return NULLHANDLE;
  w->textScale = layout.narrow;
  const HWND firstStop = FirstTabStop(*w);
  MRESULT r = w->proc(dlg, WM_INITDLG, MPFROMHWND(firstStop), createParams);
  w = Get(dlg);
  if (!w) return NULLHANDLE;
  // FALSE from WM_INITDLG leaves the focus to the platform: the first tab
  // stop takes it.
  if (LONGFROMMR(r) == 0 && !w->dismissed) {
    const HWND stop = FirstTabStop(*w);
    SetFocusWindow(stop ? stop : dlg, false);
  }
  if (modal) {
    w->modal = true;
    s.modalDialog = dlg;
    NoteModal(dlg, true);
  }
  if ((t->style & WS_VISIBLE) && !w->dismissed) ShowWindowRecord(*w, true);
  return dlg;
}

// Moves a window to `r` (in its parent's pixels) and gives it that size; a
// new size reaches its procedure as WM_SIZE, as any resize does.
void PlaceAt(Window& w, const RECTL& r) {
  const LONG cx = w.rect.xRight - w.rect.xLeft, cy = w.rect.yTop - w.rect.yBottom;
  w.rect = RECTL{r.xLeft, r.yBottom, r.xLeft + cx, r.yBottom + cy};
  ResizeWindow(w, r.xRight - r.xLeft, r.yTop - r.yBottom);
}

// Every window inside `hwnd`, for the driver to place again: at a new scale
// the same device pixels may stand for other ones of the driver's.
void QueueTreePlaced(HWND hwnd) {
  for (const HWND child : Children(hwnd)) {
    NotePlaced(child, true);
    QueueTreePlaced(child);
  }
}

}  // namespace

// Every dialog on the screen, the frame and each item of its template, in
// today's dialog font: after a new scale factor the dialog looks as one
// loaded now would, and a painted item draws afresh on a surface of its new
// size. A dismissed dialog is left as it is: it is never shown again.
void RelayOutDialogs() {
  for (const HWND dlg : TopLevelWindows()) {
    Window* w = Get(dlg);
    if (!w || !w->isDialog || w->dismissed) continue;
    const DLGTEMPLATEDEF* t = FindTemplate(w->id);
    if (!t) continue;
    const DialogLayout layout = LayOutDialog(*t);
    w->textScale = layout.narrow;
    const RECTL frame = DialogFrameRect(*t, layout);
    PlaceAt(*w, frame);
    // A procedure that hears of its new size may create or destroy windows.
    const std::vector<HWND> items = Children(dlg);
    for (const HWND item : items) {
      Window* c = Get(item);
      if (!c || c->templateItem < 0 || static_cast<std::size_t>(c->templateItem) >= t->count) continue;
      PlaceAt(*c, MirrorItemRect(DialogItemRect(*t, static_cast<std::size_t>(c->templateItem), layout),
                                 frame.xRight - frame.xLeft));
    }
    // Told even when no pixel moved: the driver shows the same pixels at its
    // new scale.
    NotePlaced(dlg, true);
    QueueTreePlaced(dlg);
    NamesChanged(dlg);
  }
  // The new screen is shared anew.
  ArrangeTopLevels();
}

// Called after every dispatched message: dismissed modeless dialogs go once
// the message that dismissed them has been handled.
void ReclaimDismissedDialogs() {
  State& s = S();
  if (s.dismissedDialogs.empty() || !s.reclaimDue) return;
  s.reclaimDue = false;
  std::vector<HWND> keep;
  const std::vector<HWND> list = s.dismissedDialogs;
  s.dismissedDialogs.clear();
  for (HWND d : list) {
    if (!Get(d)) continue;
    // A control of a dismissed dialog may still run its timer unseen; the
    // dialog is reclaimed once nothing in it runs any more.
    if (RunsATimer(d))
      keep.push_back(d);
    else
      DestroyWindowTree(d);
  }
  s.dismissedDialogs.insert(s.dismissedDialogs.end(), keep.begin(), keep.end());
}

}  // namespace pm::core

using namespace pm::core;

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, ULONG, ULONG id, PVOID createParams) {
  return LoadDialog(parent, owner, proc, id, createParams, false);
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, ULONG, ULONG id, PVOID createParams) {
  State& s = S();
  const HWND previousModal = s.modalDialog;
  const HWND dlg = LoadDialog(parent, owner, proc, id, createParams, true);
  if (!dlg) return DID_ERROR;
  QMSG m{};
  for (;;) {
    Window* w = Get(dlg);
    if (!w || w->dismissed) break;
    if (!WinGetMsg(1, &m, NULLHANDLE, 0, 0)) {
      // The run is ending: leave the quit for the program's own loop.
      WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
      break;
    }
    WinDispatchMsg(1, &m);
  }
  ULONG result = DID_ERROR;
  if (Window* w = Get(dlg)) {
    result = w->result;
    NoteModal(dlg, false);
    DestroyWindowTree(dlg);
  }
  s.modalDialog = Get(previousModal) ? previousModal : NULLHANDLE;
  return result;
}

BOOL WinDismissDlg(HWND dialog, ULONG result) {
  Window* w = Get(dialog);
  if (!w || !w->isDialog || w->dismissed) return FALSE;
  w->result = result;
  ShowWindowRecord(*w, false);
  w->dismissed = true;
  State& s = S();
  if (IsAncestor(dialog, s.focus)) {
    // The focus goes back to the owner's window.
    SetFocusWindow(Get(w->owner) ? w->owner : NULLHANDLE, false);
  }
  if (!w->modal) {
    s.dismissedDialogs.push_back(dialog);
    s.reclaimDue = true;
  }
  return TRUE;
}

MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Get(dialog);
  if (!w) return nullptr;
  switch (msg) {
    case WM_INITDLG:
      return nullptr;
    case WM_COMMAND:
      WinDismissDlg(dialog, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    case WM_CHAR: {
      const USHORT fs = SHORT1FROMMP(mp1);
      if (fs & KC_KEYUP) return nullptr;
      const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
      const USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
      if (vk == VK_ESC) {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return nullptr;
      }
      if (vk == VK_NEWLINE || vk == VK_ENTER) {
        // Enter presses the push button that has the focus, else the default.
        Window* f = Get(S().focus);
        HWND target =
            (f && f->kind == pm::WindowKind::PushButton && f->parent == dialog) ? f->hwnd : DefaultButton(*w);
        if (target) PressButton(target);
        return nullptr;
      }
      if (vk == VK_TAB || vk == VK_BACKTAB) {
        MoveTabFocus(*w, vk == VK_TAB && !(fs & KC_SHIFT));
        return nullptr;
      }
      if ((fs & KC_ALT) && ch) {
        if (HWND b = MnemonicButton(*w, ch)) {
          PressButton(b);
          return nullptr;
        }
      }
      return WinDefWindowProc(dialog, msg, mp1, mp2);
    }
    default:
      return WinDefWindowProc(dialog, msg, mp1, mp2);
  }
}
