/*
 * Feeds each byte through a small state machine and keeps both the unfinished text and a just-seen
 * CR between calls, so a CR LF that is split across two reads still ends one line.
 */
#include "LineSplitter.h"

namespace tovex::platform {

void LineSplitter::Feed(std::string_view chunk, const Sink& sink) {
  for (const char c : chunk) {
    if (c == '\n' && afterCR_) {
      afterCR_ = false;
      continue;
    }
    afterCR_ = c == '\r';
    if (c == '\r' || c == '\n') {
      sink(pending_, true);
      pending_.clear();
    } else {
      pending_ += c;
    }
  }
  // The whole pending text goes out at the end of every read, not only its new part: "ab" and then
  // "c" deliver "ab" and then "abc".
  if (!pending_.empty()) sink(pending_, false);
}

void LineSplitter::Finish(const Sink& sink) {
  if (!pending_.empty()) sink(pending_, true);
  pending_.clear();
  afterCR_ = false;
}

}  // namespace tovex::platform
