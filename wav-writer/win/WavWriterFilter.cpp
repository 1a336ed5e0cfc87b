#include "WavWriterFilter.h"

#include <cstring>
#include <new>
#include <span>

#include "WavWriterGuids.h"
#include "WaveHeader.h"

using dshow::CMediaType;

CWavWriterOutputPin::CWavWriterOutputPin(dshow::CTransformFilter* filter, HRESULT* result, const wchar_t* pinName)
    : CTransformOutputPin(L"WAV writer output pin", filter, result, pinName) {}

CWavWriterOutputPin::~CWavWriterOutputPin() = default;

HRESULT CWavWriterOutputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  return type->majortype == MEDIATYPE_Stream && type->subtype == MEDIASUBTYPE_WAVE ? S_OK : S_FALSE;
}

CWavWriterFilter::CWavWriterFilter(IUnknown* outer, HRESULT* result)
    : CTransformFilter(L"Pemcor", outer, CLSID_WavWriter) {
  if (FAILED(*result)) return;
  // Output first, then input; the base would otherwise make pins of its own.
  m_pOutput = new (std::nothrow) CWavWriterOutputPin(this, result, L"Out");
  if (!m_pOutput) {
    *result = E_OUTOFMEMORY;
    return;
  }
  if (FAILED(*result)) {
    delete m_pOutput;
    m_pOutput = nullptr;
    return;
  }
  m_pInput = new (std::nothrow) dshow::CTransformInputPin(L"WAV writer input pin", this, result, L"In");
  if (!m_pInput) {
    *result = E_OUTOFMEMORY;
    return;
  }
  if (FAILED(*result)) {
    delete m_pInput;
    m_pInput = nullptr;
  }
}

CWavWriterFilter::~CWavWriterFilter() = default;

HRESULT CWavWriterFilter::CheckInputType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  if (type->formattype != FORMAT_WaveFormatEx) return S_FALSE;
  // A format block that is announced but missing, or too long for the 32-bit header, could
  // never be written out.
  if (type->cbFormat != 0 && !type->pbFormat) return S_FALSE;
  if (!pemcor::WaveHeaderSize(type->cbFormat)) return S_FALSE;
  return S_OK;
}

HRESULT CWavWriterFilter::CheckTransform(const AM_MEDIA_TYPE* in, const AM_MEDIA_TYPE*) {
  HRESULT hr = CheckInputType(in);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CWavWriterFilter::GetMediaType(int position, CMediaType* type) {
  if (!type) return E_POINTER;
  if (position != 0) return VFW_S_NO_MORE_ITEMS;
  type->majortype = MEDIATYPE_Stream;
  type->subtype = MEDIASUBTYPE_WAVE;
  return S_OK;
}

HRESULT CWavWriterFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) {
  if (!allocator || !properties) return E_POINTER;
  if (!m_pInput->IsConnected()) return E_UNEXPECTED;
  properties->cBuffers = 1;
  properties->cbAlign = 1;

  // Output buffers as large as the upstream ones, so that every input sample fits one.
  IMemAllocator* inputAllocator = nullptr;
  HRESULT hr = m_pInput->GetAllocator(&inputAllocator);
  if (FAILED(hr)) return hr;
  ALLOCATOR_PROPERTIES input = {};
  hr = inputAllocator->GetProperties(&input);
  if (SUCCEEDED(hr)) properties->cbBuffer = input.cbBuffer;
  inputAllocator->Release();
  if (FAILED(hr)) return hr;

  ALLOCATOR_PROPERTIES actual = {};
  if (FAILED(hr = allocator->SetProperties(properties, &actual))) return hr;
  if (actual.cBuffers < properties->cBuffers || actual.cbBuffer < properties->cbBuffer) return E_FAIL;
  return S_OK;
}

HRESULT CWavWriterFilter::CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }

HRESULT CWavWriterFilter::StartStreaming() {
  m_dataBytes = 0;
  // CheckInputType refused every format block whose header size would not fit.
  m_headerSize = *pemcor::WaveHeaderSize(m_pInput->CurrentMediaType().cbFormat);
  return S_OK;
}

HRESULT CWavWriterFilter::Receive(IMediaSample* sample) {
  // A sample that downstream refused (or that failed) is not part of the file.
  std::uint32_t dataBytes = m_dataBytes;
  HRESULT hr = CTransformFilter::Receive(sample);
  if (hr != S_OK) m_dataBytes = dataBytes;
  return hr;
}

HRESULT CWavWriterFilter::Copy(IMediaSample* in, IMediaSample* out) {
  BYTE* source = nullptr;
  BYTE* target = nullptr;
  HRESULT hr = in->GetPointer(&source);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = out->GetPointer(&target))) return hr;
  long length = in->GetActualDataLength();
  // Never past the output buffer: an oversized sample stops the stream rather than being cut.
  if (length < 0 || length > out->GetSize()) return VFW_E_BUFFER_OVERFLOW;
  std::memcpy(target, source, static_cast<size_t>(length));

  REFERENCE_TIME start = 0, stop = 0;
  if (in->GetTime(&start, &stop) == S_OK) out->SetTime(&start, &stop);
  LONGLONG mediaStart = 0, mediaStop = 0;
  if (in->GetMediaTime(&mediaStart, &mediaStop) == S_OK) out->SetMediaTime(&mediaStart, &mediaStop);
  AM_MEDIA_TYPE* type = nullptr;
  if (in->GetMediaType(&type) == S_OK && type) {
    hr = out->SetMediaType(type);
    dshow::DeleteMediaType(type);
    if (FAILED(hr)) return hr;
  }
  return out->SetActualDataLength(length);
}

HRESULT CWavWriterFilter::Transform(IMediaSample* in, IMediaSample* out) {
  if (!in || !out) return E_POINTER;
  HRESULT hr = Copy(in, out);
  if (FAILED(hr)) return hr;
  long length = out->GetActualDataLength();
  std::optional<std::uint32_t> position = pemcor::PlaceSample(m_headerSize, m_dataBytes, static_cast<std::uint32_t>(length));
  if (!position) return E_FAIL;  // the file's 32-bit sizes would overflow
  m_dataBytes += static_cast<std::uint32_t>(length);
  // The downstream file writer places each sample at its start time, a byte offset.
  REFERENCE_TIME start = *position;
  REFERENCE_TIME stop = start + length;
  return out->SetTime(&start, &stop);
}

HRESULT CWavWriterFilter::StopStreaming() {
  if (!m_pOutput->IsConnected()) return E_FAIL;
  IStream* stream = nullptr;
  HRESULT hr = m_pOutput->GetConnected()->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream));
  if (FAILED(hr)) return hr;

  const CMediaType& format = m_pInput->CurrentMediaType();
  std::vector<std::uint8_t> header =
      pemcor::BuildWaveHeader(m_dataBytes, std::span<const std::uint8_t>(format.pbFormat, format.cbFormat));
  LARGE_INTEGER zero = {};
  hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  if (SUCCEEDED(hr)) {
    ULONG written = 0;
    hr = stream->Write(header.data(), static_cast<ULONG>(header.size()), &written);
    // A short write leaves a broken header: report it like a failed one.
    if (SUCCEEDED(hr) && written != header.size()) hr = STG_E_MEDIUMFULL;
  }
  stream->Release();
  return hr;
}
