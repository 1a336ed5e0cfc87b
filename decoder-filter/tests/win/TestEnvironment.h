// What every Palinex test under Wine shares: COM on the test thread, the server registered from
// the freshly built DLL, the ZBQ1 input type and the output types the filters write.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <dvdmedia.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

#include "MediaType.h"

namespace palinex_test {

using Microsoft::WRL::ComPtr;
using Bytes = std::vector<std::uint8_t>;

HMODULE PalinexModule();
HRESULT CallExport(const char* name);

// The subtype of a FOURCC (the FOURCC in the first field of the media subtype base GUID).
GUID FourccSubtype(DWORD fourcc);

// The subtype that goes with a compression and bit count.
GUID VideoSubtype(DWORD compression, WORD bitCount);

// ZBQ1 video of width x height in a VIDEOINFOHEADER, subtype ZBQ1.
dshow::CMediaType Zbq1InputType(int width, int height);

// A video type with the given format type (FORMAT_VideoInfo or FORMAT_VideoInfo2), compression,
// bit count and size.
dshow::CMediaType VideoType(const GUID& formatType, DWORD compression, WORD bitCount, LONG width, LONG height);

// The bitmap header inside a VIDEOINFOHEADER or VIDEOINFOHEADER2 type.
BITMAPINFOHEADER& BitmapHeader(AM_MEDIA_TYPE& type);

// ZBQ1 pictures from the test-side writer: a P picture whose macroblocks are all skipped, and a
// header whose marker bit is wrong.
Bytes AllSkipPicture(int mbColumns, int mbRows);
Bytes DamagedPicture(int mbColumns, int mbRows);

}  // namespace palinex_test
