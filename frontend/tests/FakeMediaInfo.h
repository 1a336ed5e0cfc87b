// A MediaInfo library made of a table, for the task tests: files are known by their file name,
// each stream is an ordered list of fields (so positions work as in the library), and answers
// come the way today's library gives them (decimal transport stream IDs, chapters as fields of a
// Menu stream), so the adapter in front of the rules is exercised too.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/MediaInfoApi.h"

namespace tovex::test {

using Fields = std::vector<std::pair<std::wstring, std::wstring>>;

struct FakeStream {
  MediaStreamKind kind;
  Fields fields;
};

using FakeFile = std::vector<FakeStream>;

// A Menu stream holding the chapters given as (start, name).
inline FakeStream ChapterMenu(const Fields& chapters) {
  FakeStream menu{MediaStreamKind::Menu, {{L"Chapters_Pos_Begin", L"2"}, {L"Chapters_Pos_End", L""}}};
  menu.fields[1].second = std::to_wstring(2 + chapters.size());
  for (const auto& chapter : chapters) menu.fields.push_back(chapter);
  return menu;
}

class FakeMediaInfo {
 public:
  static std::map<std::wstring, FakeFile>& Files() {
    static std::map<std::wstring, FakeFile> files;
    return files;
  }
  static int& OpenHandles() {
    static int count = 0;
    return count;
  }
  static const MediaInfoFunctions& Api() {
    static const MediaInfoFunctions api{&New, &Delete, &Open, &Close, &Get, &GetI, &Option};
    return api;
  }

 private:
  struct Handle {
    const FakeFile* file = nullptr;
    std::wstring answer;
  };

  static void* TOVEX_MEDIAINFO_CALL New() {
    ++OpenHandles();
    return new Handle;
  }
  static void TOVEX_MEDIAINFO_CALL Delete(void* h) {
    --OpenHandles();
    delete static_cast<Handle*>(h);
  }
  static std::size_t TOVEX_MEDIAINFO_CALL Open(void* h, const wchar_t* path) {
    std::wstring name(path);
    const auto sep = name.find_last_of(L"\\/");
    if (sep != std::wstring::npos) name = name.substr(sep + 1);
    const auto found = Files().find(name);
    static_cast<Handle*>(h)->file = found == Files().end() ? nullptr : &found->second;
    return found == Files().end() ? 0 : 1;
  }
  static void TOVEX_MEDIAINFO_CALL Close(void* h) { static_cast<Handle*>(h)->file = nullptr; }
  static const FakeStream* Stream(Handle* h, int kind, std::size_t number) {
    if (h->file == nullptr) return nullptr;
    for (const auto& stream : *h->file) {
      if (static_cast<int>(stream.kind) != kind) continue;
      if (number-- == 0) return &stream;
    }
    return nullptr;
  }
  static const wchar_t* TOVEX_MEDIAINFO_CALL Get(void* p, int kind, std::size_t number, const wchar_t* parameter, int,
                                                 int) {
    auto* h = static_cast<Handle*>(p);
    h->answer.clear();
    if (const FakeStream* stream = Stream(h, kind, number)) {
      for (const auto& [name, value] : stream->fields)
        if (name == parameter) h->answer = value;
    }
    return h->answer.c_str();
  }
  static const wchar_t* TOVEX_MEDIAINFO_CALL GetI(void* p, int kind, std::size_t number, std::size_t position,
                                                  int infoKind) {
    auto* h = static_cast<Handle*>(p);
    h->answer.clear();
    if (const FakeStream* stream = Stream(h, kind, number); stream && position < stream->fields.size()) {
      h->answer = infoKind == 0 ? stream->fields[position].first : stream->fields[position].second;
    }
    return h->answer.c_str();
  }
  static const wchar_t* TOVEX_MEDIAINFO_CALL Option(void*, const wchar_t*, const wchar_t*) { return L""; }
};

}  // namespace tovex::test
