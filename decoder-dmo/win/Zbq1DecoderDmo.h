// CZbq1DecoderDmo: the ZBQ1 decoder as a media object, one input stream of ZBQ1 pictures and one
// output stream of YUY2 pictures (top row first). One input gives at most one output picture.
#pragma once

#include <windows.h>
#include <mediaobj.h>

#include "MediaObject.h"
#include "core/Zbq1Decoder.h"

class CZbq1DecoderDmo final : public dmo::CMediaObject {
 public:
  // The class factory's creation function: a new object with the free-threaded marshaler
  // aggregated, or null with *result set.
  static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* result);

  ~CZbq1DecoderDmo() override;

 private:
  explicit CZbq1DecoderDmo(IUnknown* outer);

  HRESULT InternalGetInputStreamInfo(DWORD* flags) override;
  HRESULT InternalGetOutputStreamInfo(DWORD* flags) override;
  HRESULT InternalCheckInputType(const DMO_MEDIA_TYPE* type) override;
  HRESULT InternalCheckOutputType(const DMO_MEDIA_TYPE* type) override;
  void InternalInputTypeSet() override;
  HRESULT InternalGetInputType(DWORD index, DMO_MEDIA_TYPE* type) override;
  HRESULT InternalGetOutputType(DWORD index, DMO_MEDIA_TYPE* type) override;
  HRESULT InternalGetInputSizeInfo(DWORD* size, DWORD* lookahead, DWORD* alignment) override;
  HRESULT InternalGetOutputSizeInfo(DWORD* size, DWORD* alignment) override;
  HRESULT InternalGetInputMaxLatency(REFERENCE_TIME* latency) override;
  HRESULT InternalSetInputMaxLatency(REFERENCE_TIME latency) override;
  HRESULT InternalFlush() override;
  HRESULT InternalDiscontinuity() override;
  HRESULT InternalAllocateStreamingResources() override;
  HRESULT InternalFreeStreamingResources() override;
  HRESULT InternalAcceptingInput() override;
  HRESULT InternalProcessInput(IMediaBuffer* buffer, DWORD flags, REFERENCE_TIME time,
                               REFERENCE_TIME length) override;
  HRESULT InternalProcessOutput(DWORD flags, DMO_OUTPUT_DATA_BUFFER* output) override;

  // Takes the picture size and frame duration from the input type.
  void TakePictureFormat();
  void ReleaseInput();

  IMediaBuffer* inputBuffer_ = nullptr;
  const BYTE* inputData_ = nullptr;
  DWORD inputLength_ = 0;
  LONG pictureWidth_ = 0;
  LONG pictureHeight_ = 0;
  DWORD frameSize_ = 0;
  REFERENCE_TIME timeStamp_ = 0;
  REFERENCE_TIME frameDuration_ = 0;
  bool decoderOpen_ = false;
  LONG outputStride_ = 0;
  DWORD topDown_ = 0;
  // Each object decodes with its own decoder state, so objects of one process never share one.
  zbq1::Zbq1Decoder decoder_;
};
