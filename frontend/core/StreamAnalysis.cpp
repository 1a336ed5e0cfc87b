/*
 * Turns one input file into rows of a stream list, or into a problem with its message.
 * AddFileStreams first checks that the file can be read, then opens it through a MediaInfo reader,
 * and StreamRules adds video, audio and text rows; the lowered extension decides which kinds
 * count, how Index is filled and which description is built. Once the reader is closed, a fixed
 * row chosen by extension is added, or a VobSub index or subtitle file is read as text and rows
 * are built from its lines. Every row starts from the file's folder and name.
 */
#include "StreamAnalysis.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "LanguageNames.h"
#include "MediaInfoReader.h"
#include "TextFileLines.h"
#include "TextHelpers.h"

namespace tovex {
namespace {

using Extensions = std::initializer_list<std::u16string_view>;

// Video streams: the stream's ID, the kind word "video", or nothing (raw H.264).
constexpr Extensions kVideoById = {u".mp4", u".mov", u".3gp", u".3g2", u".ts"};
// Video of these kinds gets the word "video" as its Index; raw H.264 leaves the Index empty.
constexpr Extensions kVideoByKind = {u".mpeg", u".mpg", u".vob", u".m1v", u".m2v",
                                     u".vcd",  u".cmp", u".m4v", u".ogg", u".avi"};
constexpr Extensions kVideoRawH264 = {u".264", u".h264"};
// Audio streams.
constexpr Extensions kAudioById = {u".mp4", u".m4a", u".m4b", u".mov", u".3gp", u".3g2", u".ts"};
// .avi audio gets the word "audio" as its Index; raw audio files leave it empty and take their
// duration from the general stream.
constexpr Extensions kAudioByKind = {u".avi"};
constexpr Extensions kAudioRaw = {u".aac", u".mp3", u".mp2", u".ogg", u".mpa"};
// Text streams.
constexpr Extensions kTextById = {u".mp4", u".mov", u".3gp", u".3g2"};
constexpr Extensions kTextByKind = {u".avi"};

// Exact comparison, so ext must already be lower-cased with its leading dot, as LowerExtension
// gives it.
bool In(Extensions list, std::u16string_view ext) {
  return std::find(list.begin(), list.end(), ext) != list.end();
}

struct FixedRow {
  Extensions extensions;
  std::u16string_view description;
  std::u16string_view type;
};

// Raw formats that the rows describe by extension alone, in the order they are added.
const FixedRow kFixedRows[] = {
    {{u".263", u".h263"},
     u"H.263 - Video Codec by the ITU-T - Low-Bitrate compressed encoding solution for videoconferencing.", u"video"},
    {{u".qcp"}, u"QCP - Voice Data.", u"audio"},
    {{u".amr"}, u"AMR - Adaptative Multi-Rate Format - Optimized for Speech Coding", u"audio"},
    {{u".awb"}, u"AMR-WB - Adaptative Multi-Rate WideBand Format - Optimized for Speech Coding", u"audio"},
    {{u".evc"}, u"EVRC - Enhanced Variable Rate Codec - Speech codec used by CDMA networks", u"audio"},
    {{u".smv"}, u"SMV - Selectable Mode Vocoder - Speech Coding Standard used in CDMA-2000 networks", u"audio"},
    {{u".txt"}, u"Chapters File.", u"chap"},
    {{u".jpeg", u".jpg"}, u"JPEG - Picture File Format.", u""},
    {{u".nhml"}, u"NHML - XML-based description of a media file.", u""},
    {{u".nhnt", u".media", u".info"},
     u"NHNT - Header and a set of access units descriptors for unknown media formats.", u""},
};
constexpr Extensions kSubtitleFiles = {u".srt", u".xml", u".ttxt"};
constexpr std::u16string_view kVobSubIndex = u".idx";
constexpr std::u16string_view kVobSubStreamLine = u"id: ";
constexpr std::size_t kSubtitleTypeLines = 2;  // the subtitle formats are told apart by lines 1 and 2

// The first row whose list holds ext, or null when no row does.
const FixedRow* FixedRowOf(std::u16string_view ext) {
  for (const auto& row : kFixedRows) {
    if (In(row.extensions, ext)) return &row;
  }
  return nullptr;
}

// Extensions whose rows all come from MediaInfo: a file of this kind that MediaInfo cannot open
// would silently add nothing.
bool RowsOnlyFromMediaInfo(std::u16string_view ext) {
  return In(kVideoById, ext) || In(kVideoByKind, ext) || In(kVideoRawH264, ext) || In(kAudioById, ext) ||
         In(kAudioRaw, ext);
}

std::string NarrowAscii(std::u16string_view text) {
  std::string out;
  // A non-ASCII character becomes '?', so HexToInt cannot read such an ID and the stream is
  // reported as a bad identifier.
  for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// For example "12" gives 12, "" gives 0 and "99999" gives 4096.
std::size_t CountOf(const std::u16string& text) {
  // An empty or non-numeric count reads as no stream; the cap keeps a corrupt answer from
  // flooding the list.
  return static_cast<std::size_t>(std::min<unsigned long long>(ParseDecimal(text).value_or(0), 4096));
}

StreamRow NewRow(std::u16string_view path) {
  StreamRow row;
  // For "C:\v\a.mp4" this gives the Path "C:\v\" (the separator kept) and the File "a.mp4".
  row[StreamColumn::Path] = FolderOf(path);
  row[StreamColumn::File] = NameOf(path);
  return row;
}

// The result holds no rows, so rows built before the problem arose are dropped.
FileAnalysis Problem(AnalysisProblem problem, std::u16string message) {
  FileAnalysis result;
  result.problem = problem;
  result.message = std::move(message);
  return result;
}

// Holds the reader by reference and its own copies of path and extension; it is built and used
// only while the reader is open.
class StreamRules {
 public:
  StreamRules(MediaInfoReader& info, std::u16string_view path, std::u16string_view ext)
      : info_(info), path_(path), ext_(ext) {}

  std::u16string Get(RuleStreamKind kind, std::size_t n, std::u16string_view parameter) {
    return info_.Get(kind, n, parameter);
  }

  // The Index of a stream addressed by its ID; transport streams give it in hexadecimal.
  bool IdIndex(RuleStreamKind kind, std::size_t n, std::u16string& index, std::u16string& badId) {
    const std::u16string id = Get(kind, n, u"ID");
    // Outside transport streams the ID text is used as the Index unchanged, even when empty.
    if (ext_ != u".ts") {
      index = id;
      return true;
    }
    const auto value = HexToInt(NarrowAscii(id));
    if (!value) {
      badId = id;
      return false;
    }
    // The hexadecimal ID is written back as decimal digits.
    index = FromAscii(std::to_string(*value));
    return true;
  }

  // The frame rate is asked for video and text streams only; audio passes false.
  void NameLanguage(StreamRow& row, RuleStreamKind kind, std::size_t n, bool withFrameRate) {
    row[StreamColumn::Name] = Get(kind, n, u"Title");
    row[StreamColumn::Language] = Get(kind, n, u"Language/String");
    if (withFrameRate) row[StreamColumn::FrameRate] = Get(kind, n, u"FrameRate");
  }

  std::u16string VideoDescription(std::size_t n) {
    const auto k = RuleStreamKind::Video;
    const auto size = Get(k, n, u"Width") + u" x " + Get(k, n, u"Height");
    // Raw H.264 shows codec info and profile where other video shows duration and bit rate; the
    // size reads as "width x height".
    if (In(kVideoRawH264, ext_)) {
      return Get(k, n, u"Codec/String") + u" - " + Get(k, n, u"Codec/Info") + u" - " + Get(k, n, u"Codec_Profile") +
             u" - " + size;
    }
    return Get(k, n, u"Codec/String") + u" - " + Get(k, n, u"PlayTime/String") + u" - " + Get(k, n, u"BitRate/String") +
           u" - " + size;
  }

  // playTimeKind lets raw audio take its duration from the General stream of the same number while
  // every other field comes from the Audio stream.
  std::u16string AudioDescription(std::size_t n, RuleStreamKind playTimeKind) {
    const auto k = RuleStreamKind::Audio;
    return Get(k, n, u"Codec/String") + u" - " + Get(playTimeKind, n, u"PlayTime/String") + u" - " +
           Get(k, n, u"BitRate/String") + u" - " + Get(k, n, u"Channel(s)") + u" Ch - " +
           Get(k, n, u"SamplingRate/String");
  }

  // Appends the rows of MediaInfo's streams; false with badId set when a transport stream's
  // identifier is not a number.
  bool AddStreamRows(std::vector<StreamRow>& rows, std::u16string& badId) {
    // The counts stay text: "0" skips a kind, and an empty or non-numeric count passes that test
    // but CountOf turns it into no rows.
    const std::u16string videoCount = Get(RuleStreamKind::General, 0, u"VideoCount");
    const std::u16string audioCount = Get(RuleStreamKind::General, 0, u"AudioCount");
    const std::u16string textCount = Get(RuleStreamKind::General, 0, u"TextCount");

    const bool videoById = In(kVideoById, ext_);
    // Video rows come only from the listed extensions; a video count in any other file adds
    // nothing.
    if (videoCount != u"0" && (videoById || In(kVideoByKind, ext_) || In(kVideoRawH264, ext_))) {
      for (std::size_t n = 0, count = CountOf(videoCount); n < count; ++n) {
        StreamRow row = NewRow(path_);
        if (videoById) {
          // A bad transport-stream ID stops everything at once; the rows already pushed are
          // discarded by the Problem result.
          if (!IdIndex(RuleStreamKind::Video, n, row[StreamColumn::Index], badId)) return false;
        } else if (In(kVideoByKind, ext_)) {
          row[StreamColumn::Index] = u"video";
        }
        row[StreamColumn::Description] = VideoDescription(n);
        NameLanguage(row, RuleStreamKind::Video, n, true);
        row[StreamColumn::Type] = u"video";
        row.checked = true;
        rows.push_back(std::move(row));
      }
    }

    if (audioCount != u"0") {
      // Containers are the ID-addressed extensions plus .avi; only they get the full audio
      // description and the codec test below.
      const bool container = In(kAudioById, ext_) || In(kAudioByKind, ext_);
      for (std::size_t n = 0, count = CountOf(audioCount); n < count; ++n) {
        StreamRow row = NewRow(path_);
        if (In(kAudioById, ext_)) {
          if (!IdIndex(RuleStreamKind::Audio, n, row[StreamColumn::Index], badId)) return false;
        } else if (In(kAudioByKind, ext_)) {
          row[StreamColumn::Index] = u"audio";
        }
        if (container) {
          row[StreamColumn::Description] = AudioDescription(n, RuleStreamKind::Audio);
        } else if (In(kAudioRaw, ext_)) {
          // The duration of a raw audio file is the general stream's of the same number.
          row[StreamColumn::Description] = AudioDescription(n, RuleStreamKind::General);
        } else if (const FixedRow* fixed = FixedRowOf(ext_); fixed != nullptr && fixed->type == u"audio" &&
                                                             ext_ != u".qcp") {
          // Here the raw speech formats other than .qcp take their fixed description; .qcp and any
          // unlisted extension leave the Description empty.
          row[StreamColumn::Description] = fixed->description;
        }
        NameLanguage(row, RuleStreamKind::Audio, n, false);
        row[StreamColumn::Type] = u"audio";
        // Non-container audio never reads its codec, so it always starts checked.
        const std::u16string codec = container ? Get(RuleStreamKind::Audio, n, u"Codec/String") : u"";
        // AC3 and DTS need a conversion before MP4 can take them, so they start unchecked.
        row.checked = !(container && (codec == u"AC3" || codec == u"DTS"));
        rows.push_back(std::move(row));
      }
    }

    // Text rows come from the four ID-addressed containers (Index is the raw ID, never converted
    // from hexadecimal) and from .avi (Index "sub").
    if (textCount != u"0" && (In(kTextById, ext_) || In(kTextByKind, ext_))) {
      for (std::size_t n = 0, count = CountOf(textCount); n < count; ++n) {
        StreamRow row = NewRow(path_);
        const auto k = RuleStreamKind::Text;
        row[StreamColumn::Index] = In(kTextById, ext_) ? Get(k, n, u"ID") : u"sub";
        const std::u16string codec = Get(k, n, u"Codec/String");
        row[StreamColumn::Description] = codec + u" - " + Get(k, n, u"Codec/Info");
        NameLanguage(row, k, n, true);
        // A VobSub codec marks the row "vobsub"; every other text codec is "sub".
        row[StreamColumn::Type] = codec == u"VobSub" ? u"vobsub" : u"sub";
        row.checked = true;
        rows.push_back(std::move(row));
      }
    }
    return true;
  }

 private:
  MediaInfoReader& info_;
  std::u16string path_;
  std::u16string ext_;
};

bool StartsWith(std::u16string_view text, std::u16string_view prefix) { return text.starts_with(prefix); }

// Position counts from 1; a line too short, or position 0, gives false instead of reading out of
// range.
bool CharAt(const std::u16string& line, std::size_t position, char16_t c) {
  return position >= 1 && position <= line.size() && line[position - 1] == c;
}

std::u16string TrimTrailingBlanks(std::u16string text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.pop_back();
  return text;
}

}  // namespace

// Keeps the trailing separator; a path with none gives an empty folder.
std::u16string FolderOf(std::u16string_view path) {
  const auto sep = path.find_last_of(u"\\/:");
  return std::u16string(sep == std::u16string_view::npos ? std::u16string_view() : path.substr(0, sep + 1));
}

std::u16string NameOf(std::u16string_view path) {
  const auto sep = path.find_last_of(u"\\/:");
  return std::u16string(sep == std::u16string_view::npos ? path : path.substr(sep + 1));
}

// Only the name is searched, so a dot in a folder is ignored: "C:\x.y\a.TXT" gives ".txt", and a
// name without a dot gives an empty text that matches no list.
std::u16string LowerExtension(std::u16string_view path) {
  const std::u16string name = NameOf(path);
  const auto dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return {};
  std::u16string ext = name.substr(dot);
  for (auto& c : ext) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return ext;
}

// The format is told by the first two lines only; an unknown one still gives a row, with an empty
// description and unchecked, and its Index stays empty.
StreamRow AddSubtitleFile(std::u16string_view path, const std::vector<std::u16string>& lines) {
  StreamRow row = NewRow(path);
  static const std::u16string kNone;
  const std::u16string& line1 = lines.size() > 0 ? lines[0] : kNone;
  const std::u16string& line2 = lines.size() > 1 ? lines[1] : kNone;
  std::u16string_view description;
  if (StartsWith(line1, u"1") && CharAt(line2, 3, u':') && CharAt(line2, 15, u'-') && CharAt(line2, 16, u'>')) {
    description = u"SRT - SubRip Subtitle Format.";
  } else if (StartsWith(line2, u"<!-- GPAC 3GPP Text Stream -->")) {
    description = u"TTXT - GPAC TimeText Format.";
  } else if (StartsWith(line2, u"<?quicktime type=\"application/x-quicktime-tx3g\"?>")) {
    description = u"XML - QuickTime TeXML Format.";
  }
  row[StreamColumn::Description] = description;
  row[StreamColumn::Type] = u"sub";
  row.checked = !description.empty();
  return row;
}

std::optional<std::vector<StreamRow>> AddVobSubIndex(std::u16string_view path,
                                                     const std::vector<std::u16string>& lines) {
  // The header must be the first line; without it the answer is nothing, which AddFileStreams
  // reports as NotVobSubIndex.
  if (lines.empty() || lines[0].find(u"# VobSub index file, v") == std::u16string::npos) return std::nullopt;
  std::vector<StreamRow> rows;
  for (const auto& line : lines) {
    if (!StartsWith(line, kVobSubStreamLine)) continue;
    const auto marker = line.find(u"index: ");
    // For "id: en, index: 0" the index is "0"; without the marker everything from the seventh
    // character on is taken.
    std::u16string index = marker != std::u16string::npos ? line.substr(marker + 7)
                                                           : (line.size() > 6 ? line.substr(6) : std::u16string());
    index = TrimTrailingBlanks(std::move(index));
    // Only a decimal index can become a track selector.
    if (!ParseDecimal(index)) continue;
    StreamRow row = NewRow(path);
    row[StreamColumn::Index] = index;
    row[StreamColumn::Description] = u"VobSub - The Same Subtitle Format used on DVDs.";
    // The two characters after "id: " are the language code, "en" in the example; a bare "id: "
    // gives an empty code.
    row[StreamColumn::Language] = LangCodeToName(std::u16string_view(line).substr(4, 2));
    row[StreamColumn::Type] = u"vobsub";
    row.checked = true;
    rows.push_back(std::move(row));
  }
  return rows;
}

FileAnalysis AddFileStreams(const MediaInfoFunctions& api, std::u16string_view path) {
  const std::u16string name = NameOf(path);
  const std::u16string ext = LowerExtension(path);
  // An unreadable file is reported before MediaInfo is tried.
  if (!FileCanBeRead(path)) {
    return Problem(AnalysisProblem::CannotRead, u"The file \"" + name + u"\" cannot be read. It was not added.");
  }

  FileAnalysis result;
  {
    MediaInfoReader info(api);
    const bool recognised = info.valid() && info.Open(path);
    // Only extensions whose rows all come from MediaInfo fail here; subtitles and fixed formats go
    // on to the text and fixed rules.
    if (!recognised && RowsOnlyFromMediaInfo(ext)) {
      return Problem(AnalysisProblem::NotRecognised,
                     u"MediaInfo cannot read the streams of \"" + name + u"\". The file was not added.");
    }
    if (recognised) {
      StreamRules rules(info, path, ext);
      std::u16string badId;
      if (!rules.AddStreamRows(result.rows, badId)) {
        return Problem(AnalysisProblem::BadStreamId, u"MediaInfo gives the stream identifier \"" + badId + u"\" in \"" +
                                                         name + u"\", which is not a number. The file was not added.");
      }
    }
  }  // the handle is closed and released before the text readers run

  // The fixed row is added whatever MediaInfo found, and always starts checked.
  if (const FixedRow* fixed = FixedRowOf(ext)) {
    StreamRow row = NewRow(path);
    row[StreamColumn::Description] = fixed->description;
    row[StreamColumn::Type] = fixed->type;
    row.checked = true;
    result.rows.push_back(std::move(row));
  } else if (ext == kVobSubIndex || In(kSubtitleFiles, ext)) {
    const auto cannotRead = [&] {
      return Problem(AnalysisProblem::CannotRead, u"The file \"" + name + u"\" cannot be read. It was not added.");
    };
    if (ext == kVobSubIndex) {
      // The header line and the stream lines are all the reader looks at.
      std::vector<std::u16string> lines;
      // The first line is kept whatever it holds, so the header test sees it; after it only "id: "
      // lines are stored.
      const bool read = ReadTextLines(path, [&lines](std::u16string&& line) {
        if (lines.empty() || StartsWith(line, kVobSubStreamLine)) lines.push_back(std::move(line));
        return true;
      });
      if (!read) return cannotRead();
      auto rows = AddVobSubIndex(path, lines);
      // This problem carries an empty message.
      if (!rows) return Problem(AnalysisProblem::NotVobSubIndex, u"");
      result.creationListOnly = true;
      for (auto& row : *rows) result.rows.push_back(std::move(row));
    } else {
      // Only the first two lines are read, the ones AddSubtitleFile compares.
      const auto lines = ReadFirstTextLines(path, kSubtitleTypeLines);
      if (!lines) return cannotRead();
      // An unrecognised subtitle file is still added, as one unchecked row.
      result.rows.push_back(AddSubtitleFile(path, *lines));
    }
  }
  return result;
}

}  // namespace tovex
