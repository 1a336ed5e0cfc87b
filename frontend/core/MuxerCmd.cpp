/*
 * Builds the MP4Box command line from a snapshot of the creation page, or else a refusal that
 * tells the user what to change. MuxerCmd checks the MP4Box path, the checked rows and the output
 * path first. It then appends each row's options and track argument, the split size, the tags and
 * the output, in that order. All text goes into an 8-bit command through AnsiText; the input,
 * cover and output paths must convert exactly, and each argument is held to
 * kMaxMp4BoxArgumentBytes. The first failing check returns at once with no command.
 */
#include "MuxerCmd.h"

#include <array>
#include <cstdint>

#include "CommandLineQuoting.h"
#include "CommandNumber.h"
#include "LanguageNames.h"
#include "StartupLog.h"
#include "TextHelpers.h"

namespace tovex {
namespace {

bool IsSlash(char16_t c) { return c == u'\\' || c == u'/'; }

// Walks back to just after the last '\', '/' or ':'. D:\out\film.mp4 gives 7, and a bare name
// gives 0.
std::size_t FileNameStart(std::u16string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !IsSlash(path[start - 1]) && path[start - 1] != u':') --start;
  return start;
}

std::u16string Decimal(std::size_t number) { return FromAscii(std::to_string(number)); }

std::u16string RowLabel(std::size_t rowIndex, const StreamRow& row) {
  // Rows are numbered from 1 for the user, so index 0 with file a.avi reads "Stream 1 (a.avi)".
  return u"Stream " + Decimal(rowIndex + 1) + u" (" + row[StreamColumn::File] + u")";
}

// Texts that MP4Box reads inside a track argument, with the names the user knows them by.
struct TrackText {
  StreamColumn column;
  std::u16string_view field;
};
constexpr std::array<TrackText, 3> kTrackTexts{{
    {StreamColumn::Index, u"Track"},
    {StreamColumn::Name, u"Track Name"},
    {StreamColumn::PAR, u"Pixels Aspect Ratio"},
}};

// A track argument is one string of options that MP4Box cuts at ':'; a double quote or a line
// break would change it in other ways. The aspect ratio keeps the one ':' between its numbers.
bool TrackTextAccepted(std::u16string_view value, StreamColumn column) {
  int colons = 0;
  for (const char16_t c : value) {
    if (c == u'"' || c == u'\r' || c == u'\n') return false;
    if (c == u':') ++colons;
  }
  // Example: "16:9" passes only in the PAR column, while a name holding ':' or any value with two
  // colons is refused.
  return colons == 0 || (column == StreamColumn::PAR && colons == 1);
}

// The numbers of a row, in the order of kRowNumbers.
struct RowNumber {
  StreamColumn column;
  std::u16string_view field;
  NumberSign sign;
  bool aboveZero;
};
constexpr std::array<RowNumber, 3> kRowNumbers{{
    {StreamColumn::FrameRate, u"Frame-Rate", NumberSign::Unsigned, true},
    {StreamColumn::Delay, u"Media Delay", NumberSign::Signed, false},
    {StreamColumn::Interleave, u"Interleaving", NumberSign::Unsigned, false},
}};
enum RowNumberIndex { kFrameRate = 0, kDelay = 1, kInterleave = 2 };

// The wording follows the number's rules: "above 0" is added only for the frame rate, and the
// minus-sign hint only for the signed delay.
std::u16string NumberRefusal(std::u16string_view label, const RowNumber& number, std::u16string_view value) {
  return std::u16string(label) + u", " + std::u16string(number.field) + u": \"" + std::u16string(value) +
         u"\" is not a number" + (number.aboveZero ? u" above 0" : u"") +
         u". Use digits with at most one decimal separator" +
         (number.sign == NumberSign::Signed ? u", and a leading minus sign for a negative value." : u".");
}

std::u16string TooLongRefusal(std::u16string_view what, std::size_t bytes) {
  return std::u16string(what) + u" would make an argument of " + Decimal(bytes) + u" bytes, more than the " +
         Decimal(kMaxMp4BoxArgumentBytes) + u" that MP4Box takes in one. Shorten it.";
}

// The longest start of text, in whole characters, whose 8-bit form takes at most budget bytes.
std::u16string CutToBytes(const AnsiText& ansi, std::u16string_view text, std::size_t budget) {
  std::size_t used = 0, end = 0;
  // A surrogate pair is measured and kept as one unit, so the cut cannot split a character. The
  // loop stops at the first character that would pass the budget.
  while (end < text.size()) {
    std::size_t length = 1;
    if (text[end] >= 0xD800 && text[end] <= 0xDBFF && end + 1 < text.size() && text[end + 1] >= 0xDC00 &&
        text[end + 1] <= 0xDFFF) {
      length = 2;
    }
    const std::size_t bytes = ansi.Lossy(text.substr(end, length)).size();
    if (used + bytes > budget) break;
    used += bytes;
    end += length;
  }
  return std::u16string(text.substr(0, end));
}

// MP4Box cuts the tag argument at every ':', so a value may hold none; the cover file keeps the one
// of its drive ("C:\").
bool TagValueAccepted(std::u16string_view value, bool isCoverPath) {
  const auto colon = value.find(u':');
  if (colon == std::u16string_view::npos) return true;
  // Example: the cover C:\art.jpg passes, but C:art.jpg does not, and no other tag may hold a ':'
  // at all.
  const bool driveColon = isCoverPath && colon == 1 && value.size() > 2 && IsSlash(value[2]);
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
    // Checked after each digit, so a long run of digits is refused before the 64-bit value can
    // overflow. Zero, inner blanks and signs are refused as well.
    if (value > kMaxCustomSplitMB) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// "X:\..." or "\\server\...": a path that names its folder whatever the current one is.
bool IsWholePath(std::u16string_view path) {
  // Or-ing 0x20 folds an ASCII capital to lower case, so 'C' and 'c' both pass the drive-letter
  // test.
  const bool drive =
      path.size() >= 3 && ((path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z') && path[1] == u':' && IsSlash(path[2]);
  return drive || (path.size() >= 3 && IsSlash(path[0]) && IsSlash(path[1]));
}

// The output as MP4Box must be given it. A relative name is taken where the output name was first
// proposed, the folder of the first checked input; one relative to the root or to a drive's
// current folder ("\name", "C:name") names no folder that can be told.
std::optional<std::u16string> WholeOutputPath(std::u16string_view output, std::u16string_view inputFolder) {
  if (IsWholePath(output)) return std::u16string(output);
  // Here output is not empty, because MuxerCmd refuses an empty output first. "\name" and "C:name"
  // depend on current folders that cannot be known, so they are refused.
  if (IsSlash(output.front()) || (output.size() >= 2 && output[1] == u':')) return std::nullopt;
  if (!IsWholePath(inputFolder)) return std::nullopt;
  std::u16string whole(inputFolder);
  // Example: folder D:\in and output film.mp4 give D:\in\film.mp4. A folder already ending in a
  // slash gets no second one.
  if (!IsSlash(whole.back())) whole += u'\\';
  return whole + std::u16string(output);
}

MuxerCmdResult Refuse(std::u16string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

std::u16string OutputExistsQuestion(std::u16string_view output) {
  return u"The output file already exists and \"Overwrite an existing Output File.\" is off, so "
         u"MP4Box will add the streams to it:\r\n" +
         std::u16string(output) + u"\r\n\r\nStart the creation?";
}

MuxerCmdResult MuxerCmd(const CreationSnapshot& s, const AnsiEncoder& toAnsi, const AnsiDecoder& fromAnsi) {
  const AnsiText ansi(toAnsi);
  constexpr std::size_t kMaxBytes = kMaxMp4BoxArgumentBytes;

  // The MP4Box path is checked first. Its refusal is the texts' msg41 and msg42 joined by a line
  // break.
  if (!IsMP4BoxPath(s.mp4BoxPath)) {
    return Refuse(s.texts.msg41 + u"\r\n" + s.texts.msg42);
  }
  std::string command;
  std::u16string refusal;
  if (!ansi.QuotedPath(u"The MP4Box path", s.mp4BoxPath, command, refusal)) return Refuse(refusal);

  const StreamRow* firstChecked = nullptr;
  // Only the first checked row is kept; its folder is where a relative output name is resolved.
  for (const auto& row : s.rows) {
    if (row.checked && firstChecked == nullptr) firstChecked = &row;
  }
  if (firstChecked == nullptr) {
    return Refuse(u"No stream is checked. Check the streams that go into the output file.");
  }
  if (s.output.empty()) return Refuse(u"No output file is chosen. Choose where to write it.");
  const auto output = WholeOutputPath(s.output, (*firstChecked)[StreamColumn::Path]);
  if (!output) {
    return Refuse(u"The output file \"" + s.output +
                  u"\" is not a whole path, and the folder it is meant in cannot be told. Give the whole path, "
                  u"such as D:\\Videos\\film.mp4.");
  }
  // Each checked row's folder plus file name is compared with the resolved output, so MP4Box is
  // not asked to write over a file it reads.
  for (const auto& row : s.rows) {
    if (row.checked && SamePath(row[StreamColumn::Path] + row[StreamColumn::File], *output)) {
      return Refuse(u"The output file is one of the input files, which MP4Box would overwrite as it reads it:\r\n" +
                    *output + u"\r\nChoose another output file.");
    }
  }

  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const StreamRow& row = s.rows[i];
    if (!row.checked) continue;
    const std::u16string label = RowLabel(i, row);
    for (const auto& text : kTrackTexts) {
      if (!TrackTextAccepted(row[text.column], text.column)) {
        return Refuse(label + u", " + std::u16string(text.field) +
                      u": a double quote, a line break or ':' cannot be passed to MP4Box in a track option.\r\n" +
                      row[text.column]);
      }
    }
    // numbers holds the command form of each row number in kRowNumbers order, so kFrameRate,
    // kDelay and kInterleave index it. An empty cell stays empty and adds no option later.
    std::array<std::u16string, kRowNumbers.size()> numbers;
    for (std::size_t n = 0; n < kRowNumbers.size(); ++n) {
      const std::u16string& value = row[kRowNumbers[n].column];
      if (value.empty()) continue;
      // The user's decimal separator is passed on. The frame rate must also be above zero, while
      // the delay may be negative.
      const auto number = CommandNumber(value, s.decimalSeparator, kRowNumbers[n].sign);
      if (!number || (kRowNumbers[n].aboveZero && !IsAboveZero(*number))) {
        return Refuse(NumberRefusal(label, kRowNumbers[n], value));
      }
      numbers[n] = FromAscii(*number);
    }
    const std::u16string source = row[StreamColumn::Path] + row[StreamColumn::File];
    if (!ansi.Exact(source)) return Refuse(CodePageRefusal(label + u": the file", source));

    // Each per-row option is checked alone against the byte limit before it is appended. On
    // failure it leaves its message in refusal for the caller below.
    const auto appendOption = [&](std::string_view key, std::u16string_view value, std::u16string_view field) {
      if (value.empty()) return true;
      const std::size_t bytes = ansi.Lossy(value).size();
      if (bytes > kMaxBytes) {
        refusal = TooLongRefusal(label + u", " + std::u16string(field), bytes);
        return false;
      }
      command += key;
      command += ansi.Lossy(QuoteArgument(value));
      return true;
    };
    // The chain stops at the first option that is too long, so refusal names that field.
    if (!appendOption(" -brand ", row[StreamColumn::BrandName], u"Brand Name") ||
        !appendOption(" -inter ", numbers[kInterleave], u"Interleaving") ||
        !appendOption(" -cprt ", row[StreamColumn::Copyright], u"Copyright")) {
      return Refuse(refusal);
    }

    const std::u16string& type = row[StreamColumn::Type];
    // A chapter row uses -chap. Every other row uses -cat when vfr is set, and -add otherwise.
    if (type == u"chap") {
      command += " -chap ";
    } else {
      command += s.vfr ? " -cat " : " -add ";
    }

    // The track argument: the source and its index, the name, then the other options. A name
    // from a file may be of any length; it is cut so that the argument fits.
    std::u16string head = source;
    const std::u16string& index = row[StreamColumn::Index];
    // The '#index' selector is added only for audio, video and vobsub rows; a set index on any
    // other type is left out.
    if (!index.empty() && (type == u"audio" || type == u"video" || type == u"vobsub")) head += u'#' + index;
    std::u16string tail;
    const auto appendTrackOption = [&](std::u16string_view key, std::u16string_view value) {
      if (value.empty()) return;
      tail += key;
      tail += value;
    };
    if (!row[StreamColumn::Language].empty()) {
      // The language name shown in the row is turned into its code before it is passed as lang=.
      appendTrackOption(u":lang=", LangNameToCode(row[StreamColumn::Language]));
    }
    appendTrackOption(u":fps=", numbers[kFrameRate]);
    appendTrackOption(u":par=", row[StreamColumn::PAR]);
    const std::u16string& sbr = row[StreamColumn::HEAACSignal];
    // Only "sbr" and "sbrx" are passed, as bare options with no '='. Any other value in the column
    // adds nothing.
    if (sbr == u"sbr" || sbr == u"sbrx") tail += u':' + sbr;
    appendTrackOption(u":delay=", numbers[kDelay]);

    constexpr std::u16string_view kNameKey = u":name=";
    // Everything but the name must fit on its own, and the name then gets what is left of the
    // limit.
    const std::size_t fixedBytes = ansi.Lossy(head).size() + ansi.Lossy(tail).size();
    if (fixedBytes > kMaxBytes) return Refuse(TooLongRefusal(label + u": the track argument", fixedBytes));
    std::u16string name;
    // Example: with a limit L and F bytes of fixed parts, the name is cut to L - F - 6 bytes, 6
    // being the size of ":name=". When that leaves no room, the name is dropped.
    if (!row[StreamColumn::Name].empty() && fixedBytes + kNameKey.size() < kMaxBytes) {
      name = CutToBytes(ansi, row[StreamColumn::Name], kMaxBytes - fixedBytes - kNameKey.size());
    }
    const std::u16string track = head + (name.empty() ? u"" : std::u16string(kNameKey) + name) + tail;
    // The source part was checked above; only option values may be replaced here.
    command += ansi.Lossy(QuoteArgument(track));
  }

  // Each fixed size is its item's number times 1024, e.g. 700 × 1024 = 716800, the same unit the
  // custom size reaches by << 10. Any other item adds no split.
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
                      Decimal(kMaxCustomSplitMB) + u".\r\n" + s.splitText);
      }
      // The shift multiplies by 1024, so 2 megabytes give "-splits 2048".
      command += " -splits " + std::to_string(*megabytes << 10);
      break;
    }
    default:
      break;
  }

