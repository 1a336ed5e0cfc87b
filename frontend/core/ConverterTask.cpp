/*
 * Builds the MP4Box command lines of the one-click converter. ChooseConverterInput decides the
 * conversion kind: a subtitle file by its extension alone, an AVI file only when MediaInfo reports
 * the x264 codec, and it also reads that file's frame rate. ConverterCmd checks the snapshot and
 * builds the first run; for an AVI file AVIConverterCmd builds the second run, which muxes the raw
 * stream that the first run wrote. ConverterTaskStart tells TaskSteps how many runs there are and
 * which raw file to remove at the end.
 */
#include "ConverterTask.h"

#include "CommandLineQuoting.h"
#include "CommandNumber.h"
#include "MediaInfoReader.h"
#include "StreamAnalysis.h"
#include "TextHelpers.h"

namespace tovex {
namespace {

// Compared exactly with MediaInfo's Codec/String of the first video stream.
constexpr std::u16string_view kX264AviCodec = u"Intel H.264";

// The frame rate as MP4Box is given it (CommandNumber), above 0; nothing for any other text.
std::optional<std::string> FrameRateOption(std::u16string_view text, char16_t separator) {
  auto rate = CommandNumber(text, separator);
  if (!rate || !IsAboveZero(*rate)) return std::nullopt;
  return rate;
}

std::u16string FrameRateRefusal(std::u16string_view rate) {
  return u"The frame rate \"" + std::u16string(rate) +
         u"\" is not a number of frames per second, such as 25 or 23.976.";
}

std::u16string ExistsRefusal(std::u16string_view path) {
  return u"The conversion would write over a file that already exists:\r\n" + std::u16string(path) +
         u"\r\nMove or rename that file first.";
}

}  // namespace

std::u16string RawVideoFileOf(std::u16string_view input) { return ChangeFileExt(input, u"_video.h264"); }

std::u16string ConvertedFileOf(std::u16string_view input, ConversionKind kind) {
  switch (kind) {
    case ConversionKind::SrtToTtxt:
      return ChangeFileExt(input, u".ttxt");
    case ConversionKind::TtxtToSrt:
      return ChangeFileExt(input, u".srt");
    case ConversionKind::AviToMp4:
      return ChangeFileExt(input, u".mp4");
    case ConversionKind::None:
      break;
  }
  return {};
}

ConverterInputChoice ChooseConverterInput(const MediaInfoFunctions* api, std::u16string_view path,
                                          const AnsiEncoder& toAnsi) {
  const AnsiText ansi(toAnsi);
  ConverterInputChoice choice;
  choice.logLines.push_back(FillFormat("%s loaded.", {ansi.Lossy(NameOf(path))}));
  const std::u16string ext = LowerExtension(path);
  // Subtitle files are decided by their extension alone, without opening MediaInfo.
  if (ext == u".srt" || ext == u".ttxt") {
    choice.kind = ext == u".srt" ? ConversionKind::SrtToTtxt : ConversionKind::TtxtToSrt;
    choice.stepCount = 1;
    choice.nextEnabled = true;
    return choice;
  }
  std::u16string codec, frameRate;
  // With no MediaInfo the codec stays empty, so any AVI file is refused below.
  if (api != nullptr) {
    MediaInfoReader info(*api);
    info.Open(path);
    codec = info.Get(RuleStreamKind::Video, 0, u"Codec/String");
    frameRate = info.Get(RuleStreamKind::Video, 0, u"FrameRate");
  }
  if (codec != kX264AviCodec) {
    choice.message = kOnlyX264AviMessage;
    return choice;
  }
  choice.kind = ConversionKind::AviToMp4;
  choice.stepCount = 2;
  // The frame rate is kept as MediaInfo wrote it; it is checked only when a command is built.
  choice.logLines.push_back(FillFormat("Video Frame-Rate detected: %s fps", {ansi.Lossy(frameRate)}));
  choice.frameRate = std::move(frameRate);
  choice.nextEnabled = true;
  return choice;
}

bool FrameRateKeyAccepted(char16_t key, std::u16string_view text, char16_t decimalSeparator) {
  // The separator passes only while the text holds none; '.' is not limited here, and a second
  // point is refused later by CommandNumber.
  if (key == decimalSeparator) return text.find(decimalSeparator) == std::u16string_view::npos;
  // 8 is the backspace key.
  return key == 8 || key == u'.' || (key >= u'0' && key <= u'9');
}

Mp4BoxRunResult ConverterCmd(const ConverterSnapshot& s, const AnsiEncoder& toAnsi, const FileExistsTest& fileExists) {
  const AnsiText ansi(toAnsi);
  std::u16string refusal;
  std::string program, input;
  if (!ansi.QuotedProgram(s.mp4BoxPath, program, refusal)) return RefusedRun(refusal);
  if (s.input.empty() || s.kind == ConversionKind::None) {
    return RefusedRun(u"Choose an SRT or TTXT subtitle file, or an AVI file with x264 video, to convert.");
  }
  if (!ansi.QuotedPath(u"The input file", s.input, input, refusal)) return RefusedRun(refusal);

  const std::string name = ansi.Lossy(NameOf(s.input));
  const std::u16string converted = ConvertedFileOf(s.input, s.kind);
  // SamePath decides whether the derived output names the input file itself.
  if (SamePath(converted, s.input)) {
    return RefusedRun(u"The converted file would be written over the file it is made from:\r\n" + s.input +
                      u"\r\nRename the input first.");
  }
  Mp4BoxRun run;
  std::string option;
  switch (s.kind) {
    case ConversionKind::SrtToTtxt:
      option = " -ttxt";
      run.eventText = FillFormat("Conversion of %s to ttxt format...", {name});
      break;
    case ConversionKind::TtxtToSrt:
      option = " -srt";
      run.eventText = FillFormat("Conversion of %s to srt format...", {name});
      break;
    case ConversionKind::AviToMp4:
    // ConversionKind::None was refused above, so only AviToMp4 reaches this branch.
    case ConversionKind::None: {
      if (!FrameRateOption(s.frameRate, s.decimalSeparator)) return RefusedRun(FrameRateRefusal(s.frameRate));
      const std::u16string raw = RawVideoFileOf(s.input);
      // The raw stream is deleted when the conversion ends, so a file already there under that
      // name would be lost.
      if (fileExists(raw)) return RefusedRun(ExistsRefusal(raw));
      option = " -aviraw video";
      run.eventText = FillFormat("Extraction of %s to raw h264...", {name});
      break;
    }
  }
  // Without replaceOutput the replace question is returned instead of a run, and nothing starts.
  if (fileExists(converted)) {
    if (!s.replaceOutput) {
      return ReplaceQuestion(u"The converted file already exists:\r\n" + converted + u"\r\n\r\nReplace it?");
    }
    // MP4Box adds the raw stream to an MP4 file that exists: it has to go before the mux run.
    if (s.kind == ConversionKind::AviToMp4) run.fileToRemove = converted;
  }
  // For SRT input this reads: quoted program, " -ttxt ", quoted input.
  run.MP4BoxCommand = program + option + " " + input;
  run.commandLogLine = FillFormat("Command Line used for the conversion : %s", {run.MP4BoxCommand});
  return BuiltRun(std::move(run));
}

Mp4BoxRunResult AVIConverterCmd(const ConverterSnapshot& s, const AnsiEncoder& toAnsi) {
  const AnsiText ansi(toAnsi);
  std::u16string refusal;
  std::string program, output;
  if (!ansi.QuotedProgram(s.mp4BoxPath, program, refusal)) return RefusedRun(refusal);
  const auto rate = FrameRateOption(s.frameRate, s.decimalSeparator);
  if (!rate) return RefusedRun(FrameRateRefusal(s.frameRate));
  const std::u16string raw = RawVideoFileOf(s.input);
  // The path and its ":fps=" suffix are quoted as one argument; with ',' as the separator,
  // "23,976" is written as "fps=23.976".
  const auto track = toAnsi(QuoteArgument(raw + u":fps=" + std::u16string(rate->begin(), rate->end())));
  // The encoder returns nothing when the code page cannot hold the text.
  if (!track) return RefusedRun(CodePageRefusal(u"The raw video file", raw));
  if (!ansi.QuotedPath(u"The output file", ConvertedFileOf(s.input, ConversionKind::AviToMp4), output, refusal)) {
    return RefusedRun(refusal);
  }
  Mp4BoxRun run;
  run.MP4BoxCommand = program + " -add " + *track + " " + output;
  run.eventText = FillFormat("Mux %s to mp4...", {ansi.Lossy(NameOf(raw))});
  run.commandLogLine = FillFormat("Command Line used for the mux : %s", {run.MP4BoxCommand});
  return BuiltRun(std::move(run));
}

TaskStart ConverterTaskStart(const ConverterSnapshot& snapshot, Clock::time_point now) {
  TaskStart start;
  start.task = TaskKind::Convert;
  start.now = now;
  if (snapshot.kind == ConversionKind::AviToMp4) {
    start.stepCount = 2;
    start.rawVideoFile = RawVideoFileOf(snapshot.input);
    start.rawVideoExisted = false;  // ConverterCmd refuses to start when it exists
    // The mux run reads the raw stream that the extraction run writes.
    start.laterRunsNeedEarlierOnes = true;
  } else {
    start.stepCount = 1;
  }
  return start;
}

}  // namespace tovex
