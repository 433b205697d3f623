// SPDX-License-Identifier: MIT
#include "shared/appstate.h"

AppState appState{};

void ResetAppState() {
  // Assigns in place, so pointers to termsX and termsY stay valid.
  appState = AppState{};
}
