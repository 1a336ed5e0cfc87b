// Identifiers of the Quorvel media object and of the ZBQ1 video subtype it decodes.
#pragma once

#include <windows.h>

// {AD20DDF0-0D19-463A-AB46-E5D8EF6EFD69}
inline constexpr CLSID CLSID_Zbq1DecoderDmo = {
    0xad20ddf0, 0x0d19, 0x463a, {0xab, 0x46, 0xe5, 0xd8, 0xef, 0x6e, 0xfd, 0x69}};

// The FOURCC "ZBQ1" as a DWORD (first character in the low byte), and its FOURCC subtype
// {3151425A-0000-0010-8000-00AA00389B71}.
inline constexpr DWORD kZbq1FourCC = 0x3151425A;
inline constexpr GUID MEDIASUBTYPE_Zbq1 = {kZbq1FourCC, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
