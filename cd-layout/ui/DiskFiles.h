#pragma once
// What the dialogs ask of files on disk: whether a file is there, its size, and whole-file reads
// and writes through a handle that closes itself.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// True when something (a file or a folder) is at the path.
bool FileExists(const std::string& path);
// True when the file at the path can be opened for reading.
bool OpensForReading(const std::string& path);

// The size of the file at a path, 64-bit, or nothing when it does not exist.
std::optional<std::uint64_t> DiskFileSize(const std::string& path);

// Writes the whole text, replacing the file; true when every byte reached it.
bool WriteText(const std::string& path, const std::string& text);
