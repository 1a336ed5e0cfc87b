#pragma once
// The private notifications that the layout tree posts to its owner (as key-up messages), and the
// guard that keeps the owner's recompute from running inside itself.

#include <cstdint>
#include <optional>

namespace cdlayout {

enum TreeNotify : int {
  TREE_NOTIFY_CHANGED = 2,  // the layout changed: recompute the estimate
  TREE_NOTIFY_SAVE = 3,     // save a project file
  TREE_NOTIFY_LOAD = 4,     // load a project file
};

// The lParam that marks a key-up message as one of the tree's notifications.
inline constexpr std::intptr_t kTreeNotifyMarker = 123456;

// The notification that a key-up message carries, or nothing for a real key release.
std::optional<TreeNotify> DecodeTreeNotification(std::uintptr_t wParam, std::intptr_t lParam);

// A message box shown during a recompute runs a message loop that delivers queued notifications;
// they describe changes the running recompute reads anyway, so they are dropped, not nested.
class ReentryGuard {
 public:
  class Scope {
   public:
    explicit Scope(ReentryGuard& guard) : guard_(guard), entered_(!guard.busy_) {
      guard_.busy_ = true;
    }
    ~Scope() {
      if (entered_) guard_.busy_ = false;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool entered() const { return entered_; }

   private:
    ReentryGuard& guard_;
    bool entered_;
  };
  bool busy() const { return busy_; }

 private:
  bool busy_ = false;
};

}  // namespace cdlayout
