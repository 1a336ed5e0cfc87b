// Whole-file reads and writes for the command-line tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kve {

// Reads the file by its size in one go.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The bytes of a whole file for reading: mapped where the system offers it (nothing is copied, so
// a large file is read at the speed of the page cache), else read by size once.
class FileView {
 public:
  static std::optional<FileView> Open(const std::string& path);
  FileView(FileView&& other) noexcept;
  FileView& operator=(FileView&&) = delete;
  FileView(const FileView&) = delete;
  ~FileView();

  std::span<const std::uint8_t> Bytes() const;

 private:
  FileView() = default;

  void* mapped_ = nullptr;
  std::size_t mappedSize_ = 0;
  std::vector<std::uint8_t> read_;
};

}  // namespace kve
