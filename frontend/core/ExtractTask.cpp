/*
 * Builds the stream list of one input file from MediaInfo, decides which extraction choices a
 * selected row offers, and turns a snapshot of the extraction page into either an MP4Box command
 * or a chapter file to write. FillExtractList opens the file once through MediaInfoReader and lets
 * ListBuilder read the stream counts, the per-stream fields and the track selectors, then numbers
 * the rows; chapter texts are kept in a vector parallel to the chapter rows, which
 * ChapterTextOfRow reads back by counting. UpdateExtractOptions opens its own reader to look at
 * the first stream's codec. ExtracterCmd checks the snapshot in a fixed order and returns exactly
 * one of a plan, a refusal or a replace question.
 */
#include "ExtractTask.h"

#include <algorithm>

#include "ChapterFiles.h"
#include "MediaInfoReader.h"
#include "StreamAnalysis.h"
#include "TextHelpers.h"

namespace tovex {
namespace {

constexpr unsigned long long kMaxStreams = 4096;  // keeps a corrupt count from flooding the list

std::string NarrowAscii(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Older releases of MediaInfo named H.264 "H.264", today's "AVC"; both mean the codec that
// MP4Box cannot put into AVI.
bool IsH264(std::u16string_view codec) { return codec == u"H.264" || codec == u"AVC"; }

// Bundles the open reader, the input path and its kind so that counts, stream fields, track
// selectors and rows all use the same open file. It keeps a reference to the reader, so the reader
// must outlive the builder; in FillExtractList both are locals of the same block.
class ListBuilder {
 public:
  ListBuilder(MediaInfoReader& info, std::u16string_view path, ExtractInputKind kind)
      : info_(info), path_(path), kind_(kind) {}

  std::u16string Get(RuleStreamKind kind, std::size_t n, std::u16string_view parameter) {
    return info_.Get(kind, n, parameter);
  }

  // Reads a count from the General stream, number 0. Non-numeric text fails with a message naming
  // the file, and a larger value is capped at kMaxStreams, so "12" gives 12 and 100000 gives 4096.
  bool Count(std::u16string_view parameter, std::size_t& count, std::u16string& problem) {
    const std::u16string text = Get(RuleStreamKind::General, 0, parameter);
    const auto value = ParseDecimal(text);
    if (!value) {
      problem = u"MediaInfo gives the stream count \"" + text + u"\" for " + NameOf(path_) +
                u", which is not a number. The streams cannot be listed.";
      return false;
    }
    count = static_cast<std::size_t>(std::min(*value, kMaxStreams));
    return true;
  }

  // The selector depends on the input kind. AVI and program streams use the row's type word
  // ("video" or "audio"), which ExtracterCmd later turns into -aviraw. MP4-family files use
  // MediaInfo's ID unchanged. Transport streams pass the ID through HexToInt and write the result
  // back in decimal digits.
  bool Index(RuleStreamKind kind, std::size_t n, std::u16string_view byKind, std::u16string& index,
             std::u16string& problem) {
    if (kind_ == ExtractInputKind::AviOrProgramStream) {
      index = byKind;
      return true;
    }
    const std::u16string id = Get(kind, n, u"ID");
    // Only Mp4Family reaches this point, because ListBuilder is never built for the Other kind.
    if (kind_ != ExtractInputKind::TransportStream) {
      index = id;
      return true;
    }
    const auto value = HexToInt(NarrowAscii(id));
    if (!value) {
      problem = u"MediaInfo gives the stream identifier \"" + id + u"\" in " + NameOf(path_) +
                u", which is not a number. The streams cannot be listed.";
      return false;
    }
    index = FromAscii(std::to_string(*value));
    return true;
  }

  // The caption is left empty here and filled with the row number once the whole list exists.
  ExtractRow Row(std::u16string index, std::u16string description, std::u16string type) const {
    return {u"", FolderOf(path_), NameOf(path_), std::move(index), std::move(description), std::move(type)};
  }

 private:
  MediaInfoReader& info_;
  std::u16string path_;
  ExtractInputKind kind_;
};

bool IsDecimal(std::u16string_view text) { return ParseDecimal(text).has_value(); }

// A result with no plan, the given refusal text and no replace question.
ExtractionResult Refuse(std::u16string message) { return {std::nullopt, std::move(message), {}}; }

}  // namespace

// Compares the result of LowerExtension with fixed lists. For example, "clip.vob" gives
// AviOrProgramStream and "clip.mkv" gives Other.
ExtractInputKind ExtractInputKindOf(std::u16string_view path) {
  const std::u16string ext = LowerExtension(path);
  for (const auto e : {u".mp4", u".m4a", u".m4b", u".mov", u".3gp", u".3g2"})
    if (ext == e) return ExtractInputKind::Mp4Family;
  if (ext == u".ts") return ExtractInputKind::TransportStream;
  for (const auto e : {u".avi", u".mpeg", u".mpg", u".vcd", u".vob"})
    if (ext == e) return ExtractInputKind::AviOrProgramStream;
  return ExtractInputKind::Other;
}

ExtractList FillExtractList(const MediaInfoFunctions* api, std::u16string_view path, const AnsiEncoder& toAnsi) {
  const AnsiText ansi(toAnsi);
  ExtractList list;
  const std::u16string name = NameOf(path);
  const ExtractInputKind kind = ExtractInputKindOf(path);
  // Every failure goes through here: rows and chapter texts are cleared so the list stays empty,
  // and the return happens before loadedLogLine is set.
  const auto fail = [&](std::u16string problem) {
    list.rows.clear();
    list.chapterTexts.clear();
    list.problem = std::move(problem);
    return list;
  };
  // Inputs of the Other kind never open MediaInfo; they return an empty list that still carries
  // the loaded line.
  if (kind != ExtractInputKind::Other) {
    if (api == nullptr) return fail(u"MediaInfo is not loaded, so the streams of " + name + u" cannot be listed.");
    MediaInfoReader info(*api);
    if (!info.valid() || !info.Open(path)) return fail(u"MediaInfo cannot read the streams of " + name + u".");
    ListBuilder b(info, path, kind);
    std::u16string problem;
    std::size_t videos = 0, audios = 0, texts = 0, chapters = 0;
    // The || chain stops at the first non-numeric count, so problem holds that count's message
    // alone.
    if (!b.Count(u"VideoCount", videos, problem) || !b.Count(u"AudioCount", audios, problem) ||
        !b.Count(u"TextCount", texts, problem) || !b.Count(u"ChaptersCount", chapters, problem)) {
      return fail(problem);
    }
    // Only the exact ".mp4" extension lists text and chapter rows; a .mov or .m4a file gets video
    // and audio rows only.
    const bool mp4 = LowerExtension(path) == u".mp4";

    // Video and audio rows share their columns; the description ends with the picture size or the
    // channels and sampling rate.
    const auto addStreamRows = [&](RuleStreamKind k, std::size_t count, std::u16string_view type) {
      // A single stream whose ID cannot be read aborts the whole list through fail. A video
      // description reads like "codec - duration - bitrate - 1280 x 720".
      for (std::size_t n = 0; n < count; ++n) {
        std::u16string index;
        if (!b.Index(k, n, type, index, problem)) return false;
        const std::u16string tail = k == RuleStreamKind::Video
                                        ? b.Get(k, n, u"Width") + u" x " + b.Get(k, n, u"Height")
                                        : b.Get(k, n, u"Channel(s)") + u" Ch - " + b.Get(k, n, u"SamplingRate/String");
        list.rows.push_back(b.Row(index,
                                  b.Get(k, n, u"Codec/String") + u" - " + b.Get(k, n, u"PlayTime/String") + u" - " +
                                      b.Get(k, n, u"BitRate/String") + u" - " + tail,
                                  std::u16string(type)));
      }
      return true;
    };
    if (!addStreamRows(RuleStreamKind::Video, videos, u"video") ||
        !addStreamRows(RuleStreamKind::Audio, audios, u"audio")) {
      return fail(problem);
    }
    // Text rows use MediaInfo's raw ID rather than going through Index. Their type is "vobsub"
    // when the codec is "VobSub" and "sub" otherwise.
    for (std::size_t n = 0; mp4 && n < texts; ++n) {
      const auto k = RuleStreamKind::Text;
      const std::u16string codec = b.Get(k, n, u"Codec/String");
      list.rows.push_back(b.Row(b.Get(k, n, u"ID"), codec + u" - " + b.Get(k, n, u"Codec/Info"),
                                codec == u"VobSub" ? u"vobsub" : u"sub"));
    }
    // Each chapter row pushes its text in the same step, so the nth "chap" row matches
    // chapterTexts[n].
    for (std::size_t n = 0; mp4 && n < chapters; ++n) {
      const auto k = RuleStreamKind::Chapters;
      list.rows.push_back(b.Row(b.Get(k, n, u"ID"), u"Chapters Metadata", u"chap"));
      list.chapterTexts.push_back(b.Get(k, n, u"Inform"));
    }
  }  // the file is closed and the handle released here
  // Rows are numbered only after every row is added: two video rows and one audio row get captions
  // "1", "2" and "3".
  for (std::size_t i = 0; i < list.rows.size(); ++i) list.rows[i].caption = FromAscii(std::to_string(i + 1));
  list.loadedLogLine = FillFormat("%s loaded.", {ansi.Lossy(name)});
  return list;
}

// Finds a chapter row's text by counting the "chap" rows before it. For rows video, audio, chap,
// chap with rowIndex 3, one chap row comes first, so chapterTexts[1] is returned; an out-of-range
// index or a row of another type gives the empty text.
std::u16string ChapterTextOfRow(const ExtractList& list, std::size_t rowIndex) {
  if (rowIndex >= list.rows.size() || list.rows[rowIndex].Type != u"chap") return {};
  const auto chapterRow = static_cast<std::size_t>(
      std::count_if(list.rows.begin(), list.rows.begin() + static_cast<std::ptrdiff_t>(rowIndex),
                    [](const ExtractRow& row) { return row.Type == u"chap"; }));
  return chapterRow < list.chapterTexts.size() ? list.chapterTexts[chapterRow] : std::u16string();
}

// Each firstCodec call opens a reader of its own and always looks at stream 0 of the kind, not at
// the selected row's stream. A null api gives an empty codec, which leaves AVI shown for video and
// MP4 shown for audio.
ExtractOptions UpdateExtractOptions(const MediaInfoFunctions* api, std::u16string_view input, const ExtractRow& row) {
  // One codec parameter of the input's first stream of a kind, with a handle of its own.
  const auto firstCodec = [&](RuleStreamKind kind) {
    if (api == nullptr) return std::u16string();
    MediaInfoReader info(*api);
    info.Open(input);
    return info.Get(kind, 0, u"Codec/String");
  };
  ExtractOptions o;
  if (ExtractInputKindOf(input) == ExtractInputKind::Mp4Family) {
    o.mp4Shown = true;
    if (row.Type == u"video") {
      o.rawCaption = u"Extract to Raw Format.";
      o.mp4Caption = u"Extract to MP4.";
      // AVI is offered for a video row unless the first video stream is H.264, whether MediaInfo
      // names it "H.264" or "AVC".
      o.aviShown = !IsH264(firstCodec(RuleStreamKind::Video));
      o.aviCaption = u"Extract to AVI.";
    } else if (row.Type == u"audio" || row.Type == u"vobsub") {
      o.rawCaption = u"Extract to Raw Format.";
      o.mp4Caption = u"Extract to MP4.";
    } else if (row.Type == u"sub") {
      o.rawCaption = u"Extract to SRT Format.";
      o.mp4Caption = u"Extract to TTXT Format.";
    } else {
      o.rawCaption = u"Extract to OGM Text Format.";
      o.mp4Caption = u"Extract to CUESheet Format.";
    }
  } else if (row.Type == u"audio") {
    o.rawCaption = u"Extract Audio Stream.";
    o.mp4Caption = u"Extract to MP4.";
    o.mp4Shown = firstCodec(RuleStreamKind::Audio) != u"AC3";
  } else {
    o.rawCaption = u"Extract Video Stream.";
  }
  return o;
}

// The checks run in order: the MP4Box path, an input being chosen, a row being selected, the input
// path, then the input kind. The first check that fails decides the refusal.
ExtractionResult ExtracterCmd(const ExtractSnapshot& s, const AnsiEncoder& toAnsi, const FileExistsTest& fileExists) {
  const AnsiText ansi(toAnsi);
  std::u16string refusal;
  std::string program, input;
  if (!ansi.QuotedProgram(s.mp4BoxPath, program, refusal)) return Refuse(refusal);
  if (s.input.empty()) return Refuse(u"No input file is chosen. Open the file to extract from first.");
  if (!s.row) return Refuse(u"Choose the stream to extract in the list.");
  if (!ansi.QuotedPath(u"The input file", s.input, input, refusal)) return Refuse(refusal);
  const ExtractInputKind kind = ExtractInputKindOf(s.input);
  if (kind == ExtractInputKind::Other) return Refuse(u"MP4Box cannot extract streams from a file of this kind.");

  const ExtractRow& row = *s.row;
  const std::string name = ansi.Lossy(NameOf(s.input));
  // Raw versus other decides every row type; the MP4 and AVI options are told apart only for video
  // rows.
  const bool raw = s.option == ExtractOption::Raw;
  ExtractionPlan plan;
  plan.savedInLogLine = "File Saved in " + ansi.Lossy(FolderOf(s.input));
  std::string option;
  std::string event;

  // Here Index holds the type word. The option radio is ignored, and any selector other than
  // "video" extracts audio.
  if (kind == ExtractInputKind::AviOrProgramStream) {
    if (row.Index == u"video") {
      option = " -aviraw video";
      event = "Extraction of Video Stream from %s...";
    } else {
      option = " -aviraw audio";
      event = "Extraction of Audio Stream from %s...";
    }
  } else if (row.Type == u"chap") {
    ChapterFileToWrite file;
    if (raw) {
      file.path = OgmChapterFileOf(s.input);
      file.bytes = OgmChapterText(s.chapterText, toAnsi);
      event = "Extraction of Chapters Metadata from %s to OGM Text Format...";
    } else {
      file.path = CueSheetFileOf(s.input);
      const auto bytes = CueSheetText(s.input, s.chapterText, toAnsi, refusal);
      if (!bytes) return Refuse(refusal);
      file.bytes = *bytes;
      event = "Extraction of Chapters Metadata from %s to CueSheet Format...";
    }
    // An existing file without consent yields only the question; the caller runs this again with
    // replaceChapterFile set to true after a Yes.
    if (fileExists(file.path) && !s.replaceChapterFile) {
      return {std::nullopt, {}, u"The chapter file already exists:\r\n" + file.path + u"\r\n\r\nReplace it?"};
    }
    plan.chapterFile = std::move(file);
  } else {
    // The track number goes unquoted into the command, so it must be a number and nothing else.
    if (!IsDecimal(row.Index)) {
      return Refuse(u"MediaInfo gives the stream the track number \"" + row.Index +
                    u"\", which is not a number, so MP4Box cannot be told which track to extract.");
    }
    const std::string index = NarrowAscii(row.Index);
    if (row.Type == u"video") {
      if (raw) {
        option = " -raw " + index;
        event = "Extraction of Video Stream from %s...";
      } else if (s.option == ExtractOption::MP4) {
        option = " -single " + index;
        event = "Encapsulation of Video Stream into a new MP4 File...";
      } else {
        option = " -avi " + index;
        event = "Encapsulation of Video Stream into AVI File...";
      }
    } else if (row.Type == u"audio" || row.Type == u"vobsub") {
      // Audio and vobsub rows offer no AVI option, so any choice other than raw means -single.
      option = raw ? " -raw " : " -single ";
      option += index;
      event = row.Type == u"audio" ? "Extraction of Audio Stream from %s..." : "Extraction of VobSub Stream from %s...";
    } else if (row.Type == u"sub") {
      // Subtitle rows: raw gives -srt and the other choice gives -ttxt.
      option = raw ? " -srt " : " -ttxt ";
      option += index;
      event = raw ? "Extraction of Subtitle Stream from %s to SRT Format..."
                  : "Extraction of Subtitle Stream from %s to TTXT Format...";
    } else {
      return Refuse(u"The chosen row names no stream that MP4Box can extract.");
    }
  }
  // The event text is formatted with the input's file name in lossy ANSI.
  plan.eventText = FillFormat(event, {name});
  // A chapter plan leaves the command and its log line empty. Otherwise the command is the program
  // text, the option, a space and the input text, as prepared by QuotedProgram and QuotedPath.
  if (!plan.chapterFile) {
    plan.MP4BoxCommand = program + option + " " + input;
    plan.commandLogLine = FillFormat("Command Line used for extraction : %s", {plan.MP4BoxCommand});
  }
  return {std::move(plan), {}, {}};
}

}  // namespace tovex
