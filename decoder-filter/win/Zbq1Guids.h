// Class identifiers of the two ZBQ1 decoder filters and the compression code they accept.
#pragma once

#include <windows.h>

// {BDE0D9DF-288F-4286-906F-93197673B3A8}
inline const CLSID CLSID_Zbq1Decompressor = {0xBDE0D9DF, 0x288F, 0x4286, {0x90, 0x6F, 0x93, 0x19, 0x76, 0x73, 0xB3, 0xA8}};
// {D8DF27C0-209C-41EF-8AF9-30A0C2C13269}
inline const CLSID CLSID_Zbq1DecompressorRgb = {0xD8DF27C0, 0x209C, 0x41EF, {0x8A, 0xF9, 0x30, 0xA0, 0xC2, 0xC1, 0x32, 0x69}};

inline constexpr DWORD kFourccZbq1 = MAKEFOURCC('Z', 'B', 'Q', '1');
inline constexpr DWORD kFourccYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');
