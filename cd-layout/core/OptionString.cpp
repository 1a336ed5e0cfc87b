/*
 * Builds the whole layout as one command-line tail in one pass: the settings' options first, then
 * the root-level files, then each root folder in turn, its files before its subfolders. An
 * internal builder fills a single BuildResult. Append and AppendQuoted check the buffer capacity
 * and the quoting and code-page rules, and the first refusal freezes the string while the walk
 * goes on adding to the counters that the estimate needs. A missing file stops the walk at once,
 * and Finish turns the first failure met into the final status.
 */
#include "core/OptionString.h"

#include <initializer_list>
#include <utility>

namespace cdlayout {
namespace {

using Item = LayoutTree::Item;

// Finish moves result_ out, so each builder object serves one Build call; BuildOptionString makes
// a new temporary for each build.
class OptionStringBuilder {
 public:
  OptionStringBuilder(const LayoutTree& layout, const FileSizeLookup& fileSize, const ValueRules& rules)
      : layout_(layout), fileSize_(fileSize), rules_(rules) {}

  BuildResult Build(const LayoutSettings& settings) {
    result_.options.reserve(kOptionStringCapacity);  // one allocation, as the buffer it stands for
    // The length is checked before any piece is appended, so a 256-character name refuses the
    // whole string and leaves options empty. The walk below still fills the counters.
    if (settings.imageName.size() > kImageNameMaxLength) {
      Refuse(BuildStatus::RefusedValue, "The image name is too long (" + std::to_string(kImageNameMaxLength) +
                                            " characters at most):\n" + settings.imageName);
    }
    AppendQuotedIfSet("-o", settings.imageName, "image name");
    AppendQuotedIfSet("-v", settings.volumeName, "volume name");
    AppendQuotedIfSet("-e", settings.form2Extension, "Form2 extension");
    if (settings.keepExtension) Append({" -x"});
    if (settings.singleTrack) Append({" -s"});
    // Only index 1 adds -ccd, and only ISO level indexes 1 and 2 add an option; every other index
    // adds nothing.
    if (settings.imageFormatIndex == 1) Append({" -ccd"});
    if (settings.isoLevelIndex == 1) Append({" -isolevel1"});
    if (settings.isoLevelIndex == 2) Append({" -isolevel2"});

    // Root-level files come before any folder. A missing file returns at once with the counters
    // gathered so far.
    for (Item item = layout_.FirstChild(0); item != 0; item = layout_.NextSibling(item)) {
      if (!layout_.IsFolder(item) && !AppendFile(item)) return Finish();
    }
    // Tested after the file loop, which does nothing on an empty tree. If a refusal was recorded
    // earlier, Finish keeps that status instead of EmptyTree.
    if (layout_.FirstChild(0) == 0) return Finish(BuildStatus::EmptyTree);
    // Root folders start with an empty prefix, so their -d value is the bare folder name.
    for (Item item = layout_.FirstChild(0); item != 0; item = layout_.NextSibling(item)) {
      if (layout_.IsFolder(item) && !AppendFolder(item, std::string())) return Finish();
    }
    return Finish(BuildStatus::Complete);
  }

 private:
  // Ends the build; a failure met on the way decides the status.
  BuildResult Finish(BuildStatus ending = BuildStatus::Complete) {
    // A recorded failure wins over the ending passed in. After a TooLong refusal, Finish(Complete)
    // still returns TooLong.
    if (result_.status == BuildStatus::Complete) result_.status = ending;
    return std::move(result_);
  }

  // The first refusal stops the string; the walk goes on counting.
  void Refuse(BuildStatus status, std::string message) {
    // Only the first refusal counts; a later one changes neither the message nor the status.
    if (!result_.refusal.empty()) return;
    result_.refusal = std::move(message);
    if (result_.status == BuildStatus::Complete) result_.status = status;
  }

  // Appends the parts of one piece, or none of them when the piece would not fit.
  void Append(std::initializer_list<std::string_view> parts) {
    if (!result_.refusal.empty()) return;
    std::size_t length = 0;
    for (std::string_view part : parts) length += part.size();
    // The buffer also holds the terminating zero, so the string may reach at most 499999
    // characters. A piece that would bring it to 500000 is refused whole, so the string never ends
    // partway through a piece.
    if (result_.options.size() + length >= kOptionStringCapacity) {
      Refuse(BuildStatus::TooLong, "The layout is too large: its option string would need more than " +
                                       std::to_string(kOptionStringCapacity - 1) + " characters.");
      return;
    }
    for (std::string_view part : parts) result_.options += part;
  }

  void AppendQuoted(std::string_view option, const std::string& value, std::string_view what) {
    if (!result_.refusal.empty()) return;  // the string has ended: no check needed
    // Only the value is checked; the option letters are fixed text.
    if (!IsSafeQuotedValue(value, rules_.leadBytes)) {
      Refuse(BuildStatus::RefusedValue, "This " + std::string(what) + " cannot be used in the command line:\n" + value +
                                            "\nIt must not hold a double quote or a control character, nor end with a "
                                            "backslash.");
      return;
    }
    // An empty heldByTarget means the string stays in one code page, so no second check is made.
    if (rules_.heldByTarget && !rules_.heldByTarget(value)) {
      Refuse(BuildStatus::RefusedValue, "This " + std::string(what) + " cannot be written in " + rules_.targetName +
                                            ":\n" + value +
                                            "\nThat code page has no exact form for some of its characters, and a "
                                            "replacement would name something else.");
      return;
    }
    // For example, option -f with value C:\a.txt appends: space, -f, space, then "C:\a.txt" in
    // double quotes.
    Append({" ", option, " \"", value, "\""});
  }

