// Media type helpers: AM_MEDIA_TYPE records own a task-memory format block and may hold a
// reference in pUnk; these functions and CMediaType keep that ownership straight.
#pragma once

#include <windows.h>
#include <dshow.h>

namespace dshow {

// Deep copy (format block in task memory, pUnk referenced). On E_OUTOFMEMORY *target has no format.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// Frees the format block and the pUnk reference; the record itself stays.
void FreeMediaType(AM_MEDIA_TYPE& type);
// A record and its format block allocated in task memory (what IEnumMediaTypes::Next hands out).
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
// Frees what CreateMediaType (or a COM caller) allocated; null is allowed.
void DeleteMediaType(AM_MEDIA_TYPE* type);
// Same major type, subtype, format type and format bytes.
bool MediaTypesEqual(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);
// True when every non-null GUID of the partial type equals the full type's.
bool MatchesPartialType(const AM_MEDIA_TYPE& partial, const AM_MEDIA_TYPE& full);

// Turns a FORMAT_VideoInfo type into FORMAT_VideoInfo2 in place: rectangles, bit rates,
// AvgTimePerFrame, bmiHeader and any bytes after it (palette, bit masks) are kept; the interlace,
// copy-protection and control fields are cleared; the picture aspect ratio becomes
// biWidth : |biHeight|. E_INVALIDARG when the type does not hold a whole VIDEOINFOHEADER.
HRESULT ConvertVideoInfoToVideoInfo2(AM_MEDIA_TYPE* type);

// An owning AM_MEDIA_TYPE. Defaults: GUID_NULL types, fixed-size samples of size 1, no format.
class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  CMediaType(const AM_MEDIA_TYPE& source);  // NOLINT: implicit like a value type
  CMediaType(const CMediaType& source);
  ~CMediaType();
  CMediaType& operator=(const AM_MEDIA_TYPE& source);
  CMediaType& operator=(const CMediaType& source);

  // Replaces the format block with a copy of the given bytes; false when out of memory.
  bool SetFormat(const void* data, ULONG length);
  // Empties the record back to the defaults.
  void Reset();
  // Copies the record with its format into a COM caller's record (like ConnectionMediaType).
  HRESULT CopyTo(AM_MEDIA_TYPE* target) const { return CopyMediaType(target, this); }
};

}  // namespace dshow
