#include "Zbq1Decompressor.h"

#include <dvdmedia.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "MediaType.h"
#include "Zbq1Guids.h"
#include "core/Zbq1Frame.h"

using dshow::CMediaType;

namespace {

// Quality messages that ask for a picture to be dropped: the renderer starves and runs late.
constexpr long kDropBelowProportion = 960;
constexpr REFERENCE_TIME kDropWhenLaterThan = 1000;

// Room for the largest picture in the output format, if that is more than the fixed size; a
// hostile format cannot make it unbounded.
constexpr std::int64_t kLargestOutputBuffer = 32 * 1024 * 1024;

long OutputBufferSize(const AM_MEDIA_TYPE& outputType) {
  long size = CZbq1Decompressor::kOutputBufferSize;
  const BITMAPINFOHEADER* header = palinex::VideoBitmapHeader(outputType);
  if (!header) return size;
  const palinex::OutputGeometry geometry = palinex::GeometryOf(*header);
  const std::int64_t rows = std::min<std::int64_t>(std::llabs(header->biHeight), zbq1::kZbq1MaxHeight);
  const std::int64_t image = rows * geometry.stride;
  if (image > size && image <= kLargestOutputBuffer) size = static_cast<long>(image);
  return size;
}

}  // namespace

CZbq1Decompressor::CZbq1Decompressor(IUnknown* outer, HRESULT* result)
    : CZbq1Decompressor(outer, result, CLSID_Zbq1Decompressor) {}

CZbq1Decompressor::CZbq1Decompressor(IUnknown* outer, HRESULT*, REFCLSID clsid)
    : CTransformFilter(nullptr, outer, clsid) {}

CZbq1Decompressor::~CZbq1Decompressor() {
  if (m_decoderOpen) zbq1::Zbq1CloseDecoder(m_decoder);
}

HRESULT CZbq1Decompressor::CheckInputType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  // The subtype is not examined: the compression code in the format block decides.
  if (type->majortype != MEDIATYPE_Video || type->formattype != FORMAT_VideoInfo) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER* header = palinex::VideoBitmapHeader(*type);
  if (!header || header->biCompression != kFourccZbq1) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT CZbq1Decompressor::CheckTransform(const AM_MEDIA_TYPE* in, const AM_MEDIA_TYPE* out) {
  HRESULT hr = CheckInputType(in);
  if (FAILED(hr)) return hr;
  if (!out) return E_POINTER;
  if (out->formattype != FORMAT_VideoInfo2 && out->formattype != FORMAT_VideoInfo) return E_INVALIDARG;
  const BITMAPINFOHEADER* header = palinex::VideoBitmapHeader(*out);
  // Only formats that a converter writes: anything else would go out as an unwritten buffer.
  if (!header || !palinex::ConverterFor(header->biCompression, header->biBitCount)) return VFW_E_TYPE_NOT_ACCEPTED;
  if (out->formattype == FORMAT_VideoInfo) return S_OK;
  if (header->biCompression == kFourccYuy2) return S_OK;
  if (header->biCompression == BI_RGB && header->biWidth == m_pictureWidth && header->biHeight == m_pictureHeight)
    return S_OK;
  return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CZbq1Decompressor::GetYuy2VideoInfoType(int position, CMediaType* type) {
  if (!type) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  if (!m_pInput || !m_pInput->IsConnected()) return E_UNEXPECTED;
  *type = m_pInput->CurrentMediaType();
  if (type->formattype != FORMAT_VideoInfo || !palinex::VideoBitmapHeader(*type)) return E_UNEXPECTED;
  type->majortype = MEDIATYPE_Video;
  type->subtype = MEDIASUBTYPE_YUY2;
  auto* format = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
  format->bmiHeader.biCompression = kFourccYuy2;
  format->bmiHeader.biBitCount = 16;
  return S_OK;
}

HRESULT CZbq1Decompressor::GetMediaType(int position, CMediaType* type) {
  HRESULT hr = GetYuy2VideoInfoType(position, type);
  if (hr != S_OK) return hr;
  dshow::ConvertVideoInfoToVideoInfo2(type);  // a type left in VIDEOINFOHEADER is still valid
  return S_OK;
}

HRESULT CZbq1Decompressor::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) {
  if (!allocator || !properties) return E_POINTER;
  if (!m_pInput || !m_pInput->IsConnected() || !m_pOutput) return E_UNEXPECTED;
  if (properties->cBuffers == 0) properties->cBuffers = 2;
  properties->cbBuffer = OutputBufferSize(m_pOutput->CurrentMediaType());
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = allocator->SetProperties(properties, &actual);
  if (FAILED(hr)) return hr;
  if (actual.cBuffers < properties->cBuffers || actual.cbBuffer < properties->cbBuffer) return E_FAIL;
  return S_OK;
}

HRESULT CZbq1Decompressor::AlterQuality(const Quality& quality) {
  if (quality.Type == Famine && quality.Proportion < kDropBelowProportion && quality.Late > kDropWhenLaterThan) {
    m_dropNext = true;
    return S_OK;
  }
  return S_FALSE;  // passed on upstream
}