  void AppendQuotedIfSet(std::string_view option, const std::string& value, std::string_view what) {
    // An unset value adds nothing, so an empty volume name gives no -v at all.
    if (!value.empty()) AppendQuoted(option, value, what);
  }

  // False when the file is missing, which ends the walk.
  bool AppendFile(Item file) {
    const std::string& path = layout_.TextOf(file);
    const std::optional<std::uint64_t> size = fileSize_(path);
    if (!size) {
      // missingPath is always set, but the status changes only if nothing failed before; message()
      // shows the path only for MissingFile.
      result_.missingPath = path;
      if (result_.status == BuildStatus::Complete) result_.status = BuildStatus::MissingFile;
      return false;
    }
    // Each file's size is cut to whole KB before it is added, so a 1023-byte file adds 0 KB.
    result_.counters.dataSizeKB += static_cast<std::int64_t>(*size >> 10);
    // A Form 2 file adds its 2324-byte sectors and adds one to form2Files, which ComputeEstimate
    // charges extra per file. The counters are updated before the append, so they stay complete
    // after a refusal.
    if (layout_.IsForm2(file)) {
      result_.counters.form2Files += 1;
      result_.counters.dataSectors += Form2Sectors(*size);
      AppendQuoted("-m", path, "file path");
    } else {
      result_.counters.dataSectors += Form1Sectors(*size);
      AppendQuoted("-f", path, "file path");
    }
    return true;
  }

  // A folder's -d comes before its files, its files before its subfolders.
  bool AppendFolder(Item folder, const std::string& prefix) {
    const std::string& name = layout_.TextOf(folder);
    // A folder is counted even when its -d is refused or the string has ended.
    result_.counters.folders += 1;
    // A nested path is the names from the root joined by backslashes: B inside A gives -d "A\B".
    AppendQuoted("-d", prefix + name, "folder name");
    const Item first = layout_.FirstChild(folder);
    // A folder with no children adds only its -d.
    if (first == 0) return true;
    for (Item child = first; child != 0; child = layout_.NextSibling(child)) {
      if (!layout_.IsFolder(child) && !AppendFile(child)) return false;
    }
    // Built once for all subfolders rather than once per child.
    const std::string childPrefix = prefix + name + "\\";
    for (Item child = first; child != 0; child = layout_.NextSibling(child)) {
      if (layout_.IsFolder(child) && !AppendFolder(child, childPrefix)) return false;
    }
    return true;
  }

  // All three are held by reference; the builder lives only within BuildOptionString, so they
  // outlive it.
  const LayoutTree& layout_;
  const FileSizeLookup& fileSize_;
  const ValueRules& rules_;
  // Starts at Complete so the first failure can replace it; the EmptyTree default in the header
  // applies only to results built elsewhere.
  BuildResult result_{BuildStatus::Complete, {}, {}, {}, {}};
};

}  // namespace

std::string BuildResult::message() const {
  switch (status) {
    case BuildStatus::MissingFile:
      // Only the path is stored, so the text is built here.
      return "Cannot find " + missingPath;
    case BuildStatus::RefusedValue:
    case BuildStatus::TooLong:
      // Both statuses carry the text that Refuse stored.
      return refusal;
    default:
      return {};
  }
}

// Rounds up in 64 bits: 2049 bytes give 2 sectors, 0 bytes give 0, and 4 GiB gives 2097152 rather
// than a count taken from the low 32 bits.
std::int64_t Form1Sectors(std::uint64_t size) {
  return static_cast<std::int64_t>(size / 2048 + (size % 2048 != 0 ? 1 : 0));
}

std::int64_t Form2Sectors(std::uint64_t size) {
  return static_cast<std::int64_t>(size / 2324 + (size % 2324 != 0 ? 1 : 0));
}

// The trail byte of a double-byte character is skipped, so it is tested neither as a quote nor as
// a control character.
bool IsSafeQuotedValue(std::string_view value, const LeadBytes& leadBytes) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (leadBytes.test(byte)) {
      // A double-byte character: its second byte is no character of its own. Second bytes are
      // never below 0x40; a lead byte without one would swallow the closing quote.
      if (i + 1 == value.size() || static_cast<unsigned char>(value[i + 1]) < 0x40) return false;
      ++i;
      continue;
    }
    // Bytes 0x00 to 0x1F and 0x7F (DEL) count as control characters.
    if (byte == '"' || byte < 0x20 || byte == 0x7F) return false;
  }
  // The last backslash, found with the same lead bytes, must not be the final character. So a path
  // ending in a backslash is refused while C:\dir passes, and an empty value, which has no
  // backslash, passes.
  const std::size_t last = FindLastBackslash(value, leadBytes);
  return last == std::string_view::npos || last + 1 < value.size();
}

BuildResult BuildOptionString(const LayoutSettings& settings, const LayoutTree& layout,
                              const FileSizeLookup& fileSize, const ValueRules& rules) {
  return OptionStringBuilder(layout, fileSize, rules).Build(settings);
}

}  // namespace cdlayout
