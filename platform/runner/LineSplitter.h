// Cuts a child's output into lines at CR, LF and CR LF. Progress lines often end in CR alone,
// so a CR ends a line of its own; the LF right behind it does not add an empty one, even when
// the two arrive in different reads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tovex::platform {

class LineSplitter {
 public:
  // line: the text without its end; complete: false for the unfinished end of a read, which is
  // delivered again, whole, once its end arrives.
  using Sink = std::function<void(std::string_view line, bool complete)>;

  void Feed(std::string_view chunk, const Sink& sink);
  // End of the output: a last line without a line end counts as complete.
  void Finish(const Sink& sink);

 private:
  std::string pending_;
  bool afterCR_ = false;
};

}  // namespace tovex::platform
