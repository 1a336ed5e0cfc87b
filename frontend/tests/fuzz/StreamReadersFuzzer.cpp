// Subtitle and VobSub index files come from anywhere: the line splitter and both readers must
// take any bytes without fault, and every row they give has all its columns' invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/StreamAnalysis.h"
#include "core/TextFileLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = tovex::SplitTextLines(bytes);
  const tovex::StreamRow subtitle = tovex::AddSubtitleFile(u"C:\\in\\a.srt", lines);
  if (subtitle.checked == subtitle[tovex::StreamColumn::Description].empty()) std::abort();
  if (const auto rows = tovex::AddVobSubIndex(u"C:\\in\\a.idx", lines)) {
    for (const auto& row : *rows) {
      const auto& index = row[tovex::StreamColumn::Index];
      if (index.empty() || index.find_first_not_of(u"0123456789") != std::u16string::npos) std::abort();
    }
  }
  return 0;
}
