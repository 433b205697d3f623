// SPDX-License-Identifier: MIT
#include "shared/session.h"

#include <cmath>
#include <cstring>

#include "model/scales.h"

namespace {

constexpr PCSZ kAxesKey = "Axes";
constexpr PCSZ kParmsKey = "ParmsDialog";
constexpr PCSZ kAnimKey = "AnimDialog";
constexpr PCSZ kMomentKey = "AnimTime";

// Each entry's own mark, so that an entry of another kind, or of an older
// form, is not taken for it.
constexpr ULONG kAxesMark = 0x56415831;    // "VAX1"
constexpr ULONG kParmsMark = 0x56505231;   // "VPR1"
constexpr ULONG kAnimMark = 0x56414E31;    // "VAN1"
constexpr ULONG kMomentMark = 0x56544D31;  // "VTM1"

// The four values of each axis a user sets; the others are the defaults.
struct AxesRecord {
  ULONG mark;
  ULONG flags;
  double values[8];  // X period, mass, damping, phase, then Y's
};
static_assert(sizeof(AxesRecord) == 72, "no padding: every byte is written");

struct FlagRecord {
  ULONG mark;
  ULONG flags;
};

struct MomentRecord {
  ULONG mark;
  ULONG flags;
  double time;
};
static_assert(sizeof(MomentRecord) == 16, "no padding: every byte is written");

constexpr ULONG kSyncFlag = 1;
constexpr ULONG kPlayingFlag = 1;

template <class Record>
void Keep(PCSZ key, const Record& record) {
  PrfWriteProfileData(HINI_SESSIONPROFILE, kSessionApp, key, &record, sizeof record);
}

void Forget(PCSZ key) {
  PrfWriteProfileData(HINI_SESSIONPROFILE, kSessionApp, key, nullptr, 0);
}

// The entry, when it is there with exactly the record's size and mark and
// no flag but `flags`; a longer entry does not fit the buffer.
template <class Record>
bool Read(PCSZ key, ULONG mark, ULONG flags, Record* record) {
  Record r{};
  ULONG size = sizeof r;
  if (!PrfQueryProfileData(HINI_SESSIONPROFILE, kSessionApp, key, &r, &size)) return false;
  if (size != sizeof r || r.mark != mark || (r.flags & ~flags) != 0) return false;
  *record = r;
  return true;
}

bool Within(double v, double last) {
  return std::isfinite(v) && v >= 0.0 && v <= last;
}

AxesRecord Pack(ULONG mark, ULONG flags, const AxisParams& x, const AxisParams& y) {
  return AxesRecord{
      mark, flags, {x.period, x.mass, x.damping, x.phase, y.period, y.mass, y.damping, y.phase}};
}

// Both axes from a record whose every value lies on its scale.
bool Unpack(const AxesRecord& r, AxisParams* x, AxisParams* y) {
  constexpr double kLast[4] = {kPeriodScale, kMassScale, kDampingScale, kPhaseScale};
  for (int i = 0; i < 8; ++i)
    if (!Within(r.values[i], kLast[i % 4])) return false;
  AxisParams* axes[2] = {x, y};
  for (int a = 0; a < 2; ++a) {
    AxisParams p = kDefaultParams;
    p.period = r.values[a * 4];
    p.mass = r.values[a * 4 + 1];
    p.damping = r.values[a * 4 + 2];
    p.phase = r.values[a * 4 + 3];
    *axes[a] = p;
  }
  return true;
}

}  // namespace

void KeepSessionAxes(const AxisParams& x, const AxisParams& y) {
  Keep(kAxesKey, Pack(kAxesMark, 0, x, y));
}

bool SessionAxes(AxisParams* x, AxisParams* y) {
  AxesRecord r;
  return Read(kAxesKey, kAxesMark, 0, &r) && Unpack(r, x, y);
}

void KeepParmsOpen(const ParmsOpening& opening) {
  Keep(kParmsKey, Pack(kParmsMark, opening.sync ? kSyncFlag : 0, opening.x, opening.y));
}

void ForgetParmsOpen() {
  Forget(kParmsKey);
}

bool SessionParmsOpen(ParmsOpening* opening) {
  AxesRecord r;
  ParmsOpening o{};
  if (!Read(kParmsKey, kParmsMark, kSyncFlag, &r) || !Unpack(r, &o.x, &o.y)) return false;
  o.sync = (r.flags & kSyncFlag) != 0;
  *opening = o;
  return true;
}

void KeepAnimOpen(bool open) {
  if (open)
    Keep(kAnimKey, FlagRecord{kAnimMark, 0});
  else
    Forget(kAnimKey);
}

bool SessionAnimOpen() {
  FlagRecord r;
  return Read(kAnimKey, kAnimMark, 0, &r);
}

void KeepAnimMoment(const AnimMoment& moment) {
  Keep(kMomentKey, MomentRecord{kMomentMark, moment.playing ? kPlayingFlag : 0, moment.time});
}

bool SessionAnimMoment(AnimMoment* moment) {
  MomentRecord r;
  if (!Read(kMomentKey, kMomentMark, kPlayingFlag, &r) || !Within(r.time, kSessionLongestTime)) return false;
  *moment = AnimMoment{r.time, (r.flags & kPlayingFlag) != 0};
  return true;
}

void ForgetSession() {
  PrfWriteProfileData(HINI_SESSIONPROFILE, kSessionApp, nullptr, nullptr, 0);
}
