// SPDX-License-Identifier: MIT
// The resources of the program's own file: the menu, the accelerator table
// and the three dialog templates, which start-up hands to the platform.
#pragma once

#include "platform/pmwin.h"

const RESOURCETABLE& ProgramResources();
