/*
 * Thin wrappers over the Windows file attribute calls and the C stdio file functions.
 */
#include "ui/DiskFiles.h"

#include <windows.h>

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool OpensForReading(const std::string& path) { return File(std::fopen(path.c_str(), "rb")) != nullptr; }

std::optional<std::uint64_t> DiskFileSize(const std::string& path) {
  // The attributes are one question to the file system; a search would be three.
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &found)) return std::nullopt;
  // The size arrives in two 32-bit halves: a high half of 1 and a low half of 0 give 4 GiB.
  return (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

bool WriteText(const std::string& path, const std::string& text) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // The file is closed here rather than by the deleter, so that a failure when closing also counts
  // as a failed write.
  return std::fclose(file.release()) == 0 && written;
}
