#include "MuxerCmd.h"

#include <array>
#include <cstdint>

#include "CommandLineQuoting.h"
#include "LanguageNames.h"
#include "StartupLog.h"
#include "TextHelpers.h"

namespace tovex {
namespace {

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

std::size_t FileNameStart(std::u16string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  return start;
}

std::u16string ToU16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string RowLabel(std::size_t rowIndex, const StreamRow& row) {
  return u"Stream " + ToU16(std::to_string(rowIndex + 1)) + u" (" + row[StreamColumn::File] + u")";
}

// Values that MP4Box reads inside a track argument, with the names the user knows them by.
struct TrackOption {
  StreamColumn column;
  std::u16string_view field;
};
constexpr std::array<TrackOption, 5> kTrackOptionValues{{
    {StreamColumn::Index, u"Track"},
    {StreamColumn::Name, u"Track Name"},
    {StreamColumn::FrameRate, u"Frame-Rate"},
    {StreamColumn::PAR, u"Pixels Aspect Ratio"},
    {StreamColumn::Delay, u"Media Delay"},
}};

// A track argument is one string of options that MP4Box cuts at ':'; a double quote or a line
// break would change it in other ways. The aspect ratio keeps the one ':' between its numbers.
bool TrackOptionValueAccepted(std::u16string_view value, StreamColumn column) {
  int colons = 0;
  for (const char16_t c : value) {
    if (c == u'"' || c == u'\r' || c == u'\n') return false;
    if (c == u':') ++colons;
  }
  return colons == 0 || (column == StreamColumn::PAR && colons == 1);
}

class CommandBuilder {
 public:
  explicit CommandBuilder(const AnsiEncoder& toAnsi) : toAnsi_(toAnsi) {}

  // Text that must pass through the code page unchanged (paths): nothing when it cannot.
  std::optional<std::string> Exact(std::u16string_view text) const { return toAnsi_(text); }

  // Text for which a stand-in is acceptable (names, log texts): each character the code page
  // cannot hold becomes '?', so nothing that the code page would guess at enters the command.
  std::u16string Representable(std::u16string_view text) const {
    std::u16string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
      std::size_t length = 1;
      if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        length = 2;
      }
      const std::u16string_view character = text.substr(i, length);
      if (toAnsi_(character)) {
        kept += character;
      } else {
        kept += u'?';
      }
      i += length;
    }
    return kept;
  }

  std::string Lossy(std::u16string_view text) const { return Encode(Representable(text)); }

  // Text that holds only representable characters by construction.
  std::string Encode(std::u16string_view text) const {
    auto bytes = toAnsi_(text);
    return bytes ? *bytes : std::string(text.size(), '?');
  }

 private:
  const AnsiEncoder& toAnsi_;
};

std::u16string CodePageRefusal(std::u16string_view what, std::u16string_view path) {
  return std::u16string(what) +
         u" holds characters that the system's code page cannot represent, so MP4Box could not "
         u"be given its name. Rename it or choose another folder.\r\n" +
         std::u16string(path);
}

// MP4Box cuts the tag argument at every ':', so a value may hold none; the cover file keeps the one
// of its drive ("C:\").
bool TagValueAccepted(std::u16string_view value, bool isCoverPath) {
  const auto colon = value.find(u':');
  if (colon == std::u16string_view::npos) return true;
  const bool driveColon = isCoverPath && colon == 1 && value.size() > 2 && (value[2] == u'\\' || value[2] == u'/');
  return driveColon && value.find(u':', colon + 1) == std::u16string_view::npos;
}

// Megabytes of a custom split: decimal digits only, from 1 to kMaxCustomSplitMB.
std::optional<std::int32_t> CustomSplitMB(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > kMaxCustomSplitMB) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

