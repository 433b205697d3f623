// SPDX-License-Identifier: MIT
// What the program keeps of itself in the session profile, so that a new
// start in the same place (its page loaded again in the same tab) shows what
// the user left: the parameters of both axes as the plot shows them, whether
// the newest parameters dialog is open with the values its Cancel puts back
// and its Sync X & Y, whether the newest animation dialog is open, and the
// animation's time and whether it plays. Each window keeps its own entry
// when it changes; start-up reads them back. An entry read back is believed
// only whole and in range: any other is ignored, as if never kept.
#pragma once

#include "model/oscillator.h"
#include "platform/pmwin.h"

inline constexpr PCSZ kSessionApp = "Vibrelo";

// The parameters of both axes, which the plot shows.
void KeepSessionAxes(const AxisParams& x, const AxisParams& y);
bool SessionAxes(AxisParams* x, AxisParams* y);

// The newest parameters dialog is open: the parameters it opened with (its
// Cancel's) and its Sync X & Y.
struct ParmsOpening {
  AxisParams x;
  AxisParams y;
  bool sync;
};
void KeepParmsOpen(const ParmsOpening& opening);
void ForgetParmsOpen();
bool SessionParmsOpen(ParmsOpening* opening);

// The newest animation dialog is open.
void KeepAnimOpen(bool open);
bool SessionAnimOpen();

// The animation's time and whether it plays. A time read back is at least 0
// and at most kSessionLongestTime seconds.
inline constexpr double kSessionLongestTime = 86400.0;
struct AnimMoment {
  double time;
  bool playing;
};
void KeepAnimMoment(const AnimMoment& moment);
bool SessionAnimMoment(AnimMoment* moment);

// Every entry gone: the run has ended, and the next one starts as new.
void ForgetSession();
