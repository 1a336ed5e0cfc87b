// What the split, extraction and conversion commands share: the system services they are given
// (the 8-bit code page and a file test), the form of one MP4Box run, the derived file names and
// the quoting of paths with the refusals that go with it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovex {

// Wide text to the system's 8-bit code page, character for character with no best-fit
// replacement; nothing when a character has no form there. The command line is 8-bit text, so a
// path that cannot pass through it would name another file.
using AnsiEncoder = std::function<std::optional<std::string>(std::u16string_view)>;

// 8-bit text of the system's code page back to wide text, strictly: nothing when the bytes are
// not whole characters of the code page that come back as the same bytes. Bytes made elsewhere
// (the UTF-8 tag values) reach the started program intact only then.
using AnsiDecoder = std::function<std::optional<std::u16string>(std::string_view)>;

// Whether a file exists; the window passes the system's test, tests pass a table.
using FileExistsTest = std::function<bool(std::u16string_view)>;

// One MP4Box run as the window hands it to the runner, all 8-bit text.
struct Mp4BoxRun {
  std::string MP4BoxCommand;
  std::string eventText;       // event of kind 0 and log line, added before the run starts
  std::string commandLogLine;  // log line with the whole command
  // A file that the user agreed to replace and that MP4Box would add to rather than replace: the
  // window removes it before the run starts.
  std::u16string fileToRemove;
};

struct Mp4BoxRunResult {
  std::optional<Mp4BoxRun> run;
  std::u16string refusal;  // the message to show when there is neither run nor question; nothing has started
  // A file the run would replace exists: ask this (Yes and No) before building again with leave
  // to replace it.
  std::u16string replaceQuestion;
};

inline Mp4BoxRunResult BuiltRun(Mp4BoxRun run) { return {std::move(run), {}, {}}; }
inline Mp4BoxRunResult RefusedRun(std::u16string message) { return {std::nullopt, std::move(message), {}}; }
inline Mp4BoxRunResult ReplaceQuestion(std::u16string question) { return {std::nullopt, {}, std::move(question)}; }

// The longest argument, in bytes, that every release of MP4Box takes: older ones copy an argument
// into a buffer of 1,000 bytes, its end mark included.
inline constexpr std::size_t kMaxMp4BoxArgumentBytes = 999;

// The message of every task starter whose MP4Box path does not name "mp4box.exe".
inline constexpr std::u16string_view kMp4BoxNotMatchedMessage =
    u"Tovex cannot match MP4Box. Please,\r\nprovide the right path in the Settings.";

// The path with its extension, from the last dot of its file name on, replaced by ext; a name
// without a dot gets ext appended.
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext);

// pattern with each "%s" replaced, in order, by the next argument; arguments are not searched.
std::string FillFormat(std::string_view pattern, const std::vector<std::string>& arguments);

// The refusal for a path that the code page cannot carry; what names the field.
std::u16string CodePageRefusal(std::u16string_view what, std::u16string_view path);

// Conversions to 8-bit text through the injected code page.
class AnsiText {
 public:
  explicit AnsiText(const AnsiEncoder& toAnsi) : toAnsi_(toAnsi) {}

  // Text that must arrive unchanged (paths); nothing when it cannot.
  std::optional<std::string> Exact(std::u16string_view text) const { return toAnsi_(text); }
  // Text for which a stand-in is acceptable (names in events, logs, chapter files): a character
  // the code page cannot hold becomes '?'.
  std::string Lossy(std::u16string_view text) const;

  // The path quoted for the command line, or the refusal naming the field.
  bool QuotedPath(std::u16string_view what, std::u16string_view path, std::string& quoted,
                  std::u16string& refusal) const;
  // The MP4Box path quoted as the program of the command line. A path that does not name
  // "mp4box.exe" (IsMP4BoxPath, which also refuses a double quote) is refused with
  // kMp4BoxNotMatchedMessage.
  bool QuotedProgram(std::u16string_view path, std::string& quoted, std::u16string& refusal) const;

 private:
  const AnsiEncoder& toAnsi_;
};

}  // namespace tovex
