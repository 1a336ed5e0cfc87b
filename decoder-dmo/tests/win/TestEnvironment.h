// What every Quorvel test under Wine shares: COM on the test thread, the server registered from the
// freshly built DLL, a media buffer the tests own, and the media types a host offers.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "MediaTypeRuntime.h"
#include <mediaobj.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

namespace quorvel_test {

using Microsoft::WRL::ComPtr;

HMODULE QuorvelModule();
HRESULT CallExport(const char* name);

// A DMO_MEDIA_TYPE that frees its format block.
class MediaType {
 public:
  MediaType() = default;
  ~MediaType() { MoFreeMediaType(&type_); }
  MediaType(const MediaType&) = delete;
  MediaType& operator=(const MediaType&) = delete;
  DMO_MEDIA_TYPE* operator&() { return &type_; }
  DMO_MEDIA_TYPE* operator->() { return &type_; }
  const DMO_MEDIA_TYPE& Get() const { return type_; }
  VIDEOINFOHEADER* VideoInfo() { return reinterpret_cast<VIDEOINFOHEADER*>(type_.pbFormat); }

 private:
  DMO_MEDIA_TYPE type_ = {};
};

// A video type with a whole VIDEOINFOHEADER: ZBQ1 input, or an uncompressed output.
void MakeZbq1Type(MediaType& type, LONG width, LONG height, REFERENCE_TIME frameDuration);
void MakeOutputType(MediaType& type, const GUID& subtype, DWORD compression, WORD bitCount, LONG width, LONG height);

// An IMediaBuffer over bytes of its own; the data pointer stays put for the buffer's life.
ComPtr<IMediaBuffer> MakeBuffer(DWORD maxLength, const std::vector<std::uint8_t>& bytes = {});
std::vector<std::uint8_t> BufferBytes(IMediaBuffer* buffer);

}  // namespace quorvel_test
