/*
 * Answers MediaInfo-style C calls from a fixed table of made-up files, matched by the lower-cased
 * last part of the opened path. New makes a Handle that starts with the current global legacy
 * setting. Open points it at a table entry. Get finds a field by stream kind, stream number and
 * parameter name, and GetI finds one by its position within a stream. Close forgets the file and
 * Delete frees the handle. Each answer given through a handle is copied into that handle's one
 * buffer, so the next such call may change or invalidate what an earlier pointer reads.
 * openHandles tracks New calls less Delete calls on non-null handles.
 */
#include "MediaInfoStandin.h"

#include <cwctype>
#include <string>
#include <vector>

namespace {

// These are compared as plain ints with the streamKind argument of Get and GetI, so callers must
// pass exactly these numbers, including 6 for Menu.
enum Kind { General = 0, Video = 1, Audio = 2, Text = 3, Menu = 6 };

// One parameter of one stream. number is the stream's index within its kind, as with Audio 0 and
// Audio 1 in clip.mp4.
struct Field {
  int kind;
  int number;
  const wchar_t* name;
  const wchar_t* value;
  bool legacy;  // answered only with the option "Legacy"
};

// name is compared with the result of LowerName, so an entry holding an upper-case letter could
// never be opened.
struct KnownFile {
  const wchar_t* name;
  std::vector<Field> fields;
};

// A track title longer than any buffer of the muxing tool.
const wchar_t* LongTitle() {
  // The string is a function-local static, so the pointer stored in the table stays valid for the
  // rest of the program. The 11 characters of prefix and 1200 of x make 1211.
  static const std::wstring title = L"Long title " + std::wstring(1200, L'x');
  return title.c_str();
}

const std::vector<KnownFile>& Files() {
  // The table is built once on first use and never changed, so the KnownFile addresses kept in
  // Handle::file stay valid. Field order matters to GetI. In each Menu stream, Chapters_Pos_Begin
  // gives the position of the first chapter field and Chapters_Pos_End the position one past the
  // last. In quoted.mp4, ID takes position 0 and the two position fields take 1 and 2. The
  // chapters therefore sit at 3 and 4, and the pair reads 3 and 5.
  static const std::vector<KnownFile> files = {
      {L"clip.mp4",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"VideoCount", L"1", false},
        {General, 0, L"AudioCount", L"2", false},
        {General, 0, L"TextCount", L"1", false},
        {Video, 0, L"ID", L"1", false},
        {Video, 0, L"Codec/String", L"AVC", true},
        {Video, 0, L"PlayTime/String", L"2 s 0 ms", true},
        {Video, 0, L"BitRate/String", L"44.3 kb/s", false},
        {Video, 0, L"Width", L"176", false},
        {Video, 0, L"Height", L"144", false},
        {Video, 0, L"Title", L"Main video", false},
        {Video, 0, L"FrameRate", L"25.000", false},
        {Audio, 0, L"ID", L"2", false},
        {Audio, 0, L"Codec/String", L"AAC LC", true},
        {Audio, 0, L"PlayTime/String", L"2 s 0 ms", true},
        {Audio, 0, L"Channel(s)", L"2", true},
        {Audio, 0, L"SamplingRate/String", L"44.1 kHz", false},
        {Audio, 0, L"Language/String", L"French", false},
        {Audio, 1, L"ID", L"3", false},
        {Audio, 1, L"Codec/String", L"AC3", true},
        {Text, 0, L"ID", L"4", false},
        {Text, 0, L"Codec/String", L"VobSub", true},
        {Text, 0, L"Language/String", L"English", false}}},
      {L"multi.ts",
       {{General, 0, L"Format", L"MPEG-TS", false},
        {General, 0, L"VideoCount", L"1", false},
        {General, 0, L"AudioCount", L"1", false},
        {Video, 0, L"ID", L"481", false},
        {Video, 0, L"Codec/String", L"MPEG-2 Video", true},
        {Audio, 0, L"ID", L"482", false},
        {Audio, 0, L"Codec/String", L"DTS", true}}},
      {L"odd-id.ts",
       {{General, 0, L"Format", L"MPEG-TS", false},
        {General, 0, L"VideoCount", L"1", false},
        {Video, 0, L"ID", L"256-CC1", false}}},
      {L"nonsense-count.avi",
       {{General, 0, L"Format", L"AVI", false},
        {General, 0, L"VideoCount", L"many", false},
        {General, 0, L"AudioCount", L"1", false},
        {Audio, 0, L"Codec/String", L"DTS", true}}},
      {L"chapters.mp4",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"MenuCount", L"1", false},
        {Menu, 0, L"Chapters_Pos_Begin", L"2", false},
        {Menu, 0, L"Chapters_Pos_End", L"4", false},
        {Menu, 0, L"00:00:00.000", L"Intro", false},
        {Menu, 0, L"00:00:05.000", L"Middle", false}}},
      // Files for the split, extraction and conversion pages.
      {L"movie.mp4",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"VideoCount", L"1", false},
        {General, 0, L"AudioCount", L"1", false},
        {General, 0, L"TextCount", L"1", false},
        {General, 0, L"MenuCount", L"1", false},
        {General, 0, L"PlayTime/String3", L"00:00:09.000", true},
        {Video, 0, L"ID", L"1", false},
        {Video, 0, L"Codec/String", L"AVC", true},
        {Video, 0, L"PlayTime/String", L"9s", true},
        {Video, 0, L"BitRate/String", L"500 Kbps", true},
        {Video, 0, L"Width", L"320", false},
        {Video, 0, L"Height", L"240", false},
        {Audio, 0, L"ID", L"2", false},
        {Audio, 0, L"Codec/String", L"AAC LC", true},
        {Audio, 0, L"PlayTime/String", L"9s", true},
        {Audio, 0, L"BitRate/String", L"128 Kbps", true},
        {Audio, 0, L"Channel(s)", L"2", true},
        {Audio, 0, L"SamplingRate/String", L"48.0 KHz", false},
        {Text, 0, L"ID", L"3", false},
        {Text, 0, L"Codec/String", L"Timed Text", true},
        {Text, 0, L"Codec/Info", L"Streaming text", true},
        {Menu, 0, L"Chapters_Pos_Begin", L"2", false},
        {Menu, 0, L"Chapters_Pos_End", L"5", false},
        {Menu, 0, L"00:00:00.000", L"Intro", false},
        {Menu, 0, L"00:00:03.000", L"Middle", false},
        {Menu, 0, L"00:00:06.500", L"End", false}}},
      // Its last chapter starts where the file ends.
      {L"credits.mp4",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"VideoCount", L"1", false},
        {General, 0, L"MenuCount", L"1", false},
        {General, 0, L"PlayTime/String3", L"00:00:09.000", true},
        {Video, 0, L"ID", L"1", false},
        {Menu, 0, L"Chapters_Pos_Begin", L"2", false},
        {Menu, 0, L"Chapters_Pos_End", L"5", false},
        {Menu, 0, L"00:00:00.000", L"Intro", false},
        {Menu, 0, L"00:00:03.000", L"Middle", false},
        {Menu, 0, L"00:00:09.000", L"Credits", false}}},
      // Chapter names with double quotes.
      {L"quoted.mp4",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"MenuCount", L"1", false},
        {Menu, 0, L"ID", L"3", false},
        {Menu, 0, L"Chapters_Pos_Begin", L"3", false},
        {Menu, 0, L"Chapters_Pos_End", L"5", false},
        {Menu, 0, L"00:00:00.000", L"Say \"Hi\"", false},
        {Menu, 0, L"00:00:05.000", L"\"", false}}},
      // A chapter list that claims to end at a position no file has.
      {L"endless-chapters.mp4",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"MenuCount", L"1", false},
        {Menu, 0, L"Chapters_Pos_Begin", L"0", false},
        {Menu, 0, L"Chapters_Pos_End", L"10000000000000000", false}}},
      {L"long-title.mp4",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"VideoCount", L"1", false},
        {Video, 0, L"ID", L"1", false},
        {Video, 0, L"Codec/String", L"AVC", true},
        {Video, 0, L"Title", LongTitle(), false}}},
      {L"song.m4a",
       {{General, 0, L"Format", L"MPEG-4", false},
        {General, 0, L"AudioCount", L"1", false},
        {Audio, 0, L"ID", L"1", false},
        {Audio, 0, L"Codec/String", L"AAC LC", true}}},
      {L"x264.avi",
       {{General, 0, L"Format", L"AVI", false},
        {General, 0, L"VideoCount", L"1", false},
        {Video, 0, L"CodecID", L"H264", false},
        {Video, 0, L"Codec/String", L"AVC", true},
        {Video, 0, L"FrameRate", L"25.000", false}}},
      {L"xvid.avi",
       {{General, 0, L"Format", L"AVI", false},
        {General, 0, L"VideoCount", L"1", false},
        {Video, 0, L"CodecID", L"XVID", false},
        {Video, 0, L"Codec/String", L"MPEG-4 Visual", true},
        {Video, 0, L"FrameRate", L"29.970", false}}},
  };
  return files;
}

