// MediaInfo.dll, loaded at run time from the program's own folder. When it is missing or lacks an
// entry point, Load gives nothing and a message for the user; the program runs on without analysis.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "core/MediaInfoApi.h"

namespace tovex {

class MediaInfoLibrary {
 public:
  ~MediaInfoLibrary();
  MediaInfoLibrary(const MediaInfoLibrary&) = delete;
  MediaInfoLibrary& operator=(const MediaInfoLibrary&) = delete;

  // Loads folder\MediaInfo.dll; folder ends with or without a backslash.
  static std::unique_ptr<MediaInfoLibrary> Load(const std::wstring& folder, std::wstring& error);
  // Loads it from the folder of the running program.
  static std::unique_ptr<MediaInfoLibrary> LoadFromProgramFolder(std::wstring& error);

  const MediaInfoFunctions& functions() const { return functions_; }

 private:
  explicit MediaInfoLibrary(HMODULE module) : module_(module) {}

  HMODULE module_;
  MediaInfoFunctions functions_{};
};

// The folder of the running program, with its trailing backslash.
std::wstring ProgramFolder();

}  // namespace tovex
