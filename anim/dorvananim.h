// SPDX-License-Identifier: MIT
// The weight animation control: one red box that the X axis moves left and
// right and the Y axis up and down, at one shared animation time.
#pragma once

#include <string>

#include "model/oscillator.h"
#include "platform/pmwin.h"

// Private messages of the control (and SAM_STOP of the animation dialog).
inline constexpr ULONG SAM_SETXTERMS = WM_USER + 0;  // mp1 terms, mp2 owner
inline constexpr ULONG SAM_SETYTERMS = WM_USER + 1;  // mp1 terms, mp2 owner
inline constexpr ULONG SAM_RESET = WM_USER + 2;
inline constexpr ULONG SAM_STOP = WM_USER + 3;
inline constexpr ULONG SAM_START = WM_USER + 4;
inline constexpr ULONG SAM_STEP = WM_USER + 5;
// mp1: a const double*, the time to show, in seconds; the control neither
// starts nor stops.
inline constexpr ULONG SAM_SETTIME = WM_USER + 6;

inline constexpr double ANIM_TIME_STEP = 0.05;   // seconds per tick
inline constexpr double ANIM_TIME_LIMIT = 10.0;  // a tick past this stops
inline constexpr ULONG ANIM_TIMER_ID = 0;
inline constexpr ULONG ANIM_TIMER_MS = 50;

// The one record that every DorvanAnim window shares, on purpose: the
// animation has one time, whichever dialog shows it. The newest binding
// (each animation dialog's opening) restarts the time and takes that
// dialog's read-out, and any running control advances the same time and
// weight (AnimControlTest.SecondDialogSharesTheTime), so a user who opens a
// second animation dialog sees one animation, not two.
struct DorvanAnimState {
  RECTL rclBounds;  // the control, measured at creation and at each new
                    // size; invalidated after each tick
  RECTL rclWeight;  // the weight as the last paint computed it
  LONG cyWeight;
  LONG cxWeight;
  LONG cyTravel;
  LONG cxTravel;
  double yPixelsPerUnit;
  double xPixelsPerUnit;
  LONG yRest;  // yBottom of the weight at zero displacement
  LONG xRest;  // xLeft of the weight at zero displacement
  const OscillatorTerms* pTermsX;
  const OscillatorTerms* pTermsY;
  HWND hwndReadout;
  RECTL rclWeightOld;  // the weight last drawn, erased by the next paint
  double animTime;     // seconds
  bool playing;        // its timer runs: a screen reader hears it as moving
};

extern DorvanAnimState dorvanAnimState;

// Back to all zero, as at process start.
void ResetDorvanAnimState();

// Terms about to go (their owner, the main window's client, is destroyed):
// the shared record no longer points at them, and an axis bound to them
// rests.
void ForgetAnimTerms(const OscillatorTerms* x, const OscillatorTerms* y);

MRESULT DorvanAnimWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// What the control shows, in words for a screen reader: playing and the
// time, or stopped, the time and where the weight stands, from the last
// paint's weight.
std::string WeightDescription();
