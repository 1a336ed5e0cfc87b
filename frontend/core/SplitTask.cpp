/*
 * Turns the split page's state into one MP4Box split run, or into a refusal message.
 * OpenSplitInput reads the chosen file's size, chapters and whether it has video. SplitChapterList
 * ends each chapter where the next starts, and SplitChoice gives each mode's controls and hint.
 * SplitCmd checks the MP4Box path, the input and the mode, then builds one -splits, -split or
 * -splitx option into a BuiltRun with its event and log texts. For all chapters, PlanAllChapters
 * keeps the chapters that have a length, and SplitStepCount counts them.
 */
#include "SplitTask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "ChapterText.h"
#include "CommandNumber.h"
#include "MediaInfoReader.h"
#include "StreamAnalysis.h"
#include "TextFileLines.h"
#include "TextHelpers.h"

namespace tovex {
namespace {

// A strict whole number that fits 32 bits, as the time boxes are read.
std::optional<long long> Integer(std::u16string_view text) {
  // The value is checked after each digit, so a long string stops before it can overflow. For
  // example, "2147483648" is refused at its last digit.
  if (!AllDigits(text)) return std::nullopt;
  long long value = 0;
  for (const char16_t c : text) {
    value = value * 10 + (c - u'0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return value;
}

// Each field is multiplied by its unit in seconds. One bad field fails the whole sum, and a total
// above the 32-bit range is refused. Example: "01" at 3600 and "30" at 60 give 5400.
std::optional<long long> Sum(std::initializer_list<std::pair<std::u16string_view, long long>> fields) {
  long long total = 0;
  for (const auto& [text, unit] : fields) {
    const auto value = Integer(text);
    if (!value) return std::nullopt;
    total += *value * unit;
  }
  if (total > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return total;
}

// Megabytes of the size box, read by the one rule of numbers (CommandNumber), in kilobytes.
std::optional<double> SplitKilobytes(std::u16string_view text, char16_t separator) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  // CommandNumber applies the number rule with the user's separator. Its result must then parse
  // wholly as a double, so any text left over is refused.
  const auto number = CommandNumber(text, separator);
  if (!number) return std::nullopt;
  double megabytes = 0;
  const auto parsed = std::from_chars(number->data(), number->data() + number->size(), megabytes);
  if (parsed.ec != std::errc() || parsed.ptr != number->data() + number->size()) return std::nullopt;
  // Example: 700 MB gives 716800 kilobytes. A non-finite product, or one above kMaxSplitKB, is
  // refused.
  const double kilobytes = megabytes * 1024;
  if (!std::isfinite(kilobytes) || kilobytes > static_cast<double>(kMaxSplitKB)) return std::nullopt;
  return kilobytes;
}

// The kilobytes as the shortest general form of the number (716800 for 700 MB).
std::string KilobytesText(double kilobytes) {
  char out[64];
  // Fifteen significant digits in general form drop trailing zeros: 1.5 MB gives "1536" and 0.7 MB
  // gives "716.8".
  const auto written = std::to_chars(out, out + sizeof out, kilobytes, std::chars_format::general, 15);
  return std::string(out, written.ptr);
}

// Whether chapter time a lies before b; fractions compare as decimals ("5" is after "250").
bool Before(const ChapterTime& a, const ChapterTime& b) {
  // Whole seconds decide first. Otherwise the fractions are padded with zeros on the right to
  // equal length and compared as text, so "25" against "250" is "250" against "250", which is not
  // before.
  if (a.seconds != b.seconds) return a.seconds < b.seconds;
  const std::size_t digits = std::max(a.fraction.size(), b.fraction.size());
  std::u16string fa = a.fraction, fb = b.fraction;
  fa.resize(digits, u'0');
  fb.resize(digits, u'0');
  return fa < fb;
}

std::u16string TimeRefusal(std::u16string_view field, std::u16string_view text) {
  return std::u16string(field) + u" \"" + std::u16string(text) +
         u"\" is not a time. Give it as hh:mm:ss.ccc, as hh:mm, as a number of hours of one or two digits, or as a "
         u"number of seconds of three, four or six to nine digits.";
}

// " -splitx S.F:E.G" of one chapter; when it has no length, why not: "the end ..., which ...".
bool ChapterRange(const SplitChapter& chapter, std::string& option, std::u16string& reason) {
  // When a time does not read, the message names the first bad one: the start when both are bad.
  const auto start = ReadChapterTime(chapter.start);
  const auto end = ReadChapterTime(chapter.end);
  if (!start || !end) {
    reason = (start ? u"the end \"" + chapter.end : u"the start \"" + chapter.start) +
             u"\", which is not a time of the form hh:mm:ss.mmm";
    return false;
  }
  // Before is strict, so an end equal to its start is refused as well.
  if (!Before(*start, *end)) {
    reason = u"the end \"" + chapter.end + u"\", which is not after its start \"" + chapter.start + u"\"";
    return false;
  }
  // Each fraction character is narrowed to one char. Example: start 65 s with fraction "5" and end
  // 130 s with "250" give " -splitx 65.5:130.250".
  const auto ascii = [](const std::u16string& digits) { return std::string(digits.begin(), digits.end()); };
  option = " -splitx " + std::to_string(start->seconds) + "." + ascii(start->fraction) + ":" +
           std::to_string(end->seconds) + "." + ascii(end->fraction);
  return true;
}

// Chapter numbers in messages count from 1.
std::u16string ChapterNumber(std::size_t index) { return FromAscii(std::to_string(index + 1)); }

}  // namespace

// Each chapter line becomes one entry labelled with its number and name. Its end is the next
// line's start, and the last entry ends at playTime.
std::vector<SplitChapter> SplitChapterList(std::u16string_view chapterText, std::u16string_view playTime) {
  const std::vector<std::u16string> lines = ChapterLines(chapterText);
  std::vector<SplitChapter> chapters;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ChapterLine line = ReadChapterLine(lines[i]);
    SplitChapter chapter;
    chapter.label = FromAscii(TwoOrMoreDigits(i + 1)) + u" - " + line.name;
    chapter.start = line.start;
    chapter.end = i + 1 < lines.size() ? ReadChapterLine(lines[i + 1]).start : std::u16string(playTime);
    chapters.push_back(std::move(chapter));
  }
  return chapters;
}

SplitInputInfo OpenSplitInput(const MediaInfoFunctions* api, std::u16string_view path, std::u16string_view floaded,
                              const AnsiEncoder& toAnsi) {
  const AnsiText ansi(toAnsi);
  SplitInputInfo info;
  // The log line is built before any check, so it is set even when the file cannot be opened.
  info.loadedLogLine = ansi.Lossy(NameOf(path)) + " " + ansi.Lossy(floaded) + "...";

  // The file is opened for reading as MP4Box will open it, so that one it cannot read is named now.
  std::error_code error;
  // The size is read without throwing. A failure, or a file that cannot be read, returns with only
  // fileError and the log line set.
  const auto size = std::filesystem::file_size(std::filesystem::path(std::u16string(path)), error);
  if (error || !FileCanBeRead(path)) {
    info.fileError = u"The file \"" + std::u16string(path) + u"\" cannot be opened.";
    return info;
  }
  // An empty file leaves both size fields unset.
  if (size != 0) {
    const std::string megabytes = SizeToMB(static_cast<std::int64_t>(size));
    info.sizeText = FromAscii(megabytes);
    // sizeMB is read from the same text that is shown; stoll takes its leading whole number.
    info.sizeMB = std::stoll(megabytes);
  }
  // Without MediaInfo, the chapter and video fields keep their defaults.
  if (api == nullptr) return info;

  {  // the chapters, with a handle of their own
    // Each block opens a reader of its own, scoped to that block.
    MediaInfoReader reader(*api);
    reader.Open(path);
    // Any ChaptersCount other than "0", including an empty one, leads to reading the chapter text.
    if (reader.Get(RuleStreamKind::General, 0, u"ChaptersCount") != u"0") {
      info.chapterText = reader.Get(RuleStreamKind::Chapters, 0, u"Inform");
      info.chapters = SplitChapterList(info.chapterText, reader.Get(RuleStreamKind::General, 0, u"PlayTime/String3"));
    }
  }
  // hasChapters follows the parsed list, not the count, so chapter text that yields no lines gives
  // false.
  info.hasChapters = !info.chapters.empty();
  {
    MediaInfoReader reader(*api);
    reader.Open(path);
    // Any VideoCount other than "0", even an empty one, counts as video.
    info.hasVideo = reader.Get(RuleStreamKind::General, 0, u"VideoCount") != u"0";
  }
  return info;
}

// The length decides the form. Up to two characters are hours; five are hh:mm; ten or more are
// hh:mm:ss, with anything after the seconds ignored; any other length is plain seconds. Examples:
// "2" gives 7200, "00:01:30.500" gives 90, and "120" gives 120.
std::optional<long long> SplitTimeToSeconds(std::u16string_view text) {
  const std::size_t length = text.size();
  if (length == 0) return std::nullopt;
  if (length <= 2) return Sum({{text, 3600}});
  const bool fieldsByPosition = length == 5 || length >= 10;
  // Read by the positions of its fields, a text of digits alone would lose the digits that stand
  // where the separators belong: it is no time.
  if (fieldsByPosition && AllDigits(text)) return std::nullopt;
  if (length == 5) return Sum({{text.substr(0, 2), 3600}, {text.substr(3, 2), 60}});
  if (length >= 10) return Sum({{text.substr(0, 2), 3600}, {text.substr(3, 2), 60}, {text.substr(6, 2), 1}});
  return Integer(text);  // 3, 4 and 6 to 9 characters are seconds
}

bool SplitTimeKeyAccepted(char16_t key) {
  // Key 8 is backspace, kept so the box stays editable. Every other key except digits, '.' and ':'
  // is rejected.
  return key == 8 || key == u'.' || key == u':' || (key >= u'0' && key <= u'9');
}

SplitModeControls SplitChoice(SplitMode mode) {
  // Each mode turns on only its own inputs. All chapters turns on none and sets only a hint.
  SplitModeControls controls;
  switch (mode) {
    case SplitMode::Size:
      controls.sizeInputs = true;
      controls.hint =
          u"With this, TOVEX splits your file according to\r\nthe size specified. Keep in mind that for Video\r\n"
          u"Streams, MP4Box uses the nearest Key-Frame to \r\nindex the split point. That's why, you could have\r\n"
          u"sometimes a difference between the specified \r\nfilesize and filesize resultant.";
      break;
    case SplitMode::Duration:
      controls.durationInput = true;
      controls.hint =
          u"With this, TOVEX splits your file according to\r\nthe specified duration. Time can be given either\r\n"
          u"in hh:mm:ss.ccc timecode or as the number of \r\nseconds. This GUI is able to differentiate both \r\n"
          u"forms.";
      break;
    case SplitMode::FromTo:
      controls.fromToInputs = true;
      controls.hint =
          u"Use this if you want to split partially your file.\r\nTOVEX will use the duration of the start and the "
          u"end\r\npoints. Time can be given either in hh:mm:ss.ccc\r\ntimecode or as the number of seconds. TOVEX "
          u"is able\r\nto differentiate both forms.";
      break;
    case SplitMode::ChapterN:
      controls.chapterList = true;
      controls.hint =
          u"If your input file contains different Chapters/Tracks,\r\nTOVEX will split only the Chapter or Track "
          u"Number specified.";
      break;
    case SplitMode::AllChapters:
      controls.hint =
          u"If your input file contains different Chapters/Tracks, TOVEX\r\nwill split your file according to the "
          u"all Chapters/Tracks entries.";
      break;
  }
  return controls;
}

// Keeps, in chapter order, the index of each chapter whose range ChapterRange accepts, and a
// message for each chapter left out. The option text built along the way is discarded.
AllChaptersPlan PlanAllChapters(const std::vector<SplitChapter>& chapters) {
  AllChaptersPlan plan;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    std::string option;
    std::u16string reason;
    if (ChapterRange(chapters[i], option, reason)) {
      plan.chapters.push_back(i);
    } else {
      plan.leftOut.push_back(u"Chapter " + ChapterNumber(i) + u" is left out: MediaInfo gives it " + reason + u".");
    }
  }
  return plan;
}

int SplitStepCount(const SplitSnapshot& snapshot) {
  // Only the all-chapters mode has steps, one per chapter with a length. For example, four
  // chapters, one of which ends before it starts, give 3.
  if (snapshot.mode != SplitMode::AllChapters) return 0;
  return static_cast<int>(PlanAllChapters(snapshot.chapters).chapters.size());
}

Mp4BoxRunResult SplitCmd(const SplitSnapshot& s, const AnsiEncoder& toAnsi) {
  const AnsiText ansi(toAnsi);
  std::u16string refusal;
  std::string program, input;
  // The checks run in order: MP4Box path, input chosen, input path, then mode. The first one that
  // fails gives the refusal.
  if (!ansi.QuotedProgram(s.mp4BoxPath, program, refusal)) return RefusedRun(refusal);
  if (s.input.empty()) return RefusedRun(u"No input file is chosen. Open the file to split first.");
  if (!ansi.QuotedPath(u"The input file", s.input, input, refusal)) return RefusedRun(refusal);
  if (!s.mode)
    return RefusedRun(u"Choose how to split the file: by size, by duration, between two times or by chapters.");

  const std::string name = ansi.Lossy(NameOf(s.input));
  Mp4BoxRun run;
  std::string option;
  switch (*s.mode) {
    case SplitMode::Size: {
      const auto kilobytes = SplitKilobytes(s.sizeText, s.decimalSeparator);
      if (!kilobytes) {
        return RefusedRun(u"The split size \"" + s.sizeText +
                          u"\" is not a number of megabytes above 0 that MP4Box can take.");
      }
      // MP4Box reads the size as whole kilobytes; less than one would be no size at all.
      if (*kilobytes < 1) {
        return RefusedRun(u"The split size \"" + s.sizeText +
                          u"\" MB is less than one kilobyte, the smallest piece MP4Box can cut.");
      }
      // Example: "700" gives " -splits 716800".
      option = " -splits " + KilobytesText(*kilobytes);
      run.eventText = FillFormat("Split %s into %s MB part...", {name, ansi.Lossy(s.sizeText)});
      break;
    }
    case SplitMode::Duration: {
      const auto seconds = SplitTimeToSeconds(s.durationText);
      if (!seconds) return RefusedRun(TimeRefusal(u"The split duration", s.durationText));
      // MP4Box takes a duration of 0 as no split at all and would only rewrite the input.
      if (*seconds == 0) return RefusedRun(u"The split duration must be at least one second.");
      // Example: "00:10:00.000" gives " -split 600".
      option = " -split " + std::to_string(*seconds);
      run.eventText = FillFormat("Split %s each %s ...", {name, ansi.Lossy(s.durationText)});
      break;
    }
    case SplitMode::FromTo: {
      const auto from = SplitTimeToSeconds(s.fromText);
      if (!from) return RefusedRun(TimeRefusal(u"The start time", s.fromText));
      const auto to = SplitTimeToSeconds(s.toText);
      if (!to) return RefusedRun(TimeRefusal(u"The end time", s.toText));
      // Both times are whole seconds, so "00:00:10.200" and "00:00:10.900" both read 10 and are
      // refused as equal.
      if (*to <= *from) {
        return RefusedRun(u"The end time \"" + s.toText + u"\" is not after the start time \"" + s.fromText + u"\" (" +
                          FromAscii(std::to_string(*to)) + u" s against " + FromAscii(std::to_string(*from)) +
                          u" s), so there would be nothing to split out.");
      }
      option = " -splitx " + std::to_string(*from) + ":" + std::to_string(*to);
      run.eventText = FillFormat("Split %s from %s to %s...", {name, ansi.Lossy(s.fromText), ansi.Lossy(s.toText)});
      break;
    }
    case SplitMode::ChapterN:
    case SplitMode::AllChapters: {
      // An index at or past the list's end, which includes any index on an empty list, counts as
      // no chapter, in both chapter modes.
      if (s.selectedChapter >= s.chapters.size()) {
        return RefusedRun(u"The input file has no chapter to split at. Choose another way to split it.");
      }
      if (*s.mode == SplitMode::AllChapters) {
        // In all-chapters mode, the plan must keep at least one chapter; otherwise each left-out
        // message follows on its own line.
        const AllChaptersPlan plan = PlanAllChapters(s.chapters);
        if (plan.chapters.empty()) {
          std::u16string reasons;
          for (const auto& text : plan.leftOut) reasons += u"\r\n" + text;
          return RefusedRun(u"No chapter of the file has a length to split at." + reasons);
        }
      }
      std::u16string reason;
      // Only the selected chapter's range goes into this run, even in all-chapters mode.
      if (!ChapterRange(s.chapters[s.selectedChapter], option, reason)) {
        return RefusedRun(u"MediaInfo gives chapter " + ChapterNumber(s.selectedChapter) + u" " + reason +
                          u". The file cannot be split at it.");
      }
      // The event numbers the chapter from 1.
      run.eventText = FillFormat("Split %s at Chapter # %s ...", {name, std::to_string(s.selectedChapter + 1)});
      break;
    }
  }
  // The option text begins with its own blank, so only the input needs one added before it.
  run.MP4BoxCommand = program + option + " " + input;
  run.commandLogLine = FillFormat("Command Line used for the splitting : %s", {run.MP4BoxCommand});
  return BuiltRun(std::move(run));
}

}  // namespace tovex
