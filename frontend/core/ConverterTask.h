// The one-click converter: an SRT file to TTXT, a TTXT file to SRT (one MP4Box run), or an AVI
// file with H.264 video from the x264 video-for-windows encoder to MP4 (two runs: the raw stream
// out of the AVI, then the raw stream with its frame rate into an MP4 file).
//
// Wiring: the input image runs ChooseConverterInput and applies it (radios by kind, edFrameRate,
// log lines, the message, Next). Next checks the MP4Box path (kMp4BoxNotMatchedMessage), then
// ConverterCmd; with a run: TaskSteps::StartTask(ConverterTaskStart(...)), event, runner, command
// log line. TaskSteps asks StartNextRun(Convert) for the second run: AVIConverterCmd, add its
// event, start the runner, then log its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "MediaInfoApi.h"
#include "TaskCommandText.h"
#include "TaskSteps.h"

namespace tovex {

// The input's kind, decided when it is chosen. SrtToTtxt: rbTTXT checked, rbSRT unchecked and
// disabled; TtxtToSrt: rbSRT checked, rbTTXT unchecked and disabled; AviToMp4 and None: both
// unchecked. The subtitle group stays disabled.
enum class ConversionKind { None, SrtToTtxt, TtxtToSrt, AviToMp4 };

inline constexpr std::u16string_view kConverterOpenFilter =
    u"AVI Files (*.avi)|*.avi|SubRip Files (*.srt)|*.srt|GPAC Text Files (*.ttxt)|*.ttxt|"
    u"All Files supported (*.*)|*.avi;*.srt;*.ttxt";
inline constexpr int kConverterOpenFilterIndex = 4;

inline constexpr std::u16string_view kOnlyX264AviMessage =
    u"One-Click Converter is only compatible with x264vfw AVI File.";

struct ConverterInputChoice {
  ConversionKind kind = ConversionKind::None;  // None for a refused AVI file
  int stepCount = 0;                           // 1 for a subtitle file, 2 for an AVI file
  std::optional<std::u16string> frameRate;     // edFrameRate, set for an accepted AVI file
  std::vector<std::string> logLines;           // "%s loaded." and the frame-rate line
  std::u16string message;                      // the information box of a refused AVI file
  bool nextEnabled = false;                    // Next of the page; off after a refusal
};

// api is null when MediaInfo could not be loaded (an AVI file is then refused).
ConverterInputChoice ChooseConverterInput(const MediaInfoFunctions* api, std::u16string_view path,
                                          const AnsiEncoder& toAnsi);

// Key filter of edFrameRate: backspace, '.', digits and the decimal separator, which passes only
// once.
bool FrameRateKeyAccepted(char16_t key, std::u16string_view text, char16_t decimalSeparator);

struct ConverterSnapshot {
  std::u16string mp4BoxPath;  // edMP4Box
  std::u16string input;       // edConvInput
  ConversionKind kind = ConversionKind::None;
  std::u16string frameRate;  // edFrameRate
  char16_t decimalSeparator = u'.';
  bool replaceOutput = false;  // the user answered Yes to the replace question
};

// Files derived from the input: the raw H.264 stream of the first run and the MP4 output.
std::u16string RawVideoFileOf(std::u16string_view input);                        // "_video.h264"
std::u16string ConvertedFileOf(std::u16string_view input, ConversionKind kind);  // ".mp4", ".ttxt", ".srt"

// The first run. Before anything starts: a conversion whose output is its own input, and an AVI
// conversion whose frame rate is not a number (CommandNumber) above 0, are refused; so is an AVI
// conversion whose raw stream exists (it is deleted at the end). An existing output is replaced
// only after the replace question; an existing MP4 file is then named in fileToRemove, to be removed
// before the mux run (MP4Box would add to it), and kept if the extraction fails.
Mp4BoxRunResult ConverterCmd(const ConverterSnapshot& snapshot, const AnsiEncoder& toAnsi,
                             const FileExistsTest& fileExists);

// The second run of an AVI conversion; its command line is logged after the runner started.
Mp4BoxRunResult AVIConverterCmd(const ConverterSnapshot& snapshot, const AnsiEncoder& toAnsi);

// What TaskSteps needs to start the conversion and to remove the raw stream at its end.
TaskStart ConverterTaskStart(const ConverterSnapshot& snapshot, Clock::time_point now);

}  // namespace tovex
