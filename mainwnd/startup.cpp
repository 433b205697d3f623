// The program's start-up, message loop and teardown.
#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "resources/ids.h"
#include "shared/appstate.h"

int AppMain() {
  SetDefaultParams(appState.paramsX);
  SetDefaultParams(appState.paramsY);

  appState.hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(appState.hab, 0);
  WinRegisterClass(appState.hab, kClientClass, DorvanWndProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(appState.hab, kAnimClass, DorvanAnimWndProc, 0, 0);

  ULONG flags = kMainFrameFlags;
  HWND client = NULLHANDLE;
  const HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClientClass, kTitle, 0, 0, ID_MAINWND, &client);

  QMSG qmsg;
  while (WinGetMsg(appState.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(appState.hab, &qmsg);

  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(appState.hab);
  return 0;
}
