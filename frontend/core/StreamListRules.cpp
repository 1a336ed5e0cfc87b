/*
 * Builds the strings and decisions behind the stream list's dialogs and buttons. The Add filter
 * comes from one fixed table. In MP4 mode every entry is kept; in 3GP mode each entry is narrowed
 * to the patterns Is3GPInput accepts and dropped when none is left, so the preselected index
 * follows from the count of kept entries. The output name, the sort comparison and the move target
 * are separate pure functions.
 */
#include "StreamListRules.h"

#include <array>
#include <vector>

#include "TextHelpers.h"

namespace tovex {
namespace {

// Views rather than strings, so an entry can point into the static table or into the storage that
// EntriesFor fills.
struct FilterEntry {
  std::u16string_view description;
  std::u16string_view patterns;
};

// AddDialogFilterIndex returns the count of kept entries as the preselected position, counted from
// 1. It therefore lands on whatever entry comes last here.
const std::array<FilterEntry, kAddDialogEntryCount> kAddEntries = {{
    {u"--- Audio Files ---", u"*.aac;*.amr;*.awb;*.evc;*.mp3;*.mp2;*.mpa;*.smv"},
    {u"    AAC Files (*.aac)", u"*.aac"},
    {u"    AMR Files (*.amr;*.awb)", u"*.amr;*.awb"},
    {u"    EVRC Files (*.evc)", u"*.evc"},
    {u"    MPEG-1 Audio Files (*mp3;*.mp2)", u"*.mp3;*.mp2;*.mpa"},
    {u"    SMV Files (*.smv)", u"*.smv"},
    {u"--- Video Files ---", u"*.263;*.h263;*.264;*.h264;*.m1v;*.m2v;*.m4v;*.cmp"},
    {u"    H263 Video Files (*.263;*.h263)", u"*.263;*.h263"},
    {u"    H264 Video Files (*.264;*.h264)", u"*.264;*.h264"},
    {u"    MPEG-1/2 Raw Files (*.m1v;*.m2v)", u"*.m1v;*.m2v"},
    {u"    MPEG-4 Raw Files (*.m4v;*.cmp)", u"*.m4v;*.cmp"},
    {u"--- Container Files ---", u"*.avi;*.mpeg;*.mpg;*.vcd;*.vob;*.ts;*.mov;*.ogg;*.qcp;*.3gp;*.3g2"},
    {u"    AVI Files (*.avi)", u"*.avi"},
    {u"    MPEG-PS Files (*.mpeg;*.mpg;*.vcd;*.vob)", u"*.mpeg;*.mpg;*.vcd;*.vob"},
    {u"    MPEG-TS Files (*.ts)", u"*.ts"},
    {u"    MOV Files (*.mov)", u"*.mov"},
    {u"    OGG Files (*.ogg)", u"*.ogg"},
    {u"    QCP Files (*.qcp)", u"*.qcp"},
    {u"    3GPP Files (*.3gp;*.3g2)", u"*.3gp;*.3g2"},
    {u"--- Subtitles Files ---", u"*.srt;*.ttxt;*.xml;*.idx"},
    {u"    SubRip Files (*.srt)", u"*.srt"},
    {u"    GPAC TimeText Files (*.ttxt)", u"*.ttxt"},
    {u"    QuickTime TeXML Files (*.xml)", u"*.xml"},
    {u"    VobSub Files (*.idx)", u"*.idx"},
    {u"--- Chapters Files ---", u"*.txt"},
    {u"    Chapters Files (*.txt)", u"*.txt"},
    {u"--- Pictures Files ---", u"*.jpg;*.jpeg"},
    {u"    Pictures Files (*.jpg;*.jpeg)", u"*.jpeg;*.jpg"},
    {u"--- Extra Files ---", u"*.nhnt;*.media;*.info;*.nhml"},
    {u"    NHNT Files (*.nhnt;*.media;*.info)", u"*.nhnt;*.media;*.info"},
    {u"    NHML Files (*.nhml)", u"*.nhml"},
    {u"All Files supported (*.*)",
     u"*.avi;*.mp4;*.m4a;*.m4b;*.mov;*.3gp;*.3g2;*.mpeg;*.mpg;*.vcd;*.vob;*.srt;*.ttxt;*.xml;*.idx;*.txt;*.jpg;*.jpeg;"
     u"*.qcp;*.ogg;*.ts;*.m4v;*.cmp;*.m1v;*.m2v;*.263;*.h263;*.264;*.h264;*.smv;*.mp2;*.mp3;*.mpa;*.evc;*.amr;*.awb;"
     u"*.aac;*.nhnt;*.media;*.info;*.nhml"},
}};

// 3GP mode offers only what that mode takes when dropped: each entry keeps the patterns that the
// drop test accepts and disappears when none is left.
std::u16string ThreeGPPatterns(std::u16string_view patterns) {
  std::u16string kept;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so a trailing empty piece is examined; it fails
  // the "*." test and adds nothing. For "a;b" the pieces are "a" and "b".
  while (start <= patterns.size()) {
    auto end = patterns.find(u';', start);
    if (end == std::u16string_view::npos) end = patterns.size();
    const auto pattern = patterns.substr(start, end - start);
    if (pattern.starts_with(u"*.") && Is3GPInput(pattern)) {  // the pattern ends in the extension
      if (!kept.empty()) kept += u';';
      kept += pattern;
    }
    start = end + 1;
  }
  return kept;
}

// storage is reserved to the table size before any push so its strings never move, because entries
// holds views into them. The caller must keep storage alive while it uses the result.
std::vector<FilterEntry> EntriesFor(CreationMode mode, std::vector<std::u16string>& storage) {
  std::vector<FilterEntry> entries;
  storage.reserve(kAddEntries.size());
  for (const auto& entry : kAddEntries) {
    if (mode == CreationMode::MP4) {
      entries.push_back(entry);
      continue;
    }
    storage.push_back(ThreeGPPatterns(entry.patterns));
    if (!storage.back().empty()) entries.push_back({entry.description, storage.back()});
  }
  return entries;
}

// Only a to z are folded; every other character keeps its code.
char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

std::u16string AddDialogFilter(CreationMode mode) {
  std::vector<std::u16string> storage;
  std::u16string filter;
  for (const auto& entry : EntriesFor(mode, storage)) {
    if (!filter.empty()) filter += u'|';
    filter += entry.description;
    filter += u'|';
    filter += entry.patterns;
  }
  return filter;
}

int AddDialogFilterIndex(CreationMode mode) {
  std::vector<std::u16string> storage;
  return static_cast<int>(EntriesFor(mode, storage).size());
}

std::u16string_view SaveDialogFilter() { return u"MP4 Files (*.mp4)|*.mp4|3GPP Files (*.3gp)|*.3gp"; }

int SaveDialogFilterIndex(CreationMode mode) { return mode == CreationMode::MP4 ? 1 : 2; }

std::u16string OutputFileName(std::u16string_view path, CreationMode mode) {
  // The file name starts after the last backslash, slash or colon, so a dot in a folder is not an
  // extension: C:\a.b\name becomes C:\a.b\name.mp4.
  const auto sep = path.find_last_of(u"\\/:");
  const auto nameStart = sep == std::u16string_view::npos ? 0 : sep + 1;
  auto dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || dot < nameStart) dot = path.size();
  return std::u16string(path.substr(0, dot)) + (mode == CreationMode::MP4 ? u".mp4" : u".3gp");
}

int CompareRowsForSort(const StreamRow& a, const StreamRow& b, int sortColumn) {
  // Column 0 and any column past the last compare equal for every pair of rows.
  if (sortColumn < 1 || sortColumn > kStreamColumnCount) return 0;  // captions are always empty
  const std::u16string& x = a.columns[sortColumn - 1];
  const std::u16string& y = b.columns[sortColumn - 1];
  // Folded characters are compared up to the shorter length. When that prefix matches, the shorter
  // text sorts first, so "ab" comes before "AbC".
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const char16_t cx = FoldAscii(x[i]);
    const char16_t cy = FoldAscii(y[i]);
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

std::optional<int> MoveTarget(int selected, int rowCount, int direction) {
  // The direction must be exactly -1 or 1. With 3 rows, moving row 2 down gives nothing and moving
  // it up gives 1.
  if (selected < 0 || selected >= rowCount || (direction != -1 && direction != 1)) return std::nullopt;
  const int target = selected + direction;
  if (target < 0 || target >= rowCount) return std::nullopt;
  return target;
}

}  // namespace tovex
