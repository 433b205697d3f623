// SPDX-License-Identifier: MIT
// Everything a run of the program leaves behind, back to as at process
// start, so that tests, benchmarks and the fuzzer can start the program
// again and again in one process.
#pragma once

#include "anim/dorvananim.h"
#include "platform/core/core.h"
#include "shared/appstate.h"

// The core's windows, classes, timers and queue, AppState and the animation
// control's record, all as at process start. The installed driver stays.
inline void ResetProgramState() {
  pm::core::ResetWindowSystem();
  ResetAppState();
  ResetDorvanAnimState();
}
