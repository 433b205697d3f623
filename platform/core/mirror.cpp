// SPDX-License-Identifier: MIT
// Dialogs in a language written from right to left stand mirrored, as its
// readers' programs do: what English puts at the left edge stands at the
// right, so a row reads from its label at the right to its bar and value
// on the left, and the buttons run from the right. Only places move: what
// a window draws inside itself is never turned round, so the plot's time
// runs from left to right in every language, as graphs are drawn in Arabic
// mathematics too, and the weight moves the way the X axis swings.
#include "platform/core/core_internal.h"

namespace pm::core {

RECTL MirrorItemRect(const RECTL& item, LONG dialogCx) {
  if (!CurrentRightToLeft()) return item;
  const LONG left = dialogCx - item.xRight;
  return RECTL{left, item.yBottom, left + (item.xRight - item.xLeft), item.yTop};
}

}  // namespace pm::core
