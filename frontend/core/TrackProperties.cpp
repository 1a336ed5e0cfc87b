/*
 * Maps a stream row to the track properties dialog and back. LoadTrackProperties fills the fields
 * from the row's columns, picks combo entries through LoadCombo, and sets labels and enabled
 * controls by stream type and file extension. StoreTrackProperties validates the number fields
 * first and only then writes the fields into the row, using StoreCombo to turn a selection or
 * typed text into a column value. Each entry list pairs a shown text with a stored value; the last
 * brand and PAR entry is the Other entry standing for typed text. The key filters are separate
 * checks for single keystrokes.
 */
#include "TrackProperties.h"

#include <array>

#include "CommandNumber.h"
#include "LanguageNames.h"
#include "StreamAnalysis.h"

namespace tovex {
namespace {

struct Entry {
  std::u16string_view text;
  std::u16string_view value;
};

// Entry 0 and the last entry have empty values, so LoadCombo's search over the entries in between
// can only match a real value.
constexpr std::array<Entry, kBrandEntryCount> kBrands = {{
    {u"Unspecified", u""},        {u"ISO AVC", u"avc1"},         {u"ND Mobile", u"ndsm"},
    {u"ND Portable", u"ndsp"},    {u"ND Standard", u"ndss"},     {u"ND Cinema", u"ndsc"},
    {u"ND HDTV", u"ndsh"},        {u"ND Mobile AVC", u"ndxm"},   {u"ND Portable AVC", u"ndxp"},
    {u"ND Standard AVC", u"ndxs"}, {u"ND Cinema AVC", u"ndxc"},  {u"ND HDTV AVC", u"ndxh"},
    {u"Other...", u""},
}};

constexpr std::array<Entry, kParEntryCount> kPars = {{
    {u"Unspecified", u""}, {u"  4:3 PAL", u"12:11"}, {u"  4:3 NTSC", u"10:11"},
    {u"16:9 PAL", u"16:11"}, {u"16:9 NTSC", u"40:33"}, {u"Other... ", u""},
}};

constexpr std::array<Entry, kSbrEntryCount> kSbrs = {{
    {u"Unspecified", u""}, {u"Backward Compatible", u"sbr"}, {u"Backward Non Compatible", u"sbrx"},
}};

template <std::size_t N>
std::u16string_view TextOf(const std::array<Entry, N>& list, int entry) {
  // An entry out of range, -1 included, gives empty text instead of reading past the list.
  return entry >= 0 && entry < static_cast<int>(N) ? list[entry].text : std::u16string_view();
}
template <std::size_t N>
std::u16string_view ValueOf(const std::array<Entry, N>& list, int entry) {
  return entry >= 0 && entry < static_cast<int>(N) ? list[entry].value : std::u16string_view();
}

// LoadCombo and StoreCombo take the Other entry as N - 1; this keeps the header's Other constants
// equal to it.
static_assert(kBrandOtherEntry == kBrandEntryCount - 1 && kParOtherEntry == kParEntryCount - 1);

// Row value to combo: empty selects entry 0, a value of the list its entry, anything else the
// "Other" entry with the value as the combo's text.
template <std::size_t N>
void LoadCombo(const std::array<Entry, N>& list, const std::u16string& value, int& index, std::u16string& text) {
  constexpr int otherEntry = static_cast<int>(N) - 1;
  // Starts as the Other entry with the row's value as its text, and a match below replaces both.
  // Brand "ndxs" gives entry 9 with "ND Standard AVC", while brand "abcd" gives entry 12 with
  // "abcd".
  index = otherEntry;
  text = value;
  if (value.empty()) {
    index = 0;
    text = list[0].text;
    return;
  }
  for (int i = 1; i < otherEntry; ++i) {
    if (list[i].value == value) {
      index = i;
      text = list[i].text;
      return;
    }
  }
}

// Combo to row value; nothing when the row keeps its value. "Unspecified" keeps it, and so does
// the "Other" entry until a value is typed. A typed text that selects no entry is a typed value.
template <std::size_t N>
std::optional<std::u16string> StoreCombo(const std::array<Entry, N>& list, int index, const std::u16string& text) {
  constexpr int otherEntry = static_cast<int>(N) - 1;
  // Text equal to "Unspecified" keeps the row's value whatever the index.
  if (text == kUnspecified) return std::nullopt;
  const auto trimmed = [](std::u16string_view t) {
    while (!t.empty() && t.front() == u' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == u' ') t.remove_suffix(1);
    return t;
  };
  // Both sides are trimmed, so the PAR list's "Other... ", trailing space included, counts as
  // nothing typed.
  const bool typedNothing = trimmed(text).empty() || trimmed(text) == trimmed(list[otherEntry].text);
  // A listed entry stores its value even when the combo's text differs from it.
  if (index >= 0 && index < otherEntry) return std::u16string(list[index].value);
  if (index == otherEntry || index == -1) {
    if (typedNothing) return std::nullopt;
    // Typed text equal to an entry's shown text, spaces included, stores that entry's value. "16:9
    // PAL" gives "16:11", but "4:3 PAL" without its two leading spaces is stored as typed.
    for (int i = 0; i < otherEntry; ++i) {
      if (text == list[i].text) return std::u16string(list[i].value);
    }
    return text;
  }
  // Any other index is out of range and leaves the row alone.
  return std::nullopt;
}

// Empty, or a number as the creation command takes it.
bool IsNumberText(std::u16string_view text, char16_t decimalSeparator, bool signedNumber) {
  return text.empty() ||
         CommandNumber(text, decimalSeparator, signedNumber ? NumberSign::Signed : NumberSign::Unsigned).has_value();
}

}  // namespace

std::u16string_view BrandEntryText(int entry) { return TextOf(kBrands, entry); }
std::u16string_view BrandEntryValue(int entry) { return ValueOf(kBrands, entry); }
std::u16string_view ParEntryText(int entry) { return TextOf(kPars, entry); }
std::u16string_view ParEntryValue(int entry) { return ValueOf(kPars, entry); }
std::u16string_view SbrEntryText(int entry) { return TextOf(kSbrs, entry); }
std::u16string_view SbrEntryValue(int entry) { return ValueOf(kSbrs, entry); }

bool HasTrackProperties(const StreamRow& row) {
  const auto& type = row[StreamColumn::Type];
  // Rows without a type and chapter rows have no properties.
  return !type.empty() && type != u"chap";
}

TrackPropertiesView LoadTrackProperties(const StreamRow& row) {
  TrackPropertiesView view;
  auto& f = view.fields;
  f.trackText = row[StreamColumn::Name].empty() ? std::u16string(kUnspecified) : row[StreamColumn::Name];
  // An empty language selects entry 0, which StoreTrackProperties never writes back.
  f.languageIndex = row[StreamColumn::Language].empty() ? 0 : LangNameToIndex(row[StreamColumn::Language]);
  f.frameRate = row[StreamColumn::FrameRate];
  view.fileLabel = u"File : " + row[StreamColumn::File];
  view.infoLabel = u"Info : " + row[StreamColumn::Description];

  const std::u16string ext = LowerExtension(row[StreamColumn::File]);
  const std::u16string& type = row[StreamColumn::Type];
  auto& on = view.enabled;
  if (type == u"audio") {
    view.typeLabel = u"Type : Audio Stream";
    // Only AAC files get the SBR combo; subtitle rows get none of the stream-dependent controls.
    on.sbr = ext == u".aac";
  } else if (type == u"video") {
    view.typeLabel = u"Type : Video Stream";
    on.brand = on.par = true;
    on.keepNVop = ext == u".avi" || ext == u".m4v" || ext == u".cmp";
    // These containers carry their own timing: the frame rate cannot be forced, and OK clears it.
    const bool timedContainer = ext == u".mp4" || ext == u".mov" || ext == u".3gp" || ext == u".3g2";
    on.frameRate = !timedContainer;
    if (timedContainer) f.frameRate.clear();
  } else if (type == u"sub" || type == u"vobsub") {
    view.typeLabel = u"Type : Subtitle Stream";
  }

  LoadCombo(kBrands, row[StreamColumn::BrandName], f.brandIndex, f.brandText);
  const auto& sbr = row[StreamColumn::HEAACSignal];
  // An HE-AAC value other than sbr or sbrx shows as entry 0.
  f.sbrIndex = sbr == u"sbr" ? 1 : sbr == u"sbrx" ? 2 : 0;
  LoadCombo(kPars, row[StreamColumn::PAR], f.parIndex, f.parText);
  f.delay = row[StreamColumn::Delay];
  f.interleave = row[StreamColumn::Interleave];
  f.copyright = row[StreamColumn::Copyright];
  // Any non-empty KeepNVops value ticks the box; storing writes "1" back.
  f.keepNVop = !row[StreamColumn::KeepNVops].empty();
  return view;
}

std::optional<std::u16string> StoreTrackProperties(const TrackPropertiesFields& f, StreamRow& row,
                                                   char16_t decimalSeparator) {
  const std::u16string rule = u"\" is not a number. Use digits with at most one decimal separator";
  // All three checks run before any write, so a refused dialog leaves the row as it was. A frame
  // rate of "2x" gives: Frame-Rate : "2x" is not a number. Use digits with at most one decimal
  // separator.
  if (!IsNumberText(f.frameRate, decimalSeparator, false)) return u"Frame-Rate : \"" + f.frameRate + rule + u".";
  if (!IsNumberText(f.delay, decimalSeparator, true))
    return u"Media Delay : \"" + f.delay + rule + u", and a leading minus sign for a negative delay.";
  if (!IsNumberText(f.interleave, decimalSeparator, false)) return u"Interleaving : \"" + f.interleave + rule + u".";

  // Index 0 and out-of-range indexes keep the row's language.
  if (f.languageIndex > 0 && f.languageIndex < kLanguageListCount) {
    row[StreamColumn::Language] = LanguageListItem(f.languageIndex);
  }
  if (auto brand = StoreCombo(kBrands, f.brandIndex, f.brandText)) {
    row[StreamColumn::BrandName] = std::move(*brand);
  }
  if (f.trackText != kUnspecified) row[StreamColumn::Name] = f.trackText;
  if (auto par = StoreCombo(kPars, f.parIndex, f.parText)) row[StreamColumn::PAR] = std::move(*par);
  // Entry 0 keeps the row's HE-AAC value, so Unspecified does not clear it.
  if (f.sbrIndex == 1 || f.sbrIndex == 2) row[StreamColumn::HEAACSignal] = SbrEntryValue(f.sbrIndex);
  if (!f.copyright.empty()) row[StreamColumn::Copyright] = f.copyright;
  // These three are written even when empty, which clears them; a timed container's frame rate,
  // emptied on load, is cleared this way.
  row[StreamColumn::FrameRate] = f.frameRate;
  row[StreamColumn::Delay] = f.delay;
  row[StreamColumn::Interleave] = f.interleave;
  row[StreamColumn::KeepNVops] = f.keepNVop ? u"1" : u"";
  return std::nullopt;
}

bool NumberKeyAccepted(char16_t key, std::u16string_view text, char16_t decimalSeparator, bool signedNumber) {
  // Key 8 is backspace; it always passes, and so do digits.
  if (key == 8 || (key >= u'0' && key <= u'9')) return true;
  // The minus sign passes at any position and any number of times; StoreTrackProperties judges the
  // whole text later.
  if (signedNumber && key == u'-') return true;
  // The locale's separator passes only while the text holds none.
  if (key == decimalSeparator) return text.find(decimalSeparator) == std::u16string_view::npos;
  // A '.' that is not the locale's separator also passes, and every other key is refused.
  return key == u'.';
}

// Admits backspace, '.' and digits only.
bool CustomValueKeyAccepted(char16_t key) { return key == 8 || key == u'.' || (key >= u'0' && key <= u'9'); }

}  // namespace tovex
