/*
 * Wraps one MediaInfoHandle and rewrites its answers for the rules. Get handles the Chapters kind
 * and the General chapter count itself and passes the rest to the library. It then adjusts AVI
 * codec names, empty stream counts and transport-stream IDs. The format tests and the list of
 * chapter menus are asked of the library once and kept in optional members, so they reflect the
 * file opened before their first use.
 */
#include "MediaInfoReader.h"

#include <algorithm>

#include "TextHelpers.h"

namespace tovex {

std::optional<unsigned long long> ParseDecimal(std::u16string_view text) {
  // More than 19 digits is refused so that value * 10 cannot overflow: 19 nines still fit below
  // the maximum of an unsigned long long.
  if (text.empty() || text.size() > 19) return std::nullopt;
  unsigned long long value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  return value;
}

namespace {

std::u16string ToHex(unsigned long long value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string out;
  // The do-while makes zero give "0". Digits are prepended, so 256 gives "100".
  do {
    out.insert(out.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return out;
}

bool IsStreamCount(std::u16string_view parameter) {
  return parameter == u"VideoCount" || parameter == u"AudioCount" || parameter == u"TextCount";
}

constexpr unsigned long long kMaxChapters = 10000;  // far beyond any chapter list of a real file
constexpr unsigned long long kInsertedFields = 16;

bool IsChapterStart(std::u16string_view name) {
  // Only the length and the separators of hh:mm:ss.mmm are tested, as in 00:05:12.480; the digits
  // are not.
  return name.size() >= 12 && name[2] == u':' && name[5] == u':' && name[8] == u'.';
}

}  // namespace

bool MediaInfoReader::Open(std::u16string_view path) {
  return handle_.Open(path) && !handle_.Get(MediaStreamKind::General, 0, u"Format").empty();
}

bool MediaInfoReader::IsTransportStream() {
  if (!transportStream_) transportStream_ = handle_.Get(MediaStreamKind::General, 0, u"Format") == u"MPEG-TS";
  return *transportStream_;
}

bool MediaInfoReader::IsAvi() {
  if (!avi_) avi_ = handle_.Get(MediaStreamKind::General, 0, u"Format") == u"AVI";
  return *avi_;
}

const std::vector<std::size_t>& MediaInfoReader::ChapterMenus() {
  if (!chapterMenus_) {
    chapterMenus_.emplace();
    const auto menus = ParseDecimal(handle_.Get(MediaStreamKind::General, 0, u"MenuCount")).value_or(0);
    // An unreadable MenuCount counts as zero, and no Menu stream past the first 1000 is looked at,
    // however large the count.
    for (std::size_t i = 0; i < menus && i < 1000; ++i) {
      if (!handle_.Get(MediaStreamKind::Menu, i, u"Chapters_Pos_Begin").empty()) chapterMenus_->push_back(i);
    }
  }
  return *chapterMenus_;
}

std::u16string MediaInfoReader::ChapterText(std::size_t menu) {
  const auto begin = ParseDecimal(handle_.Get(MediaStreamKind::Menu, menu, u"Chapters_Pos_Begin"));
  const auto end = ParseDecimal(handle_.Get(MediaStreamKind::Menu, menu, u"Chapters_Pos_End"));
  std::u16string text;
  // Missing or non-numeric positions, or an end not past the start, give an empty text.
  if (!begin || !end || *end <= *begin) return text;
  // The library may insert a few fields after it has noted the positions (a "Menu For" list), so
  // the chapter fields are taken by their names, hh:mm:ss.mmm, from the noted start on. The
  // positions looked at are bounded by the chapters wanted, whatever end the library gives.
  const auto wanted = std::min<unsigned long long>(*end - *begin, kMaxChapters);
  // Example: begin 20 and end 25 give wanted 5 and last 41, so positions 20 to 40 are scanned
  // until five chapter fields are found.
  const auto last = std::min(*end, *begin + wanted) + kInsertedFields;
  unsigned long long found = 0;
  for (auto pos = *begin; found < wanted && pos < last; ++pos) {
    const std::u16string start = handle_.GetAt(MediaStreamKind::Menu, menu, pos, kMediaInfoInfoName);
    if (!IsChapterStart(start)) continue;
    const std::u16string name = handle_.GetAt(MediaStreamKind::Menu, menu, pos, kMediaInfoInfoText);
    text += u"Chapter " + FromAscii(std::to_string(++found)) + u" : " + start + u" - " + name + u"\r\n";
  }
  return text;
}

std::u16string MediaInfoReader::Get(RuleStreamKind kind, std::size_t number, std::u16string_view parameter) {
  if (kind == RuleStreamKind::Chapters) {
    const auto& menus = ChapterMenus();
    // A chapter number past the menus holding chapters yields empty text, as an absent stream
    // would.
    if (number >= menus.size()) return {};
    if (parameter == u"Inform") return ChapterText(menus[number]);
    return handle_.Get(MediaStreamKind::Menu, menus[number], parameter);
  }
  if (kind == RuleStreamKind::General && parameter == u"ChaptersCount") {
    return FromAscii(std::to_string(ChapterMenus().size()));
  }
  std::u16string value = handle_.Get(static_cast<MediaStreamKind>(kind), number, parameter);
  if (kind == RuleStreamKind::General && IsStreamCount(parameter) && value.empty()) return u"0";
  if (kind == RuleStreamKind::Video && parameter == u"Codec/String" && IsAvi() &&
      handle_.Get(MediaStreamKind::Video, number, u"CodecID") == u"H264") {
    return u"Intel H.264";
  }
  // Only a stream ID that is purely decimal is converted; any other ID text is returned as the
  // library gave it.
  if (kind != RuleStreamKind::General && parameter == u"ID" && IsTransportStream()) {
    if (const auto id = ParseDecimal(value)) return ToHex(*id);
  }
  return value;
}

}  // namespace tovex
