// Arbitrary values in a creation: the command is either refused or read back by the platform's
// rules into exactly the arguments it was built from (no value ever ends its argument early or
// starts another one).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../CommandLineSplit.h"
#include "../WesternCodePage.h"
#include "core/MuxerCmd.h"

namespace {

using tovex::StreamColumn;
using tovex::test::Western;
using tovex::test::WesternDecode;

// The characters that matter to a command line, plus one the code page cannot hold.
constexpr char16_t kAlphabet[] = {u'a', u' ', u'"', u'\\',     u'\t',     u':', u'\r', u'\n',
                                  u'#', u'=', u'1', u'\u00e9', u'\u0416', u'/', u'-',  u'.'};

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Expected(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) bytes += c < 0x100 ? static_cast<char>(c) : '?';
  return bytes;
}

}  // namespace

// The input is cut at 0xFF bytes into the values below; every other byte picks a character.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> fields(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      fields.emplace_back();
    } else {
      fields.back() += kAlphabet[data[i] % (sizeof kAlphabet / sizeof kAlphabet[0])];
    }
  }
  fields.resize(8);

  tovex::CreationSnapshot s;
  s.mp4BoxPath = u"C:\\Tools\\mp4box.exe";
  tovex::StreamRow row;
  row.checked = true;
  row[StreamColumn::Path] = u"C:\\Media\\";
  row[StreamColumn::File] = u"in " + fields[0] + u".mp4";
  row[StreamColumn::Index] = u"1";
  row[StreamColumn::Type] = u"video";
  row[StreamColumn::Name] = fields[1];
  row[StreamColumn::Delay] = fields[2];
  row[StreamColumn::Copyright] = fields[3];
  row[StreamColumn::BrandName] = fields[4];
  s.rows = {row};
  s.tags.enabled = true;
  s.tags.artist = fields[5];
  s.splitItem = tovex::kSplitCustom;
  s.splitText = fields[6].empty() ? u"1" : fields[6];
  s.output = u"D:\\Out\\" + fields[7];

  const tovex::MuxerCmdResult result = tovex::MuxerCmd(s, Western, WesternDecode);
  if (!result.command) {
    Check(!result.refusal.empty());
    return 0;
  }
  const auto args = tovex::test::SplitCommandLine(result.command->MP4BoxCommand);
  std::vector<std::string> expected = {"C:\\Tools\\mp4box.exe"};
  if (!fields[4].empty()) expected.insert(expected.end(), {"-brand", Expected(fields[4])});
  if (!fields[3].empty()) expected.insert(expected.end(), {"-cprt", Expected(fields[3])});
  expected.push_back("-add");
  Check(args.size() >= expected.size() + 3);
  for (std::size_t i = 0; i < expected.size(); ++i) Check(args[i] == expected[i]);
  std::size_t next = expected.size();
  // The track: its source and options whole; the name whole or, where the argument would not
  // fit MP4Box's buffer, cut to a start of itself that fills it.
  const std::string head = "C:\\Media\\in " + Expected(fields[0]) + ".mp4#1";
  const std::string tail = fields[2].empty() ? std::string() : ":delay=" + Expected(fields[2]);
  const std::string& track = args[next++];
  Check(track.size() <= tovex::kMaxMp4BoxArgumentBytes);
  Check(track.starts_with(head) && track.ends_with(tail));
  const std::string name = track.substr(head.size(), track.size() - head.size() - tail.size());
  const std::string fullName = fields[1].empty() ? std::string() : ":name=" + Expected(fields[1]);
  if (name != fullName) {
    Check(track.size() + 1 > tovex::kMaxMp4BoxArgumentBytes || name.empty());
    Check(name.empty() || (name.starts_with(":name=") && fullName.starts_with(name)));
  }
  Check(args[next++] == "-splits");
  ++next;
  if (!fields[5].empty()) {
    Check(args[next++] == "-itags");
    Check(args[next++] == "artist=" + Expected(fields[5]));
  }
  Check(next + 1 == args.size());
  Check(args[next] == "D:\\Out\\" + Expected(fields[7]));
  return 0;
}
