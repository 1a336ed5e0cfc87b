// The C entry points of the MediaInfo library as a table of function pointers, so that the same
// analysis runs against the system's libmediainfo, a MediaInfo.dll loaded at run time, or a
// stand-in. MediaInfoHandle owns one library handle and copies every answer at once: the text a
// query returns lives only until the next call on that handle.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#if defined(_WIN32) && !defined(_WIN64)
#define TOVEX_MEDIAINFO_CALL __stdcall
#else
#define TOVEX_MEDIAINFO_CALL
#endif

namespace tovex {

// The library's own numbering of stream kinds and information kinds.
enum class MediaStreamKind : int { General = 0, Video = 1, Audio = 2, Text = 3, Other = 4, Image = 5, Menu = 6 };
constexpr int kMediaInfoInfoName = 0;
constexpr int kMediaInfoInfoText = 1;

struct MediaInfoFunctions {
  void* (TOVEX_MEDIAINFO_CALL* New)();
  void (TOVEX_MEDIAINFO_CALL* Delete)(void* handle);
  std::size_t (TOVEX_MEDIAINFO_CALL* Open)(void* handle, const wchar_t* file);
  void (TOVEX_MEDIAINFO_CALL* Close)(void* handle);
  const wchar_t* (TOVEX_MEDIAINFO_CALL* Get)(void* handle, int streamKind, std::size_t streamNumber,
                                             const wchar_t* parameter, int infoKind, int searchKind);
  const wchar_t* (TOVEX_MEDIAINFO_CALL* GetI)(void* handle, int streamKind, std::size_t streamNumber,
                                              std::size_t parameter, int infoKind);
  const wchar_t* (TOVEX_MEDIAINFO_CALL* Option)(void* handle, const wchar_t* option, const wchar_t* value);
};

// wchar_t is UTF-16 on Windows and UTF-32 elsewhere; the program's own wide texts are UTF-16.
std::wstring ToLibraryText(std::u16string_view text);
std::u16string FromLibraryText(const wchar_t* text);

// One handle: created and given the options on construction, the file closed and the handle
// deleted on destruction, whatever happened in between.
class MediaInfoHandle {
 public:
  explicit MediaInfoHandle(const MediaInfoFunctions& api);
  ~MediaInfoHandle();
  MediaInfoHandle(const MediaInfoHandle&) = delete;
  MediaInfoHandle& operator=(const MediaInfoHandle&) = delete;

  bool valid() const { return handle_ != nullptr; }
  // True when the library recognised the file.
  bool Open(std::u16string_view path);
  // The text value of a parameter searched by name; empty when the library has none.
  std::u16string Get(MediaStreamKind kind, std::size_t number, std::u16string_view parameter);
  // Name or text of the parameter at a position; empty when the library lacks GetI.
  std::u16string GetAt(MediaStreamKind kind, std::size_t number, std::size_t position, int infoKind);

 private:
  const MediaInfoFunctions& api_;
  void* handle_ = nullptr;
  bool opened_ = false;
};

}  // namespace tovex