  if (s.tags.enabled) {
    const CreationTags& t = s.tags;
    // The cover is the one tag that names a file, so it alone must survive the code page exactly.
    if (!t.cover.empty() && !ansi.Exact(t.cover)) {
      return Refuse(CodePageRefusal(u"The cover picture", t.cover));
    }
    enum class Encoding { Ansi, Utf8 };
    struct Tag {
      std::string_view key;
      const std::u16string* value;
      Encoding encoding;
      std::u16string_view field;  // as the properties dialog labels it
    };
    // A static string lets the compilation tag point at "1" when the flag is set. A null pointer
    // skips the tag in both loops.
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
      // The address comparison picks out the cover, the only value allowed its drive colon.
      if (tag.value != nullptr && !TagValueAccepted(*tag.value, tag.value == &t.cover)) {
        return Refuse(u"Tag \"" + std::u16string(tag.field) +
                      u"\": ':' cannot be passed to MP4Box in a tag value, as it separates the tags.\r\n" + *tag.value);
      }
    }
    // The two differ for UTF-8 tags: the command holds their code-page form with quoting, while
    // the count adds the raw UTF-8 bytes, the key, the '=' and each separator.
    std::string argument;           // as written in the command
    std::size_t argumentBytes = 0;  // as MP4Box receives it
    std::u16string_view longestField;
    std::size_t longestBytes = 0;
    for (const Tag& tag : tags) {
      if (tag.value == nullptr || tag.value->empty()) continue;
      std::string quoted;
      std::size_t bytes = 0;
      if (tag.encoding == Encoding::Utf8) {
        // The UTF-8 bytes go into the 8-bit command, which the system reads in its code page: they
        // arrive intact only when they are whole characters of it. Quoted as those characters,
        // no byte of the value can join a quote or a backslash of the quoting.
        const std::string utf8 = WideToUtf8(*tag.value);
        // The UTF-8 bytes are read as code-page text and converted back. The tag is taken only
        // when this gives the same bytes and the quoted form also converts.
        const auto asRead = fromAnsi(utf8);
        const auto quotedAsRead = asRead ? toAnsi(QuoteArgument(*asRead)) : std::nullopt;
        if (!asRead || toAnsi(*asRead) != utf8 || !quotedAsRead) {
          return Refuse(u"Tag \"" + std::u16string(tag.field) +
                        u"\": the value cannot reach MP4Box intact. It is "
                        u"passed as UTF-8, and these characters in UTF-8 are not text of the system's code page, in "
                        u"which the command line is read. Use other characters.\r\n" +
                        *tag.value);
        }
        quoted = *quotedAsRead;
        bytes = utf8.size();
      } else {
        quoted = ansi.Lossy(QuoteArgument(*tag.value));
        bytes = ansi.Lossy(*tag.value).size();
      }
      // Tags are joined by ':', one byte each, as in name=A:artist=B. An empty tag adds neither
      // key nor separator.
      if (!argument.empty()) {
        argument += ':';
        ++argumentBytes;
      }
      argument += std::string(tag.key) + '=' + quoted;
      argumentBytes += tag.key.size() + 1 + bytes;
      // The tag with the most bytes is remembered so the refusal can name what to shorten. On a
      // tie, the first one in table order stays.
      if (bytes > longestBytes) {
        longestBytes = bytes;
        longestField = tag.field;
      }
    }
    if (argumentBytes > kMaxBytes) {
      return Refuse(u"The tags would make an argument of " + Decimal(argumentBytes) + u" bytes, more than the " +
                    Decimal(kMaxBytes) + u" that MP4Box takes in one. Shorten the longest, \"" +
                    std::u16string(longestField) + u"\".");
    }
    if (!argument.empty()) command += " -itags " + argument;
  }

  // The output path is checked only after the rows, the split and the tags, so their refusals come
  // first.
  if (!ansi.Exact(*output)) return Refuse(CodePageRefusal(u"The output file", *output));
  if (const std::size_t bytes = ansi.Lossy(*output).size(); bytes > kMaxBytes) {
    return Refuse(TooLongRefusal(u"The output file", bytes));
  }
  // "-new" is passed only when overwrite is set. Otherwise MP4Box adds the streams to an existing
  // file, as OutputExistsQuestion tells the user.
  command += s.overwrite ? " -new " : " ";
  command += ansi.Lossy(QuoteArgument(*output));

  // nameStart splits the output for the texts: the start message shows only the file name, and the
  // folder log line only the folder with its separator.
  const std::size_t nameStart = FileNameStart(*output);
  MuxerCommand result;
  result.output = *output;
  result.startText = ansi.Lossy(s.texts.msg5) + " " + ansi.Lossy(output->substr(nameStart)) + "...";
  result.commandLogLine = ansi.Lossy(s.texts.msg6) + " : " + command;
  result.folderLogLine = ansi.Lossy(s.texts.msg3) + ansi.Lossy(output->substr(0, nameStart));
  result.MP4BoxCommand = std::move(command);
  return {std::move(result), {}};
}

}  // namespace tovex
