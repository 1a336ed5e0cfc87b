/*
 * Registers the Palinex DLL once before any test runs and builds what the tests feed the filters:
 * subtypes from a compression and bit count, video media types in either VIDEOINFOHEADER form, the
 * ZBQ1 input type and two test pictures. VideoType holds the shared bitmap-header arithmetic;
 * Zbq1InputType and VideoSubtype build on it and on FourccSubtype.
 */
#include "TestEnvironment.h"

#include "ComServerEnvironment.h"

#include <gtest/gtest.h>

#include "writer/Zbq1PictureWriter.h"

namespace palinex_test {
namespace {

// The call runs during static initialization because it initializes a namespace-scope constant, so
// registration happens before main and before any test; the value itself is not read in this file.
const bool g_registered = tovex_test::RegisterServersBeforeTests({PALINEX_DLL});

// Header fields for a P picture (pictureType 1) of the given macroblock grid; every other field
// keeps the writer's default.
zbq1::testing::HeaderFields PFields(int mbColumns, int mbRows) {
  zbq1::testing::HeaderFields fields;
  fields.mbColumns = mbColumns;
  fields.mbRows = mbRows;
  fields.pictureType = 1;
  return fields;
}

}  // namespace

// BI_RGB at 16 bits means RGB555, and RGB bit counts other than 8, 16, 24 and 32 fall through to
// FourccSubtype(BI_RGB); BI_BITFIELDS gives RGB565 at 16 bits and ARGB32 at any other count.
GUID VideoSubtype(DWORD compression, WORD bitCount) {
  if (compression == BI_RGB) {
    switch (bitCount) {
      case 8: return MEDIASUBTYPE_RGB8;
      case 16: return MEDIASUBTYPE_RGB555;
      case 24: return MEDIASUBTYPE_RGB24;
      case 32: return MEDIASUBTYPE_RGB32;
      default: break;
    }
  }
  if (compression == BI_BITFIELDS) return bitCount == 16 ? MEDIASUBTYPE_RGB565 : MEDIASUBTYPE_ARGB32;
  return FourccSubtype(compression);
}

HMODULE PalinexModule() { return tovex_test::ServerModule(PALINEX_DLL); }

HRESULT CallExport(const char* name) { return tovex_test::CallServerExport(PalinexModule(), name); }

GUID FourccSubtype(DWORD fourcc) {
  GUID subtype = MEDIASUBTYPE_YUY2;  // any FOURCC subtype: only the first field differs
  subtype.Data1 = fourcc;
  return subtype;
}

dshow::CMediaType VideoType(const GUID& formatType, DWORD compression, WORD bitCount, LONG width, LONG height) {
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.formattype = formatType;
  type.subtype = VideoSubtype(compression, bitCount);
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bitCount;
  header.biCompression = compression;
  // Rows are padded to 32 bits, and abs makes a top-down (negative) height the same size: width
  // 176 at 24 bits gives (4224 + 31) / 32 = 132 words, 528 bytes per row, times 144 rows = 76032.
  header.biSizeImage = static_cast<DWORD>(((width * bitCount + 31) / 32) * 4 * std::abs(height));
  if (formatType == FORMAT_VideoInfo2) {
    VIDEOINFOHEADER2 format = {};
    // 400000 units of 100 ns is 40 ms per frame, 25 frames per second.
    format.AvgTimePerFrame = 400000;
    format.bmiHeader = header;
    type.SetFormat(&format, sizeof format);
  } else {
    VIDEOINFOHEADER format = {};
    format.AvgTimePerFrame = 400000;
    format.bmiHeader = header;
    type.SetFormat(&format, sizeof format);
  }
  return type;
}

dshow::CMediaType Zbq1InputType(int width, int height) {
  const DWORD zbq1 = MAKEFOURCC('Z', 'B', 'Q', '1');
  dshow::CMediaType type = VideoType(FORMAT_VideoInfo, zbq1, 24, width, height);
  type.subtype = FourccSubtype(zbq1);
  // pbFormat holds a VIDEOINFOHEADER because VideoType was asked for FORMAT_VideoInfo.
  auto* format = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
  format->rcSource = {0, 0, width, height};
  format->rcTarget = {0, 0, width, height};
  format->dwBitRate = 1500000;
  format->bmiHeader.biSizeImage = 0;
  return type;
}

// Expects pbFormat to hold a whole block of the kind formattype names; every format type other
// than FORMAT_VideoInfo2 is read as a VIDEOINFOHEADER.
BITMAPINFOHEADER& BitmapHeader(AM_MEDIA_TYPE& type) {
  if (type.formattype == FORMAT_VideoInfo2) return reinterpret_cast<VIDEOINFOHEADER2*>(type.pbFormat)->bmiHeader;
  return reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
}

Bytes AllSkipPicture(int mbColumns, int mbRows) {
  return zbq1::testing::WriteAllSkipPicture(PFields(mbColumns, mbRows)).bytes;
}

Bytes DamagedPicture(int mbColumns, int mbRows) {
  zbq1::testing::HeaderFields fields = PFields(mbColumns, mbRows);
  // Only the marker is cleared, and only the header is written, so the picture is damaged in
  // exactly one field.
  fields.marker = 0;
  return zbq1::testing::WriteHeaderOnlyPicture(fields).bytes;
}

}  // namespace palinex_test
