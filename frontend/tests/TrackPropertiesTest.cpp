/*
 * Checks the track properties logic without a window. LoadTrackProperties turns a StreamRow into a
 * view with labels, enabled flags and dialog field values. StoreTrackProperties writes those
 * fields back into a row with the user's decimal separator, and returns nullopt when it accepts
 * them or a message when it refuses. The tests mostly load a row first and then store edited
 * fields into it, which is the order the dialog uses. Further tests cover the key filters for the
 * number and custom-value edits and the combo entry tables.
 */
#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/LanguageNames.h"
#include "core/TrackProperties.h"

namespace tovex {
namespace {

// Fills only File, Type, Description and FrameRate. The fixed Description "AVC - 2 s" and
// FrameRate "25.000" are what the label and frame rate checks below expect.
StreamRow Row(const char16_t* file, const char16_t* type) {
  StreamRow row;
  row[StreamColumn::File] = file;
  row[StreamColumn::Type] = type;
  row[StreamColumn::Description] = u"AVC - 2 s";
  row[StreamColumn::FrameRate] = u"25.000";
  return row;
}

TEST(TrackProperties, EnablingFollowsTypeAndExtension) {
  struct Case {
    const char16_t* file;
    const char16_t* type;
    const char16_t* typeLabel;
    TrackPropertiesEnabling enabled;  // sbr, keepNVop, brand, frameRate, par
    const char16_t* frameRate;
  };
  // The extension match ignores case, since "a.AVI" gets the same flags as "a.m4v". ".264" differs
  // from the AVI group only by keepNVop. For the MP4-family extensions the frame rate control is
  // disabled, and the loaded frame rate is empty even though the row holds "25.000".
  const Case cases[] = {
      {u"a.aac", u"audio", u"Type : Audio Stream", {true, false, false, false, false}, u"25.000"},
      {u"a.mp3", u"audio", u"Type : Audio Stream", {false, false, false, false, false}, u"25.000"},
      {u"a.AVI", u"video", u"Type : Video Stream", {false, true, true, true, true}, u"25.000"},
      {u"a.m4v", u"video", u"Type : Video Stream", {false, true, true, true, true}, u"25.000"},
      {u"a.cmp", u"video", u"Type : Video Stream", {false, true, true, true, true}, u"25.000"},
      {u"a.264", u"video", u"Type : Video Stream", {false, false, true, true, true}, u"25.000"},
      {u"a.mp4", u"video", u"Type : Video Stream", {false, false, true, false, true}, u""},
      {u"a.mov", u"video", u"Type : Video Stream", {false, false, true, false, true}, u""},
      {u"a.3gp", u"video", u"Type : Video Stream", {false, false, true, false, true}, u""},
      {u"a.3g2", u"video", u"Type : Video Stream", {false, false, true, false, true}, u""},
      {u"a.srt", u"sub", u"Type : Subtitle Stream", {false, false, false, false, false}, u"25.000"},
      {u"a.idx", u"vobsub", u"Type : Subtitle Stream", {false, false, false, false, false}, u"25.000"},
  };
  // Every case also checks that the file and info labels are the row's File and Description behind
  // a fixed prefix.
  for (const auto& c : cases) {
    const TrackPropertiesView view = LoadTrackProperties(Row(c.file, c.type));
    EXPECT_EQ(view.typeLabel, c.typeLabel) << testing::U8(c.file);
    EXPECT_EQ(view.enabled, c.enabled) << testing::U8(c.file);
    EXPECT_EQ(view.fields.frameRate, c.frameRate) << testing::U8(c.file);
    EXPECT_EQ(view.fileLabel, u"File : " + std::u16string(c.file));
    EXPECT_EQ(view.infoLabel, u"Info : AVC - 2 s");
  }
  // Only rows whose type the dialog knows get properties: "chap" and an empty type get none, and
  // "vobsub" does.
  EXPECT_FALSE(HasTrackProperties(Row(u"a.txt", u"chap")));
  EXPECT_FALSE(HasTrackProperties(Row(u"a.jpg", u"")));
  EXPECT_TRUE(HasTrackProperties(Row(u"a.idx", u"vobsub")));
}

TEST(TrackProperties, RowValuesLoadIntoTheCombos) {
  struct Case {
    const char16_t* brand;
    int brandIndex;
    const char16_t* brandText;
    const char16_t* par;
    int parIndex;
    const char16_t* parText;
    const char16_t* sbr;
    int sbrIndex;
  };
  // A stored value that matches no entry, such as "mmp4" or "1:1", selects index 12 or 5 and shows
  // the raw value as text. An unknown sbr value such as "other" falls back to index 0. "12:11"
  // maps to the "  4:3 PAL" entry at index 1.
  const Case cases[] = {
      {u"", 0, u"Unspecified", u"", 0, u"Unspecified", u"", 0},
      {u"avc1", 1, u"ISO AVC", u"12:11", 1, u"  4:3 PAL", u"sbr", 1},
      {u"ndxh", 11, u"ND HDTV AVC", u"40:33", 4, u"16:9 NTSC", u"sbrx", 2},
      {u"mmp4", 12, u"mmp4", u"1:1", 5, u"1:1", u"other", 0},
  };
  for (const auto& c : cases) {
    StreamRow row = Row(u"a.avi", u"video");
    row[StreamColumn::BrandName] = c.brand;
    row[StreamColumn::PAR] = c.par;
    row[StreamColumn::HEAACSignal] = c.sbr;
    const auto f = LoadTrackProperties(row).fields;
    EXPECT_EQ(f.brandIndex, c.brandIndex) << testing::U8(c.brand);
    EXPECT_EQ(f.brandText, c.brandText);
    EXPECT_EQ(f.parIndex, c.parIndex) << testing::U8(c.par);
    EXPECT_EQ(f.parText, c.parText);
    EXPECT_EQ(f.sbrIndex, c.sbrIndex);
  }
}

// Values the combos do not list ("zz9", "16:11") and every free-text column must survive an
// unchanged load and store.
TEST(TrackProperties, LoadThenStoreKeepsEveryValue) {
  StreamRow row = Row(u"a.avi", u"video");
  row[StreamColumn::Name] = u"Main";
  row[StreamColumn::Language] = u"French";
  row[StreamColumn::BrandName] = u"zz9";
  row[StreamColumn::PAR] = u"16:11";
  row[StreamColumn::HEAACSignal] = u"sbrx";
  row[StreamColumn::Copyright] = u"(c) us";
  row[StreamColumn::Delay] = u"-120";
  row[StreamColumn::Interleave] = u"500";
  row[StreamColumn::KeepNVops] = u"1";
  // The store writes into this copy, so row stays as the reference to compare against.
  StreamRow stored = row;
  const auto view = LoadTrackProperties(row);
  EXPECT_EQ(view.fields.languageIndex, LangNameToIndex(u"French"));
  EXPECT_EQ(view.fields.trackText, u"Main");
  EXPECT_EQ(StoreTrackProperties(view.fields, stored, u'.'), std::nullopt);
  EXPECT_EQ(stored, row);
}

TEST(TrackProperties, StoreLeavesValuesThatTheDialogCannotClear) {
  StreamRow row = Row(u"a.aac", u"audio");
  row[StreamColumn::Name] = u"Main";
  row[StreamColumn::Language] = u"French";
  row[StreamColumn::BrandName] = u"avc1";
  row[StreamColumn::PAR] = u"12:11";
  row[StreamColumn::HEAACSignal] = u"sbr";
  row[StreamColumn::Copyright] = u"(c)";
  // A default-constructed TrackPropertiesFields is used, so frame rate, delay, interleave and
  // keepNVops are empty or false.
  TrackPropertiesFields f;  // every control on its "Unspecified" entry, the edits empty
  f.trackText = u"Unspecified";
  f.brandIndex = 0;
  f.brandText = u"Unspecified";
  f.parIndex = 0;
  f.parText = u"Unspecified";
  StreamRow stored = row;
  ASSERT_EQ(StoreTrackProperties(f, stored, u'.'), std::nullopt);
  for (auto c : {StreamColumn::Name, StreamColumn::Language, StreamColumn::BrandName, StreamColumn::PAR,
                 StreamColumn::HEAACSignal, StreamColumn::Copyright}) {
    EXPECT_EQ(stored[c], row[c]) << "column " << static_cast<int>(c);
  }
  // The number edits and the N-VOP box do clear.
  EXPECT_EQ(stored[StreamColumn::FrameRate], u"");
  EXPECT_EQ(stored[StreamColumn::KeepNVops], u"");
}

TEST(TrackProperties, StoreTakesEntriesAndTypedValues) {
  struct Case {
    int brandIndex;
    const char16_t* brandText;
    const char16_t* brand;  // stored value; "keep" leaves "old"
    int parIndex;
    const char16_t* parText;
    const char16_t* par;
  };
  // An entry with its own text stores the entry's value: index 3 "ND Portable" stores "ndsp", and
  // PAR index 2 stores "10:11". With index -1, text equal to an entry's text still stores that
  // entry's value, so "16:9 PAL" stores "16:11". Other typed text is stored as typed. An empty
  // text, "Other..." or "Unspecified" keeps "old".
  const Case cases[] = {
      {3, u"ND Portable", u"ndsp", 2, u"  4:3 NTSC", u"10:11"},
      {12, u"mmp4", u"mmp4", 5, u"2:1", u"2:1"},
      {12, u"Other...", u"keep", 5, u"Other... ", u"keep"},  // "Other..." with nothing typed stores nothing
      {12, u"", u"keep", 5, u"", u"keep"},
      {-1, u"abcd", u"abcd", -1, u"3:2", u"3:2"},            // a typed text selects no entry
      {-1, u"ND Mobile", u"ndsm", -1, u"16:9 PAL", u"16:11"},
      {0, u"Unspecified", u"keep", 0, u"Unspecified", u"keep"},
  };
  for (const auto& c : cases) {
    StreamRow row = Row(u"a.avi", u"video");
    row[StreamColumn::BrandName] = u"old";
    row[StreamColumn::PAR] = u"old";
    TrackPropertiesFields f = LoadTrackProperties(row).fields;
    f.brandIndex = c.brandIndex;
    f.brandText = c.brandText;
    f.parIndex = c.parIndex;
    f.parText = c.parText;
    ASSERT_EQ(StoreTrackProperties(f, row, u'.'), std::nullopt);
    // "keep" is only a marker in the table for the row's previous "old" value.
    const std::u16string brand = std::u16string(c.brand) == u"keep" ? u"old" : c.brand;
    const std::u16string par = std::u16string(c.par) == u"keep" ? u"old" : c.par;
    EXPECT_EQ(row[StreamColumn::BrandName], brand) << testing::U8(c.brandText);
    EXPECT_EQ(row[StreamColumn::PAR], par) << testing::U8(c.parText);
  }
}

TEST(TrackProperties, NumberFieldsAreCheckedOnOk) {
  struct Case {
    const char16_t* frameRate;
    const char16_t* delay;
    const char16_t* interleave;
    char16_t separator;
    bool ok;
  };
  // Both separators pass: "25,0" with ',' and "25.0" even when the separator is ','. Mixing them,
  // as in "2.3,9", is refused, and so are a second separator, a lone separator, a negative frame
  // rate and a minus sign anywhere but first in the delay. Empty edits are accepted.
  const Case cases[] = {
      {u"23.976", u"-500", u"0.5", u'.', true},
      {u"", u"", u"", u'.', true},
      {u"25,0", u"-0,5", u"1", u',', true},
      {u"25.0", u"1", u"1", u',', true},
      {u"2.3.9", u"", u"", u'.', false},
      {u"2.3,9", u"", u"", u',', false},
      {u".", u"", u"", u'.', false},
      {u"-25", u"", u"", u'.', false},
      {u"", u"1-2", u"", u'.', false},
      {u"", u"--1", u"", u'.', false},
      {u"", u"-", u"", u'.', false},
      {u"", u"", u"1..", u'.', false},
  };
  for (const auto& c : cases) {
    StreamRow row = Row(u"a.avi", u"video");
    row[StreamColumn::Delay] = u"old";
    TrackPropertiesFields f = LoadTrackProperties(row).fields;
    f.frameRate = c.frameRate;
    f.delay = c.delay;
    f.interleave = c.interleave;
    const auto message = StoreTrackProperties(f, row, c.separator);
    EXPECT_EQ(!message.has_value(), c.ok) << testing::U8(c.frameRate) << "|" << testing::U8(c.delay) << "|"
                                          << testing::U8(c.interleave);
    // An accepted delay is stored as typed, so "-0,5" stays "-0,5" and is not converted to a
    // point.
    EXPECT_EQ(row[StreamColumn::Delay], c.ok ? std::u16string(c.delay) : u"old");  // refused: row untouched
  }
}

TEST(TrackProperties, KeyFilters) {
  struct Case {
    char16_t key;
    const char16_t* text;
    char16_t separator;
    bool signedNumber;
    bool accepted;
  };
  // Backspace (8) is always accepted, and other control codes (3, 22) and space are refused. A
  // separator key is refused once the text already holds that separator. '.' is still accepted
  // into "1,5" when the separator is ','. '-' is accepted only when signedNumber is set.
  const Case cases[] = {
      {u'7', u"", u'.', false, true},     {8, u"1.5", u'.', false, true},      {u'.', u"1", u'.', false, true},
      {u'.', u"1.5", u'.', false, false}, {u',', u"1", u',', false, true},     {u',', u"1,5", u',', false, false},
      {u'.', u"1,5", u',', false, true},  {u'-', u"", u'.', false, false},     {u'-', u"", u'.', true, true},
      {u'a', u"", u'.', true, false},     {3, u"", u'.', false, false},        {22, u"", u'.', true, false},
      {u' ', u"", u'.', false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberKeyAccepted(c.key, c.text, c.separator, c.signedNumber), c.accepted)
        << static_cast<int>(c.key) << " into " << testing::U8(c.text);
  }
  // Custom brand and PAR values accept digits, '.' and backspace only. ',' is refused whatever the
  // user's separator.
  for (char16_t key : {u'0', u'9', u'.', char16_t{8}}) EXPECT_TRUE(CustomValueKeyAccepted(key));
  for (char16_t key : {u',', u'-', u'a', char16_t{3}}) EXPECT_FALSE(CustomValueKeyAccepted(key));
}

TEST(TrackProperties, EntryLists) {
  EXPECT_EQ(BrandEntryText(0), u"Unspecified");
  EXPECT_EQ(BrandEntryValue(1), u"avc1");
  EXPECT_EQ(BrandEntryText(kBrandOtherEntry), u"Other...");
  // The PAR "Other... " entry carries a trailing space that the brand's "Other..." lacks, and the
  // store cases above depend on that exact text.
  EXPECT_EQ(ParEntryText(kParOtherEntry), u"Other... ");
  EXPECT_EQ(ParEntryText(1), u"  4:3 PAL");
  EXPECT_EQ(SbrEntryText(2), u"Backward Non Compatible");
  EXPECT_EQ(SbrEntryValue(2), u"sbrx");
  // An index past the brand list yields empty text rather than failing.
  EXPECT_EQ(BrandEntryText(13), u"");
}

}  // namespace
}  // namespace tovex
