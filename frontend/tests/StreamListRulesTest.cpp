/*
 * Checks the pure rules behind the stream list. These are the open and save dialog filters, built
 * as '|'-separated caption and pattern pairs together with the 1-based index of the entry selected
 * first. They also cover the output name derived from an input path, the column comparison used
 * for sorting, and the bounds on moving a row up or down.
 */
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/StreamListRules.h"

namespace tovex {
namespace {

// Splits at every '|' and keeps empty parts. When no bar is left, find returns npos, and substr
// with that length takes the rest of the text before returning.
std::vector<std::u16string> SplitBars(const std::u16string& text) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto bar = text.find(u'|', start);
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::u16string::npos) return parts;
    start = bar + 1;
  }
}

// 64 parts make 32 caption/pattern pairs. Index 32 selects the last pair, "All Files supported",
// since dialog filter indexes count from 1.
TEST(StreamListRules, AddDialogFilterHasTheThirtyTwoEntriesInOrder) {
  const auto parts = SplitBars(AddDialogFilter(CreationMode::MP4));
  ASSERT_EQ(parts.size(), 64u);
  EXPECT_EQ(AddDialogFilterIndex(CreationMode::MP4), 32);
  EXPECT_EQ(parts[0], u"--- Audio Files ---");
  EXPECT_EQ(parts[1], u"*.aac;*.amr;*.awb;*.evc;*.mp3;*.mp2;*.mpa;*.smv");
  EXPECT_EQ(parts[8], u"    MPEG-1 Audio Files (*mp3;*.mp2)");
  EXPECT_EQ(parts[9], u"*.mp3;*.mp2;*.mpa");
  EXPECT_EQ(parts[26], u"    MPEG-PS Files (*.mpeg;*.mpg;*.vcd;*.vob)");
  EXPECT_EQ(parts[55], u"*.jpeg;*.jpg");
  EXPECT_EQ(parts[62], u"All Files supported (*.*)");
  EXPECT_EQ(parts[63],
            u"*.avi;*.mp4;*.m4a;*.m4b;*.mov;*.3gp;*.3g2;*.mpeg;*.mpg;*.vcd;*.vob;*.srt;*.ttxt;*.xml;*.idx;*.txt;*.jpg;"
            u"*.jpeg;*.qcp;*.ogg;*.ts;*.m4v;*.cmp;*.m1v;*.m2v;*.263;*.h263;*.264;*.h264;*.smv;*.mp2;*.mp3;*.mpa;*.evc;"
            u"*.amr;*.awb;*.aac;*.nhnt;*.media;*.info;*.nhml");
  // The even parts from 2 up to 60 are captions. Each is either a "---" heading or an entry
  // indented by exactly four spaces.
  for (std::size_t i = 2; i < 62; i += 2) {
    const bool heading = parts[i].starts_with(u"---");
    EXPECT_TRUE(heading || (parts[i].starts_with(u"    ") && parts[i][4] != u' ')) << testing::U8(parts[i]);
  }
}

// In 3GP mode the filter index still points at the last pair, whatever the pair count. Each
// pattern list is wrapped in ';' so a refused extension matches only as a whole entry, never as
// the start of a longer one.
TEST(StreamListRules, ThreeGPFilterOffersOnlyWhat3GPModeTakes) {
  const auto parts = SplitBars(AddDialogFilter(CreationMode::ThreeGP));
  ASSERT_EQ(parts.size() % 2, 0u);
  EXPECT_EQ(AddDialogFilterIndex(CreationMode::ThreeGP), static_cast<int>(parts.size() / 2));
  EXPECT_EQ(parts[parts.size() - 2], u"All Files supported (*.*)");
  for (std::size_t i = 1; i < parts.size(); i += 2) {
    for (const char16_t* refused : {u"*.ts", u"*.ogg", u"*.qcp", u"*.idx", u"*.mp2", u"*.nhml"}) {
      EXPECT_EQ(SplitBars(parts[i]).size(), 1u);
      EXPECT_EQ((u";" + parts[i] + u";").find(std::u16string(u";") + refused + u";"), std::u16string::npos)
          << testing::U8(parts[i]);
    }
  }
  EXPECT_EQ(std::count(parts.begin(), parts.end(), u"    OGG Files (*.ogg)"), 0);
}

// OutputFileName replaces only the extension of the file name. A dot in a folder name is left
// alone, and a name without an extension gains one.
TEST(StreamListRules, SaveDialogAndOutputNameFollowTheMode) {
  EXPECT_EQ(SaveDialogFilter(), u"MP4 Files (*.mp4)|*.mp4|3GPP Files (*.3gp)|*.3gp");
  EXPECT_EQ(SaveDialogFilterIndex(CreationMode::MP4), 1);
  EXPECT_EQ(SaveDialogFilterIndex(CreationMode::ThreeGP), 2);
  struct Case {
    const char16_t* in;
    CreationMode mode;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"C:\\v\\clip.avi", CreationMode::MP4, u"C:\\v\\clip.mp4"},
      {u"C:\\v\\clip.avi", CreationMode::ThreeGP, u"C:\\v\\clip.3gp"},
      {u"C:\\v\\clip.part1.avi", CreationMode::MP4, u"C:\\v\\clip.part1.mp4"},
      {u"C:\\v.d\\clip", CreationMode::MP4, u"C:\\v.d\\clip.mp4"},
      {u"C:\\v\\out.3gp", CreationMode::MP4, u"C:\\v\\out.mp4"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputFileName(c.in, c.mode), c.out) << testing::U8(c.in);
}

// CompareRowsForSort folds ASCII letters to upper case and then compares code units, so "aac"
// equals "AAC" and "" sorts first. Non-ASCII letters stay unfolded: é (0xE9) sorts after É (0xC9).
TEST(StreamListRules, SortComparesAColumnFoldingOnlyAsciiLetters) {
  auto row = [](const char16_t* description) {
    StreamRow r;
    r[StreamColumn::Description] = description;
    return r;
  };
  const int column = static_cast<int>(StreamColumn::Description);
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  };
  const Case cases[] = {
      {u"aac", u"AAC", 0},  {u"AAC", u"avc", -1}, {u"b", u"A", 1},   {u"a", u"ab", -1},
      {u"", u"a", -1},
      {u"_", u"a", 1},       // 'a' folds to 'A' (0x41), which sorts before '_' (0x5F)
      {u"\u00e9", u"\u00c9", 1},  // no folding outside ASCII
  };
  for (const auto& c : cases) {
    const int result = CompareRowsForSort(row(c.a), row(c.b), column);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << testing::U8(c.a) << " vs " << testing::U8(c.b);
  }
  EXPECT_EQ(CompareRowsForSort(row(u"a"), row(u"b"), 0), 0);  // the caption column: all captions empty
}

// MoveTarget returns selected plus direction only when both the selection and the target lie
// inside 0..rows-1. For example, 2 of 5 moved by -1 gives 1, while 0 moved up, 4 moved down, -1 or
// 5 give nothing.
TEST(StreamListRules, MovesStayInsideTheList) {
  struct Case {
    int selected, rows, direction;
    std::optional<int> target;
  };
  const Case cases[] = {
      {2, 5, -1, 1}, {2, 5, 1, 3}, {0, 5, -1, std::nullopt}, {4, 5, 1, std::nullopt},
      {-1, 5, -1, std::nullopt}, {5, 5, -1, std::nullopt}, {0, 1, 1, std::nullopt}, {1, 2, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MoveTarget(c.selected, c.rows, c.direction), c.target)
        << c.selected << " of " << c.rows << " by " << c.direction;
  }
}

}  // namespace
}  // namespace tovex
