/*
 * Keeps the two things an AM_MEDIA_TYPE owns, the task-memory format block and the pUnk reference,
 * paired with the record. CopyMediaType makes a deep copy and FreeMediaType drops both.
 * CMediaType's constructors, assignment and destructor all go through those two. The comparison
 * helpers read only the GUIDs and the format bytes.
 */
#include "MediaType.h"

#include <dvdmedia.h>

#include <cstdlib>
#include <cstring>

namespace dshow {
namespace {

// Zeroes every field, GUIDs included, then sets fixed-size samples of 1 byte. Any format block or
// pUnk held before is lost without being freed, so callers free first, as Reset does.
void SetDefaults(AM_MEDIA_TYPE& type) {
  std::memset(&type, 0, sizeof type);
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = 1;
}

}  // namespace

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  if (!target || !source) return E_POINTER;
  *target = *source;
  if (source->cbFormat != 0 && source->pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (!target->pbFormat) {
      // The shallow copy gave target the source's pUnk without a reference. Clearing it keeps a
      // later FreeMediaType from releasing a reference target never took.
      target->cbFormat = 0;
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
  } else {
    target->pbFormat = nullptr;
    target->cbFormat = 0;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

void FreeMediaType(AM_MEDIA_TYPE& type) {
  if (type.pbFormat) CoTaskMemFree(type.pbFormat);
  type.pbFormat = nullptr;
  type.cbFormat = 0;
  if (type.pUnk) type.pUnk->Release();
  type.pUnk = nullptr;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!type) return nullptr;
  if (FAILED(CopyMediaType(type, source))) {
    CoTaskMemFree(type);
    return nullptr;
  }
  return type;
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  FreeMediaType(*type);
  CoTaskMemFree(type);
}

bool MediaTypesEqual(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
  if (a.majortype != b.majortype || a.subtype != b.subtype || a.formattype != b.formattype) return false;
  if (a.cbFormat != b.cbFormat) return false;
  // With equal nonzero sizes both blocks must exist, so two types with 88-byte formats, one of
  // them with a null pointer, compare unequal.
  return a.cbFormat == 0 || (a.pbFormat && b.pbFormat && std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0);
}

bool MatchesPartialType(const AM_MEDIA_TYPE& partial, const AM_MEDIA_TYPE& full) {
  if (partial.majortype != GUID_NULL && partial.majortype != full.majortype) return false;
  if (partial.subtype != GUID_NULL && partial.subtype != full.subtype) return false;
  if (partial.formattype != GUID_NULL) {
    if (partial.formattype != full.formattype) return false;
    // Format bytes, when the partial type gives any, must match exactly. MediaTypesEqual then also
    // compares majortype and subtype, even where the partial type left them GUID_NULL.
    if (partial.cbFormat != 0 && !MediaTypesEqual(partial, full)) return false;
  }
  return true;
}

HRESULT ConvertVideoInfoToVideoInfo2(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  if (type->formattype != FORMAT_VideoInfo || !type->pbFormat || type->cbFormat < sizeof(VIDEOINFOHEADER))
    return E_INVALIDARG;
  const auto* source = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
  // Bytes after the header, such as a palette, move behind the larger header: a block of
  // sizeof(VIDEOINFOHEADER) + 1024 becomes sizeof(VIDEOINFOHEADER2) + 1024.
  const ULONG trailing = type->cbFormat - sizeof(VIDEOINFOHEADER);
  const ULONG length = sizeof(VIDEOINFOHEADER2) + trailing;
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
  if (!block) return E_OUTOFMEMORY;
  std::memset(block, 0, sizeof(VIDEOINFOHEADER2));
  auto* target = reinterpret_cast<VIDEOINFOHEADER2*>(block);
  target->rcSource = source->rcSource;
  target->rcTarget = source->rcTarget;
  target->dwBitRate = source->dwBitRate;
  target->dwBitErrorRate = source->dwBitErrorRate;
  target->AvgTimePerFrame = source->AvgTimePerFrame;
  target->dwPictAspectRatioX = static_cast<DWORD>(source->bmiHeader.biWidth);
  // A negative height marks a top-down bitmap, so its magnitude is taken: 640 x -480 gives
  // 640:480.
  target->dwPictAspectRatioY = static_cast<DWORD>(std::labs(source->bmiHeader.biHeight));
  target->bmiHeader = source->bmiHeader;
  if (trailing) std::memcpy(block + sizeof(VIDEOINFOHEADER2), type->pbFormat + sizeof(VIDEOINFOHEADER), trailing);
  // The old block is freed only once the new one is complete, so an allocation failure above
  // leaves the type unchanged.
  CoTaskMemFree(type->pbFormat);
  type->pbFormat = block;
  type->cbFormat = length;
  type->formattype = FORMAT_VideoInfo2;
  return S_OK;
}

CMediaType::CMediaType() : AM_MEDIA_TYPE() { SetDefaults(*this); }

CMediaType::CMediaType(const AM_MEDIA_TYPE& source) : AM_MEDIA_TYPE() {
  SetDefaults(*this);
  CopyMediaType(this, &source);
}

CMediaType::CMediaType(const CMediaType& source) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(source)) {}

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& source) {
  // Freeing first would destroy the very source being copied, so self-assignment returns at once.
  if (&source == this) return *this;
  FreeMediaType(*this);
  CopyMediaType(this, &source);
  return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& source) {
  return *this = static_cast<const AM_MEDIA_TYPE&>(source);
}

bool CMediaType::SetFormat(const void* data, ULONG length) {
  if (pbFormat) CoTaskMemFree(pbFormat);
  pbFormat = nullptr;
  cbFormat = 0;
  if (length == 0) return true;
  pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(length));
  if (!pbFormat) return false;
  std::memcpy(pbFormat, data, length);
  cbFormat = length;
  return true;
}

// Frees before SetDefaults, because SetDefaults zeroes the pointers without freeing them.
void CMediaType::Reset() {
  FreeMediaType(*this);
  SetDefaults(*this);
}

}  // namespace dshow
