// The extraction task: the extraction list of one input (ExtractRow), the options a row offers,
// and the MP4Box run or chapter file of the chosen row.
//
// Wiring: the input image empties the list, runs FillExtractList and applies the result; a click
// on a row applies UpdateExtractOptions and enables Next; Next checks the MP4Box path
// (kMp4BoxNotMatchedMessage) and runs ExtracterCmd. A replace question is asked, and on Yes
// ExtracterCmd runs again with replaceChapterFile set. With a plan: write its chapter file
// (WriteChapterFile; on failure show the message and stay), TaskSteps::StartTask (one run), add
// the event and log line, then either start the run and log its command line, or, for a chapter
// row, end the task at once through TaskSteps::RunEnded; finally log the saved-in line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MediaInfoApi.h"
#include "TaskCommandText.h"

namespace tovex {

// One row of the extraction list: a caption and five text columns.
struct ExtractRow {
  std::u16string caption;      // "#": the row number, "1" to "n"
  std::u16string Path;         // folder of the input, with its trailing separator
  std::u16string File;         // file name of the input
  std::u16string Index;        // track selector passed to MP4Box
  std::u16string Description;  // what the user reads
  std::u16string Type;         // "video", "audio", "sub", "vobsub" or "chap"

  friend bool operator==(const ExtractRow&, const ExtractRow&) = default;
};

enum class ExtractInputKind { Other, Mp4Family, TransportStream, AviOrProgramStream };
ExtractInputKind ExtractInputKindOf(std::u16string_view path);

inline constexpr std::u16string_view kExtractOpenFilter =
    u"All Files supported (*.*)|*.avi;*.mp4;*m4a;*.m4b;*.mov;*.3gp;*.3g2;*.mpg;*.mpeg;*.vcd;*.vob;*.ts|"
    u"AVI Files (*.avi)|*.avi|MPEG-PS Files (*.mpg, *.mpeg, *.vob, *.vcd)|*.mpeg;*.mpg;*.vcd;*.vob|"
    u"MPEG-TS Files (*.ts)|*.ts|MP4 Files (*.mp4, *.m4a, *.m4b)|*.mp4;*.m4a;*.m4b|MOV Files (*.mov)|*.mov|"
    u"3GPP Files (*.3gp, *.3g2)|*.3gp;*.3g2";
inline constexpr int kExtractOpenFilterIndex = 1;

struct ExtractList {
  std::vector<ExtractRow> rows;  // video, audio, text, then chapter rows
  // The chapter text of each chapter row, in row order: a row's chapter file holds its own
  // stream's chapters only (a file may carry the same list twice, in two forms).
  std::vector<std::u16string> chapterTexts;
  std::string loadedLogLine;  // "%s loaded.", written only when there is no problem
  std::u16string problem;     // shown once; the list then stays empty
};

// api is null when MediaInfo could not be loaded.
ExtractList FillExtractList(const MediaInfoFunctions* api, std::u16string_view path, const AnsiEncoder& toAnsi);

// The chapter text of the row at rowIndex; empty for a row of another type.
std::u16string ChapterTextOfRow(const ExtractList& list, std::size_t rowIndex);

// The option group for the selected row; rbRaw is selected. Captions of hidden radios are empty
// (the window leaves them as they are).
struct ExtractOptions {
  std::u16string rawCaption;
  bool mp4Shown = false;
  std::u16string mp4Caption;
  bool aviShown = false;
  std::u16string aviCaption;
};
ExtractOptions UpdateExtractOptions(const MediaInfoFunctions* api, std::u16string_view input, const ExtractRow& row);

enum class ExtractOption { Raw, MP4, AVI };  // rbRaw, rbMP4, rbAVI

struct ExtractSnapshot {
  std::u16string mp4BoxPath;      // edMP4Box
  std::u16string input;           // edExtractInput
  std::optional<ExtractRow> row;  // the selected row
  ExtractOption option = ExtractOption::Raw;
  std::u16string chapterText;       // ChapterTextOfRow of the selected row
  bool replaceChapterFile = false;  // the user answered Yes to the replace question
};

struct ChapterFileToWrite {
  std::u16string path;
  std::string bytes;
};

struct ExtractionPlan {
  std::optional<ChapterFileToWrite> chapterFile;  // written before anything else
  std::string eventText;                          // event of kind 0 and log line
  std::string MP4BoxCommand;                      // empty for a chapter row, which needs no MP4Box run
  std::string commandLogLine;                     // with the command; empty with it
  std::string savedInLogLine;                     // "File Saved in " and the input's folder
};

struct ExtractionResult {
  std::optional<ExtractionPlan> plan;
  std::u16string refusal;          // shown when there is neither plan nor question
  std::u16string replaceQuestion;  // a chapter file of that name exists: ask before replacing it
};

ExtractionResult ExtracterCmd(const ExtractSnapshot& snapshot, const AnsiEncoder& toAnsi,
                              const FileExistsTest& fileExists);

}  // namespace tovex
