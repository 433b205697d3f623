// SPDX-License-Identifier: MIT
#include "anim/dorvananim.h"

#include <cmath>

#include "resources/ids.h"
#include "shared/appstate.h"
#include "shared/coordinate.h"
#include "shared/readout.h"
#include "shared/session.h"
#include "shared/texts.h"

DorvanAnimState dorvanAnimState{};

void ResetDorvanAnimState() {
  dorvanAnimState = DorvanAnimState{};
}

void ForgetAnimTerms(const OscillatorTerms* x, const OscillatorTerms* y) {
  for (const OscillatorTerms** p : {&dorvanAnimState.pTermsX, &dorvanAnimState.pTermsY})
    if (*p == x || *p == y) *p = nullptr;
}

namespace {

// Every control works on the one shared record: the newest binding restarts
// the time and takes the read-out, and any running control advances it
// (AnimControlTest.SecondDialogSharesTheTime).
DorvanAnimState& st = dorvanAnimState;

// The weight and its travel from the control's size: at creation, and again
// when a new scale factor gives the control other device pixels.
void Measure(HWND hwnd) {
  WinQueryWindowRect(hwnd, &st.rclBounds);
  const LONG W = st.rclBounds.xRight;
  const LONG H = st.rclBounds.yTop;
  st.cyWeight = H / 5;
  st.cxWeight = W / 5;
  st.cyTravel = H - st.cyWeight;
  st.cxTravel = W - st.cxWeight;
  st.yRest = H / 2 - st.cyWeight / 2;
  st.xRest = W / 2 - st.cxWeight / 2;
  st.rclWeight = RECTL{st.xRest, st.yRest, st.xRest + st.cxWeight, st.yRest + st.cyWeight};
  st.rclWeightOld = st.rclWeight;
}

// The time and whether it plays, in the session profile: a page loaded
// again goes on from there.
void KeepMoment() {
  KeepAnimMoment(AnimMoment{st.animTime, st.playing});
}

// The time, in its read-out and, with its unit, as the read-out's value.
void ShowTime() {
  SetWindowDouble(st.animTime, st.hwndReadout);
  SetAccessibleDouble(st.animTime, "seconds", st.hwndReadout);
  KeepMoment();
}

void Describe(HWND hwnd) {
  WinSetAccessibleDescription(hwnd, WeightDescription().c_str());
}

void Start(HWND hwnd) {
  WinStartTimer(appState.hab, hwnd, ANIM_TIMER_ID, ANIM_TIMER_MS);
  st.playing = true;
  KeepMoment();
  Describe(hwnd);
}

void Stop(HWND hwnd) {
  WinStopTimer(appState.hab, hwnd, ANIM_TIMER_ID);
  st.playing = false;
  KeepMoment();
  Describe(hwnd);
}

// One axis's pixels per unit of displacement: the amplitude either way
// spans the travel.
void Scale(bool yAxis) {
  const OscillatorTerms* terms = yAxis ? st.pTermsY : st.pTermsX;
  if (!terms) return;
  if (yAxis)
    st.yPixelsPerUnit = static_cast<double>(st.cyTravel) / (terms->amplitude * 2.0);
  else
    st.xPixelsPerUnit = static_cast<double>(st.cxTravel) / (terms->amplitude * 2.0);
}

void Bind(MPARAM mp1, MPARAM mp2, bool yAxis) {
  const auto* terms = static_cast<const OscillatorTerms*>(PVOIDFROMMP(mp1));
  (yAxis ? st.pTermsY : st.pTermsX) = terms;
  st.hwndReadout = WinWindowFromID(HWNDFROMMP(mp2), IDC_ANIM_TIME);
  st.animTime = 0.0;
  ShowTime();
  Scale(yAxis);
}

// Advances first and stops after: the tick that passes the limit is still
// shown, and past the limit a start gives one tick more
// (AnimControlTest.RunFromZeroStopsOnTheTwoHundredthTick,
// AnimControlTest.PastTheLimitStartTicksOnceAndStepKeepsGoing).
void Tick(HWND hwnd) {
  st.animTime = ANIM_TIME_STEP + st.animTime;
  if (st.animTime > ANIM_TIME_LIMIT) {
    WinStopTimer(appState.hab, hwnd, ANIM_TIMER_ID);
    st.playing = false;
  }
  ShowTime();
  WinInvalidateRect(hwnd, &st.rclBounds, FALSE);
}

// The lower or left edge of the weight on one axis. Unbound, the weight
// rests; a displacement that is not finite leaves it where it was
// (AnimControlTest.UnboundControlDrawsAtRest,
// AnimControlTest.NonFiniteDisplacementKeepsThatAxis).
LONG Edge(const OscillatorTerms* terms, double pixelsPerUnit, LONG rest, LONG was) {
  if (!terms) return rest;
  const double d = Displacement(*terms, st.animTime);
  const double p = d * pixelsPerUnit;
  LONG edge;
  return ToCoordinate(p + static_cast<double>(rest), &edge) ? edge : was;
}

// The weight at the time of now.
void PlaceWeight() {
  st.rclWeight.xLeft = Edge(st.pTermsX, st.xPixelsPerUnit, st.xRest, st.rclWeight.xLeft);
  st.rclWeight.xRight = st.rclWeight.xLeft + st.cxWeight;
  st.rclWeight.yBottom = Edge(st.pTermsY, st.yPixelsPerUnit, st.yRest, st.rclWeight.yBottom);
  st.rclWeight.yTop = st.rclWeight.yBottom + st.cyWeight;
}

// Laid out at another scale, the control measures itself anew and keeps its
// time: the weight it draws next is the one a control created at this size
// would draw now. Its new surface is all background, so the next paint's
// erase of the resting place, as a new control's, takes nothing away.
void Resize(HWND hwnd) {
  Measure(hwnd);
  Scale(false);
  Scale(true);
  PlaceWeight();
}

void Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  GpiSetColor(hps, CLR_BACKGROUND);
  POINTL pt{st.rclWeightOld.xLeft, st.rclWeightOld.yBottom};
  GpiMove(hps, &pt);
  pt = POINTL{st.rclWeightOld.xRight, st.rclWeightOld.yTop};
  GpiBox(hps, DRO_FILL, &pt, 0, 0);

