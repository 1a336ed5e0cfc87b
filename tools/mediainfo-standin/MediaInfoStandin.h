// A stand-in of the MediaInfo library for tests: the same C entry points, answering from a small
// table of made-up files known by their file name. Like the library it hides the older parameter
// names unless the option "Legacy" is set, leaves counts of absent kinds empty, gives transport
// stream identifiers in decimal, keeps chapters in a Menu stream, and reuses one answer buffer per
// handle, so a caller that keeps a returned pointer past the next call reads a wrong text.
#pragma once

#include <cstddef>

#if defined(_WIN32) && !defined(_WIN64)
#define STANDIN_CALL __stdcall
#else
#define STANDIN_CALL
#endif

extern "C" {
void* STANDIN_CALL StandinMediaInfo_New();
void STANDIN_CALL StandinMediaInfo_Delete(void* handle);
std::size_t STANDIN_CALL StandinMediaInfo_Open(void* handle, const wchar_t* file);
void STANDIN_CALL StandinMediaInfo_Close(void* handle);
const wchar_t* STANDIN_CALL StandinMediaInfo_Get(void* handle, int streamKind, std::size_t streamNumber,
                                                 const wchar_t* parameter, int infoKind, int searchKind);
const wchar_t* STANDIN_CALL StandinMediaInfo_GetI(void* handle, int streamKind, std::size_t streamNumber,
                                                  std::size_t parameter, int infoKind);
const wchar_t* STANDIN_CALL StandinMediaInfo_Option(void* handle, const wchar_t* option, const wchar_t* value);
// Number of handles alive: a test checks that every analysis releases its handle.
int StandinMediaInfo_OpenHandles();
}
