// The portable half of the track properties dialog: what it shows for a stream row (values,
// labels, which controls are enabled), how its values go back into the row on OK, its entry
// lists and its key filters. The dialog window only copies these to and from its controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "StreamRow.h"

namespace tovex {

// The values of the "Track Properties" tab. An index is the selected entry of a combo (-1: none).
struct TrackPropertiesFields {
  std::u16string trackText;  // cbTrack
  int languageIndex = 0;     // cbLang, an index of LanguageListItem
  int brandIndex = 0;        // cbBrand
  std::u16string brandText;
  int parIndex = 0;          // cbPAR
  std::u16string parText;
  int sbrIndex = 0;          // cbSBR
  std::u16string copyright;  // edCopyright
  std::u16string frameRate;  // edFrameRate
  std::u16string delay;      // edDelay
  std::u16string interleave; // edInterleave
  bool keepNVop = false;     // chKeepNVop

  friend bool operator==(const TrackPropertiesFields&, const TrackPropertiesFields&) = default;
};

// Controls that depend on the stream; the language, track name, copyright, delay and interleave
// controls are always enabled. A control's label follows it.
struct TrackPropertiesEnabling {
  bool sbr = false;
  bool keepNVop = false;
  bool brand = false;
  bool frameRate = false;
  bool par = false;

  friend bool operator==(const TrackPropertiesEnabling&, const TrackPropertiesEnabling&) = default;
};

struct TrackPropertiesView {
  TrackPropertiesFields fields;
  TrackPropertiesEnabling enabled;
  std::u16string fileLabel;  // lbFile1
  std::u16string typeLabel;  // lbType1
  std::u16string infoLabel;  // lbInfo1
};

// The Properties button acts only on rows of a stream type ("chap" and empty have no properties).
bool HasTrackProperties(const StreamRow& row);

TrackPropertiesView LoadTrackProperties(const StreamRow& row);

// Checks the number fields (decimalSeparator is the locale's); when they are numbers writes the
// dialog's values into the row and gives nothing, else gives the message to show and leaves the
// row alone.
std::optional<std::u16string> StoreTrackProperties(const TrackPropertiesFields& fields, StreamRow& row,
                                                   char16_t decimalSeparator);

// Entry lists of the combos: shown text and the value stored in the row.
constexpr int kBrandEntryCount = 13;     // 12 is "Other...": the typed text
constexpr int kBrandOtherEntry = 12;
constexpr int kParEntryCount = 6;        // 5 is "Other... ": the typed text
constexpr int kParOtherEntry = 5;
constexpr int kSbrEntryCount = 3;
std::u16string_view BrandEntryText(int entry);
std::u16string_view BrandEntryValue(int entry);
std::u16string_view ParEntryText(int entry);
std::u16string_view ParEntryValue(int entry);
std::u16string_view SbrEntryText(int entry);
std::u16string_view SbrEntryValue(int entry);
constexpr std::u16string_view kUnspecified = u"Unspecified";

// Key filters of the number edits: true when the typed key may go into an edit holding text.
// signedNumber admits the minus sign (the delay).
bool NumberKeyAccepted(char16_t key, std::u16string_view text, char16_t decimalSeparator, bool signedNumber);
bool CustomValueKeyAccepted(char16_t key);

}  // namespace tovex
