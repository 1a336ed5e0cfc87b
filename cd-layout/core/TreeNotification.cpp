/*
 * Turns a key-up message into a tree notification only when lParam carries the marker and wParam
 * is one of the three known codes.
 */
#include "core/TreeNotification.h"

namespace cdlayout {

std::optional<TreeNotify> DecodeTreeNotification(std::uintptr_t wParam, std::intptr_t lParam) {
  if (lParam != kTreeNotifyMarker) return std::nullopt;
  switch (wParam) {
    case TREE_NOTIFY_CHANGED: return TREE_NOTIFY_CHANGED;
    case TREE_NOTIFY_SAVE: return TREE_NOTIFY_SAVE;
    case TREE_NOTIFY_LOAD: return TREE_NOTIFY_LOAD;
    default: return std::nullopt;
  }
}

}  // namespace cdlayout
