/*
 * Loads MediaInfo.dll from a given folder or from the program's folder and resolves its entry
 * points into a function table that lives with the module. When the file will not load or a
 * required export is missing, Load fills the error text and returns null.
 */
#include "ui/MediaInfoLibrary.h"

#include <cstring>
#include <vector>

namespace tovex {
namespace {

// Copies the address bits into the typed pointer and returns false when the export is absent,
// which leaves the pointer null.
template <typename F>
bool Resolve(HMODULE module, const char* name, F& target) {
  // The pointer types match the library's exports; GetProcAddress only knows a generic type.
  const FARPROC address = GetProcAddress(module, name);
  static_assert(sizeof(F) == sizeof(FARPROC));
  std::memcpy(&target, &address, sizeof target);
  return address != nullptr;
}

}  // namespace

std::wstring ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) return {};
    // A result equal to the buffer size means the name was cut, so a 260-character buffer grows to
    // 520 and the call repeats.
    if (got < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  std::wstring path(buffer.data());
  const auto sep = path.find_last_of(L"\\/");
  return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep + 1);
}

MediaInfoLibrary::~MediaInfoLibrary() { FreeLibrary(module_); }

std::unique_ptr<MediaInfoLibrary> MediaInfoLibrary::Load(const std::wstring& folder, std::wstring& error) {
  std::wstring path = folder;
  // A folder such as C:\Tools gets a backslash added, giving C:\Tools\MediaInfo.dll.
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += L"MediaInfo.dll";
  // Only the program's own copy: never one found on the search path.
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    error = L"MediaInfo.dll cannot be loaded from " + path +
            L".\r\nPut MediaInfo.dll beside Tovex to analyse media files; no file was added.";
    return nullptr;
  }
  std::unique_ptr<MediaInfoLibrary> library(new MediaInfoLibrary(module));
  auto& f = library->functions_;
  // The && chain stops at the first missing export.
  const bool complete = Resolve(module, "MediaInfo_New", f.New) && Resolve(module, "MediaInfo_Delete", f.Delete) &&
                        Resolve(module, "MediaInfo_Open", f.Open) && Resolve(module, "MediaInfo_Close", f.Close) &&
                        Resolve(module, "MediaInfo_Get", f.Get) && Resolve(module, "MediaInfo_Option", f.Option);
  // Returning null destroys library here, and its destructor frees the module.
  if (!complete) {
    error = L"The MediaInfo.dll in " + folder +
            L" lacks the functions Tovex needs (an older or damaged copy); no file was added.";
    return nullptr;
  }
  // This export is optional: when it is absent, GetI stays null and the load still succeeds.
  Resolve(module, "MediaInfo_GetI", f.GetI);  // chapter lists only
  return library;
}

std::unique_ptr<MediaInfoLibrary> MediaInfoLibrary::LoadFromProgramFolder(std::wstring& error) {
  return Load(ProgramFolder(), error);
}

}  // namespace tovex
