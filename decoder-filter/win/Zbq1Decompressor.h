// The ZBQ1 decoder transform filters: one compressed picture per input sample, decoded and
// converted straight into the output sample. CZbq1Decompressor proposes YUY2 in a
// VIDEOINFOHEADER2; CZbq1DecompressorRgb proposes it in a VIDEOINFOHEADER so that the downstream
// filter can ask for RGB instead.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <atomic>

#include "OutputGeometry.h"
#include "TransformFilter.h"
#include "core/Zbq1Decoder.h"

class CZbq1Decompressor : public dshow::CTransformFilter {
 public:
  CZbq1Decompressor(IUnknown* outer, HRESULT* result);
  ~CZbq1Decompressor() override;

  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override;
  HRESULT CheckTransform(const AM_MEDIA_TYPE* in, const AM_MEDIA_TYPE* out) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override;
  HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
  HRESULT AlterQuality(const Quality& quality) override;

  // Output buffers hold at least this many bytes.
  static constexpr long kOutputBufferSize = 2027520;

 protected:
  CZbq1Decompressor(IUnknown* outer, HRESULT* result, REFCLSID clsid);

  // Position 0: the input type turned into YUY2 in a VIDEOINFOHEADER.
  HRESULT GetYuy2VideoInfoType(int position, dshow::CMediaType* type);

 private:
  HRESULT CopySampleProperties(IMediaSample* in, IMediaSample* out);
  HRESULT OpenDecoder(const BYTE* picture, long length);
  void TakeGeometryFrom(const AM_MEDIA_TYPE& type);

  // Each filter object has a decoder of its own, so two filters in one process never share state.
  zbq1::Zbq1Decoder m_decoder;
  bool m_decoderOpen = false;
  palinex::OutputGeometry m_output;
  zbq1::Zbq1DecodedFrame m_frame;  // the last decoded picture
  int m_pictureWidth = 0;
  int m_pictureHeight = 0;
  const int m_border = 3;
  // Set by a quality message on the renderer's thread, read and cleared by Transform.
  std::atomic<bool> m_dropNext{false};
};

class CZbq1DecompressorRgb : public CZbq1Decompressor {
 public:
  CZbq1DecompressorRgb(IUnknown* outer, HRESULT* result);
  ~CZbq1DecompressorRgb() override;

  HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
};
