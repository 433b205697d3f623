// SPDX-License-Identifier: MIT
// The process entry of the program in the browser: the program, handed to
// the web platform's run.
#include "mainwnd/startup.h"
#include "platform/web/web_run.h"

int main() {
  return pm::web::Run(AppMain);
}