MuxerCmdResult Refuse(std::u16string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

std::u16string OutputExistsQuestion(std::u16string_view output) {
  return u"The output file already exists and \"Overwrite an existing Output File.\" is off, so "
         u"MP4Box will add the streams to it:\r\n" +
         std::u16string(output) + u"\r\n\r\nStart the creation?";
}

MuxerCmdResult MuxerCmd(const CreationSnapshot& s, const AnsiEncoder& toAnsi) {
  const CommandBuilder b(toAnsi);

  if (!IsMP4BoxPath(s.mp4BoxPath)) {
    return Refuse(s.texts.msg41 + u"\r\n" + s.texts.msg42);
  }
  if (!b.Exact(s.mp4BoxPath)) return Refuse(CodePageRefusal(u"The MP4Box path", s.mp4BoxPath));

  bool anyChecked = false;
  for (const auto& row : s.rows) anyChecked = anyChecked || row.checked;
  if (!anyChecked) {
    return Refuse(u"No stream is checked. Check the streams that go into the output file.");
  }
  if (s.output.empty()) return Refuse(u"No output file is chosen. Choose where to write it.");
  for (const auto& row : s.rows) {
    if (row.checked && SamePath(row[StreamColumn::Path] + row[StreamColumn::File], s.output)) {
      return Refuse(u"The output file is one of the input files, which MP4Box would overwrite as it reads it:\r\n" +
                    s.output + u"\r\nChoose another output file.");
    }
  }

  std::string command = b.Encode(QuoteArgument(s.mp4BoxPath));

  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const StreamRow& row = s.rows[i];
    if (!row.checked) continue;
    for (const auto& option : kTrackOptionValues) {
      if (!TrackOptionValueAccepted(row[option.column], option.column)) {
        return Refuse(RowLabel(i, row) + u", " + std::u16string(option.field) +
                      u": a double quote, a line break or ':' cannot be passed to MP4Box in a "
                      u"track option.\r\n" +
                      row[option.column]);
      }
    }
    const std::u16string source = row[StreamColumn::Path] + row[StreamColumn::File];
    if (!b.Exact(source)) return Refuse(CodePageRefusal(RowLabel(i, row) + u": the file", source));

    const auto appendOption = [&](std::string_view key, StreamColumn column) {
      if (row[column].empty()) return;
      command += key;
      command += b.Encode(QuoteArgument(b.Representable(row[column])));
    };
    appendOption(" -brand ", StreamColumn::BrandName);
    appendOption(" -inter ", StreamColumn::Interleave);
    appendOption(" -cprt ", StreamColumn::Copyright);

    const std::u16string& type = row[StreamColumn::Type];
    if (type == u"chap") {
      command += " -chap ";
    } else {
      command += s.vfr ? " -cat " : " -add ";
    }

    std::u16string track = source;
    const std::u16string& index = row[StreamColumn::Index];
    if (!index.empty() && (type == u"audio" || type == u"video" || type == u"vobsub")) {
      track += u'#' + index;
    }
    const auto appendTrackOption = [&](std::u16string_view key, std::u16string_view value) {
      if (value.empty()) return;
      track += key;
      track += value;
    };
    appendTrackOption(u":name=", row[StreamColumn::Name]);
    if (!row[StreamColumn::Language].empty()) {
      appendTrackOption(u":lang=", LangNameToCode(row[StreamColumn::Language]));
    }
    appendTrackOption(u":fps=", row[StreamColumn::FrameRate]);
    appendTrackOption(u":par=", row[StreamColumn::PAR]);
    const std::u16string& sbr = row[StreamColumn::HEAACSignal];
    if (sbr == u"sbr" || sbr == u"sbrx") track += u':' + sbr;
    appendTrackOption(u":delay=", row[StreamColumn::Delay]);
    // The source part was checked above; only option values may be replaced here.
    command += b.Encode(QuoteArgument(b.Representable(track)));
  }

  switch (s.splitItem) {
    case kSplit700:
      command += " -splits 716800";
      break;
    case kSplit800:
      command += " -splits 819200";
      break;
    case kSplit1000:
      command += " -splits 1024000";
      break;
    case kSplit1400:
      command += " -splits 1433600";
      break;
    case kSplitCustom: {
      const auto megabytes = CustomSplitMB(s.splitText);
      if (!megabytes) {
        return Refuse(u"The custom split size must be a whole number of megabytes from 1 to " +
                      ToU16(std::to_string(kMaxCustomSplitMB)) + u".\r\n" + s.splitText);
      }
      command += " -splits " + std::to_string(*megabytes << 10);
      break;
    }
    default:
      break;
  }

  if (s.tags.enabled) {
    const CreationTags& t = s.tags;
    if (!t.cover.empty() && !b.Exact(t.cover)) {
      return Refuse(CodePageRefusal(u"The cover picture", t.cover));
    }
    enum class Encoding { Ansi, Utf8 };
    struct Tag {
      std::string_view key;
      const std::u16string* value;
      Encoding encoding;
      std::u16string_view field;  // as the properties dialog labels it
    };
    static const std::u16string kCompilation = u"1";
    const std::array<Tag, 14> tags{{
        {"name", &t.name, Encoding::Ansi, u"Name"},
        {"artist", &t.artist, Encoding::Ansi, u"Artist"},
        {"created", &t.year, Encoding::Ansi, u"Year"},
        {"writer", &t.writer, Encoding::Ansi, u"Writer"},
        {"tracknum", &t.trackNumber, Encoding::Ansi, u"Track Number"},
        {"track", &t.trackCount, Encoding::Ansi, u"Track Number (of)"},
        {"album", &t.album, Encoding::Ansi, u"Album"},
        {"group", &t.group, Encoding::Utf8, u"Grouping"},
        {"tempo", &t.tempo, Encoding::Ansi, u"BPM"},
        {"composer", &t.composer, Encoding::Utf8, u"Composer"},
        {"compilation", t.compilation ? &kCompilation : nullptr, Encoding::Ansi, u"Part of a Compilation"},
        {"genre", &t.genre, Encoding::Utf8, u"Genre"},
        {"comment", &t.comment, Encoding::Utf8, u"Comments"},
        {"cover", &t.cover, Encoding::Ansi, u"Artwork"},
    }};
    for (const Tag& tag : tags) {
      if (tag.value != nullptr && !TagValueAccepted(*tag.value, tag.value == &t.cover)) {
        return Refuse(u"Tag \"" + std::u16string(tag.field) +
                      u"\": ':' cannot be passed to MP4Box in a tag value, as it separates the tags.\r\n" + *tag.value);
      }
    }
    bool first = true;
    for (const Tag& tag : tags) {
      if (tag.value == nullptr || tag.value->empty()) continue;
      command += first ? " -itags " : ":";
      first = false;
      command += tag.key;
      command += '=';
      if (tag.encoding == Encoding::Utf8) {
        command += WideToUtf8(QuoteArgument(*tag.value));
      } else {
        command += b.Encode(QuoteArgument(b.Representable(*tag.value)));
      }
    }
  }

  if (!b.Exact(s.output)) return Refuse(CodePageRefusal(u"The output file", s.output));
  command += s.overwrite ? " -new " : " ";
  command += b.Encode(QuoteArgument(s.output));

  const std::size_t nameStart = FileNameStart(s.output);
  MuxerCommand result;
  result.startText = b.Lossy(s.texts.msg5) + " " + b.Lossy(s.output.substr(nameStart)) + "...";
  result.commandLogLine = b.Lossy(s.texts.msg6) + " : " + command;
  result.folderLogLine = b.Lossy(s.texts.msg3) + b.Lossy(s.output.substr(0, nameStart));
  result.MP4BoxCommand = std::move(command);
  return {std::move(result), {}};
}

}  // namespace tovex