// legacy is copied from globalLegacy when the handle is made, and afterwards only Option on this
// handle changes it. file is null until an Open succeeds, and again after Close.
struct Handle {
  bool legacy = false;
  const KnownFile* file = nullptr;
  std::wstring answer;  // reused by every call, as the library does
};

// Option with a null handle sets this, and only New reads it, so it reaches handles made
// afterwards but not those already alive.
bool globalLegacy = false;
int openHandles = 0;

// Keeps what follows the last backslash or slash and lower-cases it one unit at a time, so
// C:\Media\Clip.MP4 gives clip.mp4. A colon does not separate, so C:clip.mp4 gives c:clip.mp4.
std::wstring LowerName(const wchar_t* path) {
  std::wstring p(path);
  const auto sep = p.find_last_of(L"\\/");
  std::wstring name = sep == std::wstring::npos ? p : p.substr(sep + 1);
  for (auto& c : name) c = static_cast<wchar_t>(std::towlower(c));
  return name;
}

const wchar_t* Answer(Handle* h, const wchar_t* value) {
  h->answer = value;
  return h->answer.c_str();
}

}  // namespace

extern "C" {

void* STANDIN_CALL StandinMediaInfo_New() {
  ++openHandles;
  auto* h = new Handle;
  h->legacy = globalLegacy;
  return h;
}

// A null handle is ignored and leaves the count unchanged.
void STANDIN_CALL StandinMediaInfo_Delete(void* handle) {
  if (handle == nullptr) return;
  --openHandles;
  delete static_cast<Handle*>(handle);
}

// Returns 1 when the name is in the table and 0 otherwise. A failed Open leaves any earlier file
// still attached to the handle.
std::size_t STANDIN_CALL StandinMediaInfo_Open(void* handle, const wchar_t* file) {
  auto* h = static_cast<Handle*>(handle);
  if (h == nullptr || file == nullptr) return 0;
  const std::wstring name = LowerName(file);
  for (const auto& known : Files()) {
    if (name == known.name) {
      h->file = &known;
      return 1;
    }
  }
  return 0;
}

// The handle stays usable for another Open, and until then Get and GetI answer with empty text.
void STANDIN_CALL StandinMediaInfo_Close(void* handle) {
  if (handle != nullptr) static_cast<Handle*>(handle)->file = nullptr;
}

// Only infoKind 1 with searchKind 0 is answered. Any other pair, an unknown name (matched
// case-sensitively) or a legacy field on a non-legacy handle all give empty text, so a caller
// cannot tell these cases apart. On clip.mp4, Video 0 Codec/String gives empty text until
// Option(h, "Legacy", "1"), and then AVC.
const wchar_t* STANDIN_CALL StandinMediaInfo_Get(void* handle, int streamKind, std::size_t streamNumber,
                                                 const wchar_t* parameter, int infoKind, int searchKind) {
  auto* h = static_cast<Handle*>(handle);
  // A null handle has no buffer, so the empty literal is returned directly.
  if (h == nullptr) return L"";
  if (h->file == nullptr || parameter == nullptr || infoKind != 1 || searchKind != 0) return Answer(h, L"");
  for (const auto& f : h->file->fields) {
    if (f.kind == streamKind && f.number == static_cast<int>(streamNumber) && std::wstring(parameter) == f.name) {
      return Answer(h, f.legacy && !h->legacy ? L"" : f.value);
    }
  }
  return Answer(h, L"");
}

// Counts the fields of the given stream in table order and returns the one at position parameter:
// its name for infoKind 0, or its value for any other infoKind. The legacy flag is not checked
// here, so on clip.mp4, Audio 1 position 1 gives Codec/String or AC3 even without Legacy.
const wchar_t* STANDIN_CALL StandinMediaInfo_GetI(void* handle, int streamKind, std::size_t streamNumber,
                                                  std::size_t parameter, int infoKind) {
  auto* h = static_cast<Handle*>(handle);
  if (h == nullptr) return L"";
  if (h->file == nullptr) return Answer(h, L"");
  std::size_t position = 0;
  for (const auto& f : h->file->fields) {
    if (f.kind != streamKind || f.number != static_cast<int>(streamNumber)) continue;
    if (position++ == parameter) return Answer(h, infoKind == 0 ? f.name : f.value);
  }
  return Answer(h, L"");
}

// The setting is on only for the option Legacy with the value exactly 1, and any other value, null
// included, turns it off. With a null handle it becomes the default for handles made later. With a
// handle, options other than Legacy change nothing.
const wchar_t* STANDIN_CALL StandinMediaInfo_Option(void* handle, const wchar_t* option, const wchar_t* value) {
  const bool legacy = option != nullptr && value != nullptr && std::wstring(option) == L"Legacy" &&
                      std::wstring(value) == L"1";
  if (handle == nullptr) {
    globalLegacy = legacy;
    return L"";
  }
  auto* h = static_cast<Handle*>(handle);
  if (option != nullptr && std::wstring(option) == L"Legacy") h->legacy = legacy;
  return Answer(h, L"");
}

int StandinMediaInfo_OpenHandles() { return openHandles; }

}  // extern "C"
