// The split task: opening its input (size, chapters, video), the five split modes, the time texts
// and the MP4Box command of each run. The window keeps the page's controls and passes a snapshot;
// everything here is free of any window system.
//
// Wiring: the input image runs OpenSplitInput and applies the result; a mode radio applies
// SplitChoice; Next checks the MP4Box path (kMp4BoxNotMatchedMessage), then SplitCmd with the
// first chapter selected for Split All Chapters. Only when a run comes back does it call
// TaskSteps::StartTask with SplitStepCount, add the event and log lines and start the runner.
// For each further chapter TaskSteps asks StartNextRun(Split): select chapter StepIndex() and
// build again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MediaInfoApi.h"
#include "TaskCommandText.h"

namespace tovex {

// The radios' Tags.
enum class SplitMode : int { Size = 0, Duration = 1, FromTo = 2, ChapterN = 3, AllChapters = 4 };

// One chapter of the chapter box, with its two hidden companions.
struct SplitChapter {
  std::u16string label;  // cbChap: "01 - name"
  std::u16string start;  // cbChapVal: hh:mm:ss.mmm
  std::u16string end;    // cbChapVal2: the next chapter's start, the file's duration for the last
};

// The chapters of a chapter text; the last one ends at playTime (General "PlayTime/String3").
std::vector<SplitChapter> SplitChapterList(std::u16string_view chapterText, std::u16string_view playTime);

inline constexpr std::u16string_view kSplitOpenFilter =
    u"MPEG-4 Files (*.mp4, *.m4a, *.m4b, *.m4v)|*.mp4;*.m4a;*.m4b;*.m4v|3GPP Files (*.3gp, *.3g2)|*.3gp;*.3g2|"
    u"MOV Files (*.mov)|*.mov|All Files supported (*.*)|*.mp4;*m4a;*.m4b;*.m4v;*.mov;*.3gp;*.3g2";
inline constexpr int kSplitOpenFilterIndex = 4;  // counted from 1

struct SplitInputInfo {
  std::string loadedLogLine;               // file name, a blank, Floaded, "..."
  std::u16string fileError;                // the file cannot be opened: shown once; no chapters, no video
  std::optional<std::u16string> sizeText;  // edSplitSize, when the file is not empty
  std::int64_t sizeMB = 0;                 // UpDown1's maximum along with it
  std::u16string chapterText;              // Memo1
  std::vector<SplitChapter> chapters;      // replaces the chapter boxes, also when empty
  bool hasChapters = false;                // the two chapter radios
  bool hasVideo = false;                   // the preview check box
};

// api is null when MediaInfo could not be loaded: no chapters and no video then.
SplitInputInfo OpenSplitInput(const MediaInfoFunctions* api, std::u16string_view path, std::u16string_view floaded,
                              const AnsiEncoder& toAnsi);

// Seconds of a split time text, by its length alone: up to 2 characters are hours, 5 are hh:mm,
// 3, 4 and 6 to 9 are seconds, 10 or more are hh:mm:ss with anything behind ignored. A text of 5
// or of 10 and more digits alone, whose separators would be digits read past, is no time; nor is
// any text whose fields are not digits. Nothing for those.
std::optional<long long> SplitTimeToSeconds(std::u16string_view text);

// Key filter of the three time boxes: backspace, '.', ':' and digits pass.
bool SplitTimeKeyAccepted(char16_t key);

struct SplitModeControls {
  bool sizeInputs = false;     // edSplitSize, UpDown1, lbMB
  bool durationInput = false;  // edSplitDuration
  bool fromToInputs = false;   // edSplitFrom, edSplitTo, lbTo
  bool chapterList = false;    // cbChap
  std::u16string_view hint;    // the radio's hint from now on
};
SplitModeControls SplitChoice(SplitMode mode);

struct SplitSnapshot {
  std::u16string mp4BoxPath;           // edMP4Box
  std::u16string input;                // edSplitInput
  std::optional<SplitMode> mode;       // the checked radio
  std::u16string sizeText = u"700";    // edSplitSize
  std::u16string durationText = u"0";  // edSplitDuration
  std::u16string fromText = u"0";      // edSplitFrom
  std::u16string toText = u"1";        // edSplitTo
  std::vector<SplitChapter> chapters;
  std::size_t selectedChapter = 0;   // cbChap's item
  char16_t decimalSeparator = u'.';  // the user's, for the size box
};

// Split All Chapters cuts every chapter that has a length, one run each, in order. A chapter
// without one (a last chapter that starts where the file ends, or a time that MediaInfo gives in
// another form) is left out and named, so that the others are still cut.
struct AllChaptersPlan {
  std::vector<std::size_t> chapters;    // indices of the chapters cut
  std::vector<std::u16string> leftOut;  // one text per chapter left out, for the event list
};
AllChaptersPlan PlanAllChapters(const std::vector<SplitChapter>& chapters);

// Runs the task needs: one per planned chapter for Split All Chapters, else 0 (one run).
int SplitStepCount(const SplitSnapshot& snapshot);

// The run of the selected mode (and chapter); every value is checked first. Split All Chapters is
// refused only when no chapter has a length.
Mp4BoxRunResult SplitCmd(const SplitSnapshot& snapshot, const AnsiEncoder& toAnsi);

// The largest piece size: its kilobytes must fit MP4Box's 32-bit number.
constexpr std::int64_t kMaxSplitKB = 2147483647;

}  // namespace tovex
