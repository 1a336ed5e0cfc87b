/*
 * Reads and writes whole files as byte vectors, and provides FileView. FileView exposes a file's
 * bytes either through a read-only private mapping (off Windows, for non-empty regular files only)
 * or through a ReadWholeFile copy. Open tries the mapping first and falls back to reading, and
 * Bytes returns whichever of the two is held. The move constructor clears the source, so each
 * mapping is unmapped by exactly one view.
 */
#include "ToolFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kve {
namespace {

struct FileCloser {
  // This lets unique_ptr close the file on every return, including the bad_alloc path.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  // A regular file is read by its size in one go; a pipe or a device in growing steps. A folder
  // is not a file to read.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || std::filesystem::is_directory(status)) return std::nullopt;
  // A pipe or device gets size 0, so the first read takes nothing and the loop below grows the
  // buffer.
  const std::uintmax_t size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, error) : 0;
  if (error) return std::nullopt;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  try {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t filled = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // More than the size: a pipe, or a file that grew since its size was taken.
    int next = EOF;
    while (filled == bytes.size() && (next = std::fgetc(file.get())) != EOF) {
      // The buffer doubles, by at least 1 MiB each time. From size 0 it grows to 1 MiB; from 3 MiB
      // it grows to 6 MiB. The byte fgetc took goes at filled before the next read.
      bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size(), std::size_t{1} << 20));
      bytes[filled++] = static_cast<std::uint8_t>(next);
      filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, file.get());
    }
    // A read error yields nothing rather than a partial file.
    if (std::ferror(file.get())) return std::nullopt;
    // This trims to the bytes actually read, which also covers a file that shrank since its size
    // was taken.
    bytes.resize(filled);
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // larger than the memory this process can have
  }
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // close flushes the stream, so a failure in either write or close gives false.
  return static_cast<bool>(out);
}

std::optional<FileView> FileView::Open(const std::string& path) {
  FileView view;
#ifndef _WIN32
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat status = {};
  // Empty and non-regular files are never mapped; they take the ReadWholeFile path below.
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
#ifdef MAP_POPULATE
    constexpr int kFlags = MAP_PRIVATE | MAP_POPULATE;  // pages mapped at once, not one fault each
#else
    constexpr int kFlags = MAP_PRIVATE;
#endif
    void* mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, kFlags, fd, 0);
    if (mapped != MAP_FAILED) {
      view.mapped_ = mapped;
      view.mappedSize_ = static_cast<std::size_t>(status.st_size);
    }
  }
  // The descriptor can be closed right away, because a mapping stays valid after its descriptor is
  // closed.
  close(fd);
  if (view.mapped_) return view;
#endif
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  view.read_ = std::move(*bytes);
  return view;
}

FileView::FileView(FileView&& other) noexcept
    : mapped_(other.mapped_), mappedSize_(other.mappedSize_), read_(std::move(other.read_)) {
  // With mapped_ cleared, the moved-from view's destructor skips munmap.
  other.mapped_ = nullptr;
  other.mappedSize_ = 0;
}

FileView::~FileView() {
#ifndef _WIN32
  if (mapped_) munmap(mapped_, mappedSize_);
#endif
}

std::span<const std::uint8_t> FileView::Bytes() const {
  if (mapped_) return {static_cast<const std::uint8_t*>(mapped_), mappedSize_};
  // The span points into read_, so it is valid only while this view lives.
  return read_;
}

}  // namespace kve
