// The WAV writer: passes audio samples through as a WAVE byte stream, each output sample stamped
// with its byte offset in the file, and writes the RIFF/WAVE header at byte 0 through the
// downstream pin's IStream when streaming stops.
#pragma once

#include <cstdint>

#include "TransformFilter.h"

class CWavWriterOutputPin : public dshow::CTransformOutputPin {
 public:
  CWavWriterOutputPin(dshow::CTransformFilter* filter, HRESULT* result, const wchar_t* pinName);
  ~CWavWriterOutputPin() override;

  // Only the WAVE byte stream goes out.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
};

class CWavWriterFilter : public dshow::CTransformFilter {
 public:
  CWavWriterFilter(IUnknown* outer, HRESULT* result);
  ~CWavWriterFilter() override;

  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override;
  HRESULT CheckTransform(const AM_MEDIA_TYPE* in, const AM_MEDIA_TYPE* out) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override;
  HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;
  HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* pin) override;
  HRESULT Receive(IMediaSample* sample) override;

 private:
  HRESULT Copy(IMediaSample* in, IMediaSample* out);

  std::uint32_t m_dataBytes = 0;   // audio bytes passed through since streaming started
  std::uint32_t m_headerSize = 0;  // the input format block's length + 28
};
