// The creation task's command line: the checked stream rows, the split choice, the tags, the
// cover and the output become one MP4Box run. The window takes a snapshot of its controls, and
// gets back either the whole command with its event and log texts, or the one message that
// says why the creation cannot start; nothing is built halfway.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "StreamRow.h"
#include "TaskCommandText.h"

namespace tovex {

// The output file's tags and cover (the properties dialog's Tagger and Artwork tabs).
struct CreationTags {
  bool enabled = false;        // chTagSupport
  std::u16string name;         // edName
  std::u16string artist;       // edArtist
  std::u16string year;         // edYear
  std::u16string writer;       // edWriter
  std::u16string trackNumber;  // edTrackN1
  std::u16string trackCount;   // edTrackNum2
  std::u16string album;        // edAlbum
  std::u16string group;        // edGroup
  std::u16string tempo;        // edTempo
  std::u16string composer;     // edComposer
  bool compilation = false;    // chCompile
  std::u16string genre;        // cbGenre
  std::u16string comment;      // MemoComments
  std::u16string cover;        // file of the selected thumbnail; empty when none is selected
};

// Language texts the creation uses.
struct CreationTexts {
  std::u16string msg3;   // in front of the output folder
  std::u16string msg41;  // wrong MP4Box path, first line
  std::u16string msg42;  // wrong MP4Box path, second line
  std::u16string msg5;   // in front of the output name
  std::u16string msg6;   // in front of the command line
};

// cbSplitOut's items.
enum SplitItem : int {
  kSplitNone = 0,
  kSplit700 = 1,
  kSplit800 = 2,
  kSplit1000 = 3,
  kSplit1400 = 4,
  kSplitCustom = 5,
};

struct CreationSnapshot {
  std::u16string mp4BoxPath;    // edMP4Box
  std::vector<StreamRow> rows;  // MP4ListView, top to bottom
  bool vfr = false;             // chVFR
  int splitItem = kSplitNone;   // cbSplitOut's selected item; -1 when none is selected
  std::u16string splitText;     // cbSplitOut's text: the custom value in megabytes on item 5
  CreationTags tags;
  std::u16string output;   // edMP4Output
  bool overwrite = false;  // chOverWrite
  CreationTexts texts;
  char16_t decimalSeparator = u'.';  // the user's, for the frame rates, delays and interleaves
};

// What the creation run needs, all 8-bit text.
struct MuxerCommand {
  // The output as MP4Box is given it: a whole path, which the window shows and asks about.
  std::u16string output;
  std::string MP4BoxCommand;
  std::string startText;       // event of kind 0 and log line: Msg5, the output's name, "..."
  std::string commandLogLine;  // Msg6, " : ", the command line
  std::string folderLogLine;   // Msg3 and the output's folder with its separator
};

struct MuxerCmdResult {
  std::optional<MuxerCommand> command;
  std::u16string refusal;  // the message to show when there is no command
};

// Checks everything and builds the command; the MP4Box path is checked first (IsMP4BoxPath), with
// the language texts Msg41 and Msg42 as its message. Every value reaches MP4Box as the user meant
// it or the creation is refused with a message naming its field:
// - numbers (frame rate, delay, interleave) follow CommandNumber, with the snapshot's separator;
// - a UTF-8 tag value must pass the code page intact (toAnsi and fromAnsi), as the command is 8-bit;
// - an output name that is not a whole path is taken from the folder of the first checked input
//   (so "-new.mp4" cannot become an option); one that names a drive's or the root's current
//   folder is refused;
// - no argument is longer than kMaxMp4BoxArgumentBytes: a track name is cut to fit, any other
//   value that does not fit is refused.
// An output that is one of the checked rows' files is refused, as MP4Box would write over the
// file it reads.
MuxerCmdResult MuxerCmd(const CreationSnapshot& snapshot, const AnsiEncoder& toAnsi, const AnsiDecoder& fromAnsi);

// The question asked before a creation whose output exists while overwriting is off: MP4Box then
// adds the streams to that file instead of making a new one.
std::u16string OutputExistsQuestion(std::u16string_view output);

// The largest custom split size in megabytes: its size in kilobytes must fit a 32-bit number.
constexpr int kMaxCustomSplitMB = 2097151;

}  // namespace tovex
