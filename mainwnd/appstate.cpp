/*
 * Defines the one program state the windows share, and its reset to the initial value.
 */
#include "mainwnd/appstate.h"

AppState appState{};

void ResetAppState() {
  appState = AppState{};
}
