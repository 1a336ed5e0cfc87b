/*
 * Binds the MediaInfo C functions linked into the build to the function table that MediaInfoHandle
 * calls through.
 */
#include "MediaInfoSystemLibrary.h"

// The library's C interface, declared as it is exported (its enumerations are passed as int).
extern "C" {
void* MediaInfo_New();
void MediaInfo_Delete(void* handle);
std::size_t MediaInfo_Open(void* handle, const wchar_t* file);
void MediaInfo_Close(void* handle);
const wchar_t* MediaInfo_Get(void* handle, int streamKind, std::size_t streamNumber, const wchar_t* parameter,
                             int infoKind, int searchKind);
const wchar_t* MediaInfo_GetI(void* handle, int streamKind, std::size_t streamNumber, std::size_t parameter,
                              int infoKind);
const wchar_t* MediaInfo_Option(void* handle, const wchar_t* option, const wchar_t* value);
}

namespace tovex {

const MediaInfoFunctions& SystemMediaInfo() {
  // A function-local static is built once on first call, so each handle can keep a reference to it
  // for the program's life. The initialisers follow the member order of MediaInfoFunctions and
  // must keep matching it.
  static const MediaInfoFunctions functions = {&MediaInfo_New,  &MediaInfo_Delete, &MediaInfo_Open,  &MediaInfo_Close,
                                               &MediaInfo_Get,  &MediaInfo_GetI,   &MediaInfo_Option};
  return functions;
}

}  // namespace tovex