HRESULT CZbq1Decompressor::CopySampleProperties(IMediaSample* in, IMediaSample* out) {
  REFERENCE_TIME start = 0, stop = 0;
  if (in->GetTime(&start, &stop) == S_OK) out->SetTime(&start, &stop);
  LONGLONG mediaStart = 0, mediaStop = 0;
  if (in->GetMediaTime(&mediaStart, &mediaStop) == S_OK) out->SetMediaTime(&mediaStart, &mediaStop);
  // Every picture is delivered whole, so every output sample can start playback.
  out->SetSyncPoint(TRUE);
  switch (in->IsPreroll()) {
    case S_OK: out->SetPreroll(TRUE); break;
    case S_FALSE: out->SetPreroll(FALSE); break;
    default: return E_UNEXPECTED;
  }
  switch (in->IsDiscontinuity()) {
    case S_OK: out->SetDiscontinuity(TRUE); break;
    // After a skipped sample the base marks the gap; keep that mark.
    case S_FALSE: if (!m_bSampleSkipped) out->SetDiscontinuity(FALSE); break;
    default: return E_UNEXPECTED;
  }
  return S_OK;
}

void CZbq1Decompressor::TakeGeometryFrom(const AM_MEDIA_TYPE& type) {
  if (const BITMAPINFOHEADER* header = palinex::VideoBitmapHeader(type)) m_output = palinex::GeometryOf(*header);
}

HRESULT CZbq1Decompressor::OpenDecoder(const BYTE* picture, long length) {
  char errorText[256] = "";
  int width = 0, height = 0;
  if (!zbq1::Zbq1OpenDecoder(m_decoder, width, height, picture, static_cast<size_t>(length), errorText,
                             sizeof errorText))
    return E_FAIL;
  m_pictureWidth = width;
  m_pictureHeight = height;
  TakeGeometryFrom(m_pOutput->CurrentMediaType());
  m_decoderOpen = true;
  m_dropNext = false;
  return S_OK;
}

HRESULT CZbq1Decompressor::Transform(IMediaSample* in, IMediaSample* out) {
  if (!in || !out) return E_POINTER;
  // The input pin already holds the streaming lock; taking it here keeps the decoder, the
  // geometry and the drop flag under one lock for the whole picture whoever calls.
  dshow::CAutoLock lock(&m_csReceive);

  HRESULT hr = CopySampleProperties(in, out);
  if (FAILED(hr)) return hr;
  BYTE* picture = nullptr;
  BYTE* target = nullptr;
  if (FAILED(hr = in->GetPointer(&picture))) return hr;
  if (FAILED(hr = out->GetPointer(&target))) return hr;
  const long pictureLength = std::max(in->GetActualDataLength(), 0L);

  // A first picture that cannot open the decoder is skipped like one that cannot be decoded, and
  // the next one tries again: a failure here would make the upstream filter stop the stream.
  if (!m_decoderOpen && FAILED(OpenDecoder(picture, pictureLength))) return S_FALSE;

  // A downstream filter that changed the format dynamically attaches the new type to the sample.
  AM_MEDIA_TYPE* changed = nullptr;
  if (out->GetMediaType(&changed) == S_OK && changed) {
    TakeGeometryFrom(*changed);
    dshow::DeleteMediaType(changed);
  }

  char errorText[256] = "";
  if (zbq1::Zbq1DecodeFrame(m_decoder, picture, static_cast<size_t>(pictureLength), m_frame, errorText,
                            sizeof errorText) == 0)
    return S_FALSE;  // a damaged picture is skipped; the stream goes on
  // The picture is decoded either way, so the next one still predicts from the right reference.
  if (m_dropNext.exchange(false)) return S_FALSE;

  const palinex::Converter convert = palinex::ConverterFor(m_output.compression, m_output.bitCount);
  const std::int64_t length = std::int64_t{m_pictureHeight} * m_output.stride;
  const long capacity = out->GetSize();
  // A format without a converter, or rows or a buffer too small for the picture: nothing is
  // written past the sample, and the sample is not delivered half-written.
  if (!convert || m_output.stride <= 0 || capacity < 0 || length > capacity) return S_FALSE;
  if (!convert(m_frame.data, m_pictureWidth, m_pictureHeight, m_border, target, static_cast<size_t>(capacity),
               m_output.stride, m_output.topDown))
    return S_FALSE;
  return out->SetActualDataLength(static_cast<long>(length));
}

CZbq1DecompressorRgb::CZbq1DecompressorRgb(IUnknown* outer, HRESULT* result)
    : CZbq1Decompressor(outer, result, CLSID_Zbq1DecompressorRgb) {}

CZbq1DecompressorRgb::~CZbq1DecompressorRgb() = default;

HRESULT CZbq1DecompressorRgb::GetMediaType(int position, CMediaType* type) {
  return GetYuy2VideoInfoType(position, type);
}
