#include "shared/appstate.h"

AppState appState{};

void ResetAppState() {
  appState = AppState{};
}
