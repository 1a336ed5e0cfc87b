// MediaInfo.dll for the Wine tests: the library's export names over the stand-in's table.
#include "MediaInfoStandin.h"

extern "C" {
void* STANDIN_CALL MediaInfo_New() { return StandinMediaInfo_New(); }
void STANDIN_CALL MediaInfo_Delete(void* h) { StandinMediaInfo_Delete(h); }
std::size_t STANDIN_CALL MediaInfo_Open(void* h, const wchar_t* file) {
  return StandinMediaInfo_Open(h, file);
}
void STANDIN_CALL MediaInfo_Close(void* h) { StandinMediaInfo_Close(h); }
const wchar_t* STANDIN_CALL MediaInfo_Get(void* h, int kind, std::size_t number,
                                                                const wchar_t* parameter, int info, int search) {
  return StandinMediaInfo_Get(h, kind, number, parameter, info, search);
}
const wchar_t* STANDIN_CALL MediaInfo_GetI(void* h, int kind, std::size_t number,
                                                                 std::size_t parameter, int info) {
  return StandinMediaInfo_GetI(h, kind, number, parameter, info);
}
const wchar_t* STANDIN_CALL MediaInfo_Option(void* h, const wchar_t* option,
                                                                   const wchar_t* value) {
  return StandinMediaInfo_Option(h, option, value);
}
int StandinOpenHandles() { return StandinMediaInfo_OpenHandles(); }
}
