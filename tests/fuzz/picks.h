// SPDX-License-Identifier: MIT
// The choices a step reads from the input: a window handle, a slider
// position, modifier keys, a message and its parameters. Each reads its
// bytes in a fixed order, so that one input always makes the same choices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "anim/dorvananim.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "tests/fuzz/bytes.h"

namespace vibrelo::fuzz {

class Picks {
 public:
  // `seen`: every handle the program issued in this run, live or not.
  Picks(Bytes& bytes, const std::vector<HWND>& seen) : bytes_(bytes), seen_(seen) {}

  // Any handle: mostly one the program issued (live or not), else one it
  // never issued.
  HWND Handle() {
    const std::uint8_t how = bytes_.U8();
    if (how < 208 && !seen_.empty()) return seen_[bytes_.Below(seen_.size())];
    switch (how % 6) {
      case 0:
        return NULLHANDLE;
      case 1:
        return HWND_DESKTOP;
      case 2: {  // a slot in use with a generation it never had
        if (seen_.empty()) return bytes_.U32();
        const HWND h = seen_[bytes_.Below(seen_.size())];
        return h ^ (0x10000u << (bytes_.U8() % 16));
      }
      default:
        return bytes_.U32();
    }
  }

  // One of `list`, or any handle when it is empty.
  HWND From(const std::vector<HWND>& list) {
    return list.empty() ? Handle() : list[bytes_.Below(list.size())];
  }

  // Mostly one of the top-level windows, else any handle.
  HWND Top(const std::vector<HWND>& tops) {
    if (bytes_.U8() < 240 && !tops.empty()) return tops[bytes_.Below(tops.size())];
    return Handle();
  }

  // A slider position: mostly around the scale, sometimes any 16 bits.
  SHORT Position() {
    const std::uint8_t how = bytes_.U8();
    if (how < 200) return static_cast<SHORT>(static_cast<int>(bytes_.U8() % 121) - 10);
    return static_cast<SHORT>(bytes_.U16());
  }

  USHORT Modifiers() {
    const std::uint8_t b = bytes_.U8();
    USHORT m = 0;
    if (b & 1) m |= KC_SHIFT;
    if (b & 2) m |= KC_CTRL;
    if (b & 4) m |= KC_ALT;
    return m;
  }

  // Mostly a message that some window of the program knows, else any.
  ULONG Message() {
    static constexpr ULONG kMessages[] = {
        WM_NULL,       WM_CREATE,        WM_DESTROY, WM_SHOW,      WM_SIZE,        WM_SETFOCUS,
        WM_COMMAND,    WM_CONTROL,       WM_PAINT,   WM_TIMER,     WM_CLOSE,       WM_QUIT,
        WM_HSCROLL,    WM_INITDLG,       WM_CHAR,    BM_CLICK,     BM_QUERYCHECK,  BM_SETCHECK,
        BM_SETDEFAULT, SBM_SETSCROLLBAR, SBM_SETPOS, SBM_QUERYPOS, SBM_QUERYRANGE, SAM_SETXTERMS,
        SAM_SETYTERMS, SAM_RESET,        SAM_STOP,   SAM_START,    SAM_STEP,       SAM_SETTIME,
        WM_USER + 7,   0xFFFF,           0xFFFFFFFFu};
    const std::uint8_t how = bytes_.U8();
    if (how < 224) return kMessages[how % std::size(kMessages)];
    return bytes_.U32();
  }

  // A parameter: an identifier of the program packed as a message carries
  // it, two halves, a handle, or any value at all.
  MPARAM Param() {
    static constexpr USHORT kIds[] = {IDM_PARMS,
                                      IDM_EXIT,
                                      IDM_ANIMATE,
                                      IDM_ABOUT,
                                      IDM_FILE,
                                      DID_OK,
                                      DID_CANCEL,
                                      IDC_PARM_OK,
                                      IDC_PARM_CANCEL,
                                      IDC_PARM_COPYXTOY,
                                      IDC_PARM_COPYYTOX,
                                      IDC_PARM_SYNC,
                                      IDC_PARM_XPERIOD,
                                      IDC_PARM_XMASS,
                                      IDC_PARM_XDAMPING,
                                      IDC_PARM_XPHASE,
                                      IDC_PARM_YPERIOD,
                                      IDC_PARM_YMASS,
                                      IDC_PARM_YDAMPING,
                                      IDC_PARM_YPHASE,
                                      IDC_ANIM_REWIND,
                                      IDC_ANIM_STOP,
                                      IDC_ANIM_PLAY,
                                      IDC_ANIM_CANCEL,
                                      IDC_ANIM_STEP,
                                      IDC_ANIM_VIEW,
                                      IDC_ANIM_TIME,
                                      IDC_ABOUT_THANKS,
                                      0,
                                      0xFFFF};
    switch (bytes_.U8() % 8) {
      case 0:
      case 1:
        return MPFROMSHORT(kIds[bytes_.Below(std::size(kIds))]);
      case 2: {
        const USHORT id = kIds[bytes_.Below(std::size(kIds))];
        return MPFROM2SHORT(id, bytes_.U16());
      }
      case 3:
      case 4: {
        const USHORT lo = bytes_.U16();
        return MPFROM2SHORT(lo, bytes_.U16());
      }
      case 5:
        return MPFROMHWND(Handle());
      case 6:
        return nullptr;
      default:
        return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(bytes_.U64()));
    }
  }

 private:
  Bytes& bytes_;
  const std::vector<HWND>& seen_;
};

}  // namespace vibrelo::fuzz