  PlaceWeight();

  pt = POINTL{st.rclWeight.xLeft, st.rclWeight.yBottom};
  GpiMove(hps, &pt);
  GpiSetColor(hps, CLR_RED);
  pt = POINTL{st.rclWeight.xRight, st.rclWeight.yTop};
  GpiBox(hps, DRO_FILL, &pt, 0, 0);
  st.rclWeightOld = st.rclWeight;
  WinEndPaint(hps);
  Describe(hwnd);
}

}  // namespace

MRESULT DorvanAnimWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Measure(hwnd);
      return nullptr;
    case WM_SIZE:
      Resize(hwnd);
      return nullptr;
    case SAM_SETXTERMS:
      Bind(mp1, mp2, false);
      return nullptr;
    case SAM_SETYTERMS:
      Bind(mp1, mp2, true);
      return nullptr;
    case SAM_RESET:
      Stop(hwnd);
      st.animTime = 0.0;
      ShowTime();
      WinInvalidateRect(hwnd, &st.rclBounds, FALSE);
      return nullptr;
    case SAM_STOP:
      Stop(hwnd);
      return nullptr;
    case SAM_START:
      Start(hwnd);
      return nullptr;
    case SAM_STEP:
      Stop(hwnd);
      Tick(hwnd);
      return nullptr;
    case SAM_SETTIME:
      // A time before the start, or none at all, is not one to show.
      if (const auto* time = static_cast<const double*>(PVOIDFROMMP(mp1));
          time && std::isfinite(*time) && *time >= 0.0) {
        st.animTime = *time;
        ShowTime();
        WinInvalidateRect(hwnd, &st.rclBounds, FALSE);
      }
      return nullptr;
    case WM_TIMER:
      // Whatever timer id the message names (AnimControlTest.TimerMessageOfAnyIdTicks).
      Tick(hwnd);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

namespace {

// Where the weight stands on one axis, from its edge against its resting
// edge: the share of the way from the middle to the end of its travel.
std::string Place(LONG edge, LONG rest, LONG travel, const char* ahead, const char* behind,
                  const char* across) {
  const double half = static_cast<double>(travel) / 2.0;
  const double share = half > 0.0 ? static_cast<double>(edge - rest) / half : 0.0;
  const long long percent = std::llround(std::fabs(share) * 100.0);
  if (percent == 0) return PmText(across);
  return Fill(PmText(share > 0.0 ? ahead : behind), {std::to_string(percent)});
}

}  // namespace

std::string WeightDescription() {
  const std::string time = SpokenDouble(st.animTime, "seconds");
  // While it plays, the words stay the same: the time a reader would hear
  // is stale before it is spoken, and the read-out beside holds it.
  // TRANSLATORS: what a screen reader hears of the animation while it plays.
  if (st.playing) return PmText("Playing.");
  // TRANSLATORS: where the weight stands on each axis, in the sentence
  // "The weight stands <across> and <up and down>."; %1 is a number of percent.
  const std::string x = Place(st.rclWeight.xLeft, st.xRest, st.cxTravel, N_("%1 % of the way to the right"),
                              N_("%1 % of the way to the left"), N_("in the middle from side to side"));
  const std::string y = Place(st.rclWeight.yBottom, st.yRest, st.cyTravel, N_("%1 % of the way to the top"),
                              N_("%1 % of the way to the bottom"), N_("in the middle from top to bottom"));
  // TRANSLATORS: %1 is the time ("2.5000 seconds"), %2 and %3 where the weight stands.
  return Fill(PmText("Stopped at %1. The weight stands %2 and %3."), {time, x, y});
}
