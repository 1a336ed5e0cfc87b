/*
 * Converts the program's UTF-16 text to and from the library's wchar_t text, and wraps one library
 * handle from construction to destruction. Open must come before Get or GetAt have a file to read.
 * The destructor closes whatever Open marked as opened, then deletes the handle.
 */
#include "MediaInfoApi.h"

#include <cstdint>

namespace tovex {

std::wstring ToLibraryText(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  // With a 2-byte wchar_t the code units pass through unchanged. Otherwise each valid surrogate
  // pair is joined into one code point, so D83D DE00 gives 0x1F600, and a lone surrogate is passed
  // on as its own value.
  if constexpr (sizeof(wchar_t) == 2) {
    for (const char16_t u : text) out += static_cast<wchar_t>(u);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t u = text[i];
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
        ++i;
      } else {
        out += static_cast<wchar_t>(u);
      }
    }
  }
  return out;
}

std::u16string FromLibraryText(const wchar_t* text) {
  std::u16string out;
  if (text == nullptr) return out;
  for (; *text != 0; ++text) {
    const auto c = static_cast<std::uint32_t>(*text);
    // A code point above 0xFFFF is split into a surrogate pair. A value beyond 0x10FFFF is no
    // Unicode character and becomes U+FFFD.
    if (c > 0xFFFF && c <= 0x10FFFF) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else if (c > 0x10FFFF) {
      out += u'\uFFFD';
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

MediaInfoHandle::MediaInfoHandle(const MediaInfoFunctions& api) : api_(api) {
  handle_ = api_.New();
  // Newer releases answer the older parameter names (Codec/String, PlayTime/String, ...) only
  // with this option set.
  if (handle_ != nullptr && api_.Option != nullptr) api_.Option(handle_, L"Legacy", L"1");
}

MediaInfoHandle::~MediaInfoHandle() {
  if (handle_ == nullptr) return;
  if (opened_) api_.Close(handle_);
  api_.Delete(handle_);
}

bool MediaInfoHandle::Open(std::u16string_view path) {
  if (handle_ == nullptr) return false;
  const std::wstring file = ToLibraryText(path);
  // Set before the call so that the destructor closes the handle even when Open reports failure.
  opened_ = true;  // the library may hold the file even when it does not recognise it
  return api_.Open(handle_, file.c_str()) != 0;
}

std::u16string MediaInfoHandle::Get(MediaStreamKind kind, std::size_t number, std::u16string_view parameter) {
  if (handle_ == nullptr) return {};
  const std::wstring name = ToLibraryText(parameter);
  return FromLibraryText(api_.Get(handle_, static_cast<int>(kind), number, name.c_str(), kMediaInfoInfoText,
                                  kMediaInfoInfoName));
}

std::u16string MediaInfoHandle::GetAt(MediaStreamKind kind, std::size_t number, std::size_t position, int infoKind) {
  if (handle_ == nullptr || api_.GetI == nullptr) return {};
  return FromLibraryText(api_.GetI(handle_, static_cast<int>(kind), number, position, infoKind));
}

}  // namespace tovex
