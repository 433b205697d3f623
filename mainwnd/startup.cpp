// SPDX-License-Identifier: MIT
// The program's start-up, message loop and teardown.
#include "mainwnd/startup.h"

#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "shared/appstate.h"
#include "shared/session.h"

AppHandles AppStart() {
  PmSetModuleResources(ProgramResources());
  appState.hab = WinInitialize(0);
  AppHandles app{};
  app.hmq = WinCreateMsgQueue(appState.hab, 0);
  WinRegisterClass(appState.hab, kClientClass, DorvanWndProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(appState.hab, kAnimClass, DorvanAnimWndProc, 0, 0);

  ULONG flags = kMainFrameFlags;
  app.frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClientClass, kTitle, 0, 0, ID_MAINWND,
                                 &app.client);
  RestoreSession(app.client);
  return app;
}

void AppEnd(const AppHandles& app) {
  WinDestroyWindow(app.frame);
  // The run ends here, not in a reload: the next one starts as new.
  ForgetSession();
  WinDestroyMsgQueue(app.hmq);
  WinTerminate(appState.hab);
}

int AppMain() {
  const AppHandles app = AppStart();
  QMSG qmsg;
  while (WinGetMsg(appState.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(appState.hab, &qmsg);
  AppEnd(app);
  return 0;
}
