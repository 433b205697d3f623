// SPDX-License-Identifier: MIT
#include "shared/appstate.h"

#include "shared/session.h"

// Keeps the shared handles and changes the axes' model in place through the client's window words,
// so no second copy can go stale.
AppState appState{};

void ResetAppState() {
  appState = AppState{};
}

namespace {

// The cast is unchecked: the client's QWL_USER word must hold an AxesModel or null.
AxesModel* Model() {
  return static_cast<AxesModel*>(WinQueryWindowPtr(appState.hwndClient, QWL_USER));
}

}  // namespace

const AxesModel* ClientAxes() {
  return Model();
}

void SetClientAxes(const AxisParams& x, const AxisParams& y) {
  AxesModel* model = Model();
  if (!model) return;
  SetAxes(*model, x, y);
  KeepSessionAxes(x, y);
  WinInvalidateRect(appState.hwndClient, nullptr, FALSE);
}
