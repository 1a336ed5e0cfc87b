#include "core/OptionString.h"

#include <utility>

namespace cdlayout {
namespace {

class OptionStringBuilder {
 public:
  OptionStringBuilder(const FileSizeLookup& fileSize) : fileSize_(fileSize) {}

  BuildResult Build(const LayoutSettings& settings, const std::vector<LayoutNode>& roots) {
    if (settings.imageName.size() > kImageNameMaxLength) {
      Fail(BuildStatus::RefusedValue, "The image name is too long (" +
                                          std::to_string(kImageNameMaxLength) +
                                          " characters at most):\n" + settings.imageName);
      return Finish();
    }
    if (!AppendQuotedIfSet("-o", settings.imageName, "image name") ||
        !AppendQuotedIfSet("-v", settings.volumeName, "volume name") ||
        !AppendQuotedIfSet("-e", settings.form2Extension, "Form2 extension")) {
      return Finish();
    }
    if (settings.keepExtension && !Append(" -x")) return Finish();
    if (settings.singleTrack && !Append(" -s")) return Finish();
    if (settings.imageFormatIndex == 1 && !Append(" -ccd")) return Finish();
    if (settings.isoLevelIndex == 1 && !Append(" -isolevel1")) return Finish();
    if (settings.isoLevelIndex == 2 && !Append(" -isolevel2")) return Finish();

    for (const LayoutNode& node : roots) {
      if (!node.isFolder && !AppendFile(node)) return Finish();
    }
    if (roots.empty()) {
      result_.status = BuildStatus::EmptyTree;
      return Finish();
    }
    for (const LayoutNode& node : roots) {
      if (node.isFolder && !AppendFolder(node, std::string())) return Finish();
    }
    result_.status = BuildStatus::Complete;
    return Finish();
  }

 private:
  BuildResult Finish() { return std::move(result_); }

  bool Fail(BuildStatus status, std::string message) {
    result_.status = status;
    result_.message = std::move(message);
    return false;
  }

  bool Append(std::string_view piece) {
    if (result_.options.size() + piece.size() >= kOptionStringCapacity) {
      return Fail(BuildStatus::TooLong,
                  "The layout is too large: its option string would need more than " +
                      std::to_string(kOptionStringCapacity - 1) + " characters.");
    }
    result_.options += piece;
    return true;
  }

  bool AppendQuoted(std::string_view option, const std::string& value, std::string_view what) {
    if (!IsSafeQuotedValue(value)) {
      return Fail(BuildStatus::RefusedValue,
                  "This " + std::string(what) + " cannot be used in the command line:\n" + value +
                      "\nIt must not hold a double quote or a control character, nor end with a "
                      "backslash.");
    }
    std::string piece = " ";
    piece += option;
    piece += " \"";
    piece += value;
    piece += '"';
    return Append(piece);
  }

  bool AppendQuotedIfSet(std::string_view option, const std::string& value, std::string_view what) {
    return value.empty() || AppendQuoted(option, value, what);
  }

  bool AppendFile(const LayoutNode& file) {
    const std::optional<std::uint64_t> size = fileSize_(file.slotText);
    if (!size) return Fail(BuildStatus::MissingFile, "Cannot find " + file.slotText);
    result_.counters.dataSizeKB += static_cast<std::int64_t>(*size >> 10);
    if (file.form2) {
      result_.counters.form2Files += 1;
      result_.counters.dataSectors += Form2Sectors(*size);
      return AppendQuoted("-m", file.slotText, "file path");
    }
    result_.counters.dataSectors += Form1Sectors(*size);
    return AppendQuoted("-f", file.slotText, "file path");
  }

  // A folder's -d comes before its files, its files before its subfolders.
  bool AppendFolder(const LayoutNode& folder, const std::string& prefix) {
    result_.counters.folders += 1;
    if (!AppendQuoted("-d", prefix + folder.text, "folder name")) return false;
    if (folder.children.empty()) return true;
    for (const LayoutNode& child : folder.children) {
      if (!child.isFolder && !AppendFile(child)) return false;
    }
    const std::string childPrefix = prefix + folder.text + "\\";
    for (const LayoutNode& child : folder.children) {
      if (child.isFolder && !AppendFolder(child, childPrefix)) return false;
    }
    return true;
  }

  const FileSizeLookup& fileSize_;
  BuildResult result_;
};

}  // namespace

std::int64_t Form1Sectors(std::uint64_t size) {
  return static_cast<std::int64_t>(size / 2048 + (size % 2048 != 0 ? 1 : 0));
}

std::int64_t Form2Sectors(std::uint64_t size) {
  return static_cast<std::int64_t>(size / 2324 + (size % 2324 != 0 ? 1 : 0));
}

bool IsSafeQuotedValue(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte < 0x20 || byte == 0x7F) return false;
  }
  return value.empty() || value.back() != '\\';
}

BuildResult BuildOptionString(const LayoutSettings& settings, const std::vector<LayoutNode>& roots,
                              const FileSizeLookup& fileSize) {
  return OptionStringBuilder(fileSize).Build(settings, roots);
}

}  // namespace cdlayout
