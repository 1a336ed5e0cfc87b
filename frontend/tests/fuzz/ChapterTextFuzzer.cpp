// Arbitrary chapter texts (as MediaInfo could hand them over for a crafted file) through the
// chapter list, the split command and the chapter files: no crash, a split command that always
// reaches MP4Box as exactly its four arguments, and chapter files with exactly their own lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../CommandLineSplit.h"
#include "core/ChapterFiles.h"
#include "core/ChapterText.h"
#include "core/SplitTask.h"

namespace {

std::optional<std::string> Latin1(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    if (c >= 0x100) return std::nullopt;
    bytes += static_cast<char>(c);
  }
  return bytes;
}

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++count;
  return count;
}

}  // namespace

// Bytes are characters; 0xFF stands for a character outside the code page. The first line is
// the file's duration, the rest the chapter text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i) text += data[i] == 0xFF ? char16_t{0x416} : char16_t{data[i]};
  const auto cut = text.find(u'\n');
  const std::u16string playTime = cut == std::u16string::npos ? u"" : text.substr(0, cut);
  const std::u16string chapterText = cut == std::u16string::npos ? text : text.substr(cut + 1);

  tovex::SplitSnapshot s;
  s.mp4BoxPath = u"C:\\MP4Box.exe";
  s.input = u"D:\\movie.mp4";
  s.mode = tovex::SplitMode::ChapterN;
  s.chapters = tovex::SplitChapterList(chapterText, playTime);
  for (std::size_t i = 0; i < s.chapters.size() && i < 64; ++i) {
    s.selectedChapter = i;
    const auto result = tovex::SplitCmd(s, Latin1);
    if (result.run && tovex::test::SplitCommandLine(result.run->MP4BoxCommand).size() != 4) std::abort();
    if (!result.run && result.refusal.empty()) std::abort();
  }
  (void)tovex::SplitTimeToSeconds(playTime);

  const std::size_t lines = tovex::ChapterLines(chapterText).size();
  const std::string ogm = tovex::OgmChapterText(chapterText, Latin1);
  if (Count(ogm, "\r\n") != 2 * lines || Count(ogm, "\n") != 2 * lines) std::abort();
  std::u16string refusal;
  if (const auto cue = tovex::CueSheetText(u"D:\\movie.mp4", chapterText, Latin1, refusal)) {
    if (Count(*cue, "\r\n") != 3 + 4 * lines || Count(*cue, "\n") != 3 + 4 * lines) std::abort();
  }
  return 0;
}
