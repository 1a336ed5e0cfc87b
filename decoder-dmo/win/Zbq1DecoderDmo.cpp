/*
 * Decodes ZBQ1 video to YUY2 as a media object by filling in the hooks of CMediaObject. Setting
 * the input type records the picture's width, height, frame duration and frame size, and the
 * single output type is built from these. ProcessInput keeps a reference to one buffer along with
 * its time stamp, and ProcessOutput consumes it. On the first picture it opens the decoder, then
 * decodes, drops the input and converts the frame into the host's buffer. The decoder stays open
 * across pictures and flushes until the object is destroyed.
 */
#include "Zbq1DecoderDmo.h"

#include "MediaTypeRuntime.h"
#include <dshow.h>

#include <cstdint>
#include <new>

#include "QuorvelGuids.h"
#include "kernels/converters.h"

namespace {

constexpr DWORD kYuy2FourCC = MAKEFOURCC('Y', 'U', 'Y', '2');
constexpr int kFrameBorder = 3;
constexpr std::size_t kErrorTextSize = 256;

// The VIDEOINFOHEADER of a type, or null when the type does not carry a whole one.
const VIDEOINFOHEADER* VideoInfo(const DMO_MEDIA_TYPE* type) {
  if (type->formattype != FORMAT_VideoInfo || !type->pbFormat || type->cbFormat < sizeof(VIDEOINFOHEADER))
    return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
}

// Bytes per row of a bitmap: whole bytes, rounded up to a multiple of four. 0 when out of range.
LONG RowStride(LONG width, WORD bitCount) {
  // Example: width 80 at 16 bits gives (1280 + 7) >> 3 = 160 bytes, already a multiple of four;
  // width 81 at 24 bits gives 243, which rounds up to 244.
  std::int64_t bytes = ((static_cast<std::int64_t>(width) * bitCount + 7) >> 3) + 3;
  bytes &= ~std::int64_t{3};
  return bytes > 0 && bytes <= 0x7FFFFFFF ? static_cast<LONG>(bytes) : 0;
}

}  // namespace

dshow::CUnknown* CZbq1DecoderDmo::CreateInstance(IUnknown* outer, HRESULT* result) {
  auto* object = new (std::nothrow) CZbq1DecoderDmo(outer);
  if (!object) {
    *result = E_OUTOFMEMORY;
    return nullptr;
  }
  // If aggregating the free-threaded marshaler fails, the half-built object is deleted and the
  // failing HRESULT is passed back through result.
  HRESULT hr = object->AggregateFreeThreadedMarshaler();
  if (FAILED(hr)) {
    delete object;
    *result = hr;
    return nullptr;
  }
  return object;
}

CZbq1DecoderDmo::CZbq1DecoderDmo(IUnknown* outer) : CMediaObject(L"ZBQ1 Decoder DMO", outer) {}

CZbq1DecoderDmo::~CZbq1DecoderDmo() {
  ReleaseInput();
  // The decoder is closed only if an output call managed to open it.
  if (decoderOpen_) zbq1::Zbq1CloseDecoder(decoder_);
}

// Drops the reference taken in InternalProcessInput and clears the data pointer and length, so
// InternalProcessOutput then finds no input and returns S_FALSE.
void CZbq1DecoderDmo::ReleaseInput() {
  if (inputBuffer_) inputBuffer_->Release();
  inputBuffer_ = nullptr;
  inputData_ = nullptr;
  inputLength_ = 0;
}

HRESULT CZbq1DecoderDmo::InternalGetInputStreamInfo(DWORD* flags) {
  *flags = 0;
  return S_OK;
}

HRESULT CZbq1DecoderDmo::InternalGetOutputStreamInfo(DWORD* flags) {
  *flags = dmo::kOutputStreamWholeSamples | dmo::kOutputStreamSingleSamplePerBuffer |
           dmo::kOutputStreamFixedSampleSize;
  return S_OK;
}

HRESULT CZbq1DecoderDmo::InternalCheckInputType(const DMO_MEDIA_TYPE* type) {
  // The subtype is not examined: hosts label ZBQ1 streams in more than one way.
  const VIDEOINFOHEADER* info = VideoInfo(type);
  if (type->majortype != MEDIATYPE_Video || !info || info->bmiHeader.biCompression != kZbq1FourCC)
    return DMO_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

// Any subtype other than YUY2 is refused, and nothing is accepted until an input type is set.
HRESULT CZbq1DecoderDmo::InternalCheckOutputType(const DMO_MEDIA_TYPE* type) {
  // The output stride is read from the format block, so it must be a whole VIDEOINFOHEADER.
  if (!InputType() || type->majortype != MEDIATYPE_Video || type->subtype != MEDIASUBTYPE_YUY2 || !VideoInfo(type))
    return DMO_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

void CZbq1DecoderDmo::InternalInputTypeSet() { TakePictureFormat(); }

void CZbq1DecoderDmo::TakePictureFormat() {
  const VIDEOINFOHEADER* info = VideoInfo(InputType());
  pictureWidth_ = info->bmiHeader.biWidth;
  pictureHeight_ = info->bmiHeader.biHeight;
  frameDuration_ = info->AvgTimePerFrame;
  // YUY2 takes two bytes per pixel, so 80 x 48 gives 7680. A negative product, such as one from a
  // negative height, or one above 32 bits leaves frameSize_ at 0.
  std::int64_t size = static_cast<std::int64_t>(pictureWidth_) * pictureHeight_ * 2;
  frameSize_ = size >= 0 && size <= 0xFFFFFFFF ? static_cast<DWORD>(size) : 0;
}

HRESULT CZbq1DecoderDmo::InternalGetInputType(DWORD, DMO_MEDIA_TYPE*) { return DMO_E_NO_MORE_ITEMS; }

HRESULT CZbq1DecoderDmo::InternalGetOutputType(DWORD index, DMO_MEDIA_TYPE* type) {
  if (!InputType()) return DMO_E_TYPE_NOT_SET;
  if (index > 0) return DMO_E_NO_MORE_ITEMS;
  if (!type) return S_OK;

  // Re-reads the input header so the offered type matches whichever input type is currently set.
  TakePictureFormat();
  HRESULT hr = MoInitMediaType(type, sizeof(VIDEOINFOHEADER));
  if (FAILED(hr)) return hr;
  type->majortype = MEDIATYPE_Video;
  type->subtype = MEDIASUBTYPE_YUY2;
  type->bFixedSizeSamples = TRUE;
  type->bTemporalCompression = FALSE;
  type->lSampleSize = frameSize_;
  type->formattype = FORMAT_VideoInfo;
  type->pUnk = nullptr;
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
  *info = {};
  info->AvgTimePerFrame = frameDuration_;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = pictureWidth_;
  info->bmiHeader.biHeight = pictureHeight_;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 16;
  info->bmiHeader.biCompression = kYuy2FourCC;
  info->bmiHeader.biSizeImage = frameSize_;
  return S_OK;
}

HRESULT CZbq1DecoderDmo::InternalGetInputSizeInfo(DWORD* size, DWORD* lookahead, DWORD* alignment) {
  *size = 1;
  *lookahead = 0;
  *alignment = 1;
  return S_OK;
}

// Reports the set output type's sample size, which equals frameSize_ when that type came from
// InternalGetOutputType.
HRESULT CZbq1DecoderDmo::InternalGetOutputSizeInfo(DWORD* size, DWORD* alignment) {
  *size = OutputType()->lSampleSize;
  *alignment = 1;
  return S_OK;
}

HRESULT CZbq1DecoderDmo::InternalGetInputMaxLatency(REFERENCE_TIME*) { return E_NOTIMPL; }

HRESULT CZbq1DecoderDmo::InternalSetInputMaxLatency(REFERENCE_TIME) { return E_NOTIMPL; }

// Only the pending input is dropped; the decoder stays open.
HRESULT CZbq1DecoderDmo::InternalFlush() {
  ReleaseInput();
  return S_OK;
}

HRESULT CZbq1DecoderDmo::InternalDiscontinuity() { return S_OK; }

HRESULT CZbq1DecoderDmo::InternalAllocateStreamingResources() { return S_OK; }

HRESULT CZbq1DecoderDmo::InternalFreeStreamingResources() { return S_OK; }

HRESULT CZbq1DecoderDmo::InternalAcceptingInput() { return S_OK; }

HRESULT CZbq1DecoderDmo::InternalProcessInput(IMediaBuffer* buffer, DWORD, REFERENCE_TIME time, REFERENCE_TIME) {
  // A new buffer replaces any picture that no output call has taken yet.
  ReleaseInput();
  BYTE* data = nullptr;
  DWORD length = 0;
  HRESULT hr = buffer->GetBufferAndLength(&data, &length);
  if (FAILED(hr)) return hr;
  // The extra reference keeps inputData_ valid after this call returns, until an output call or a
  // flush releases it.
  buffer->AddRef();
  inputBuffer_ = buffer;
  inputData_ = data;
  inputLength_ = length;
  // Kept whatever the flags say: the output always carries a time stamp.
  timeStamp_ = time;
  return S_OK;
}

HRESULT CZbq1DecoderDmo::InternalProcessOutput(DWORD, DMO_OUTPUT_DATA_BUFFER* output) {
  if (!inputBuffer_) return S_FALSE;
  IMediaBuffer* buffer = output->pBuffer;
  if (!buffer) return E_POINTER;
  BYTE* outputData = nullptr;
  DWORD outputLength = 0;
  HRESULT hr = buffer->GetBufferAndLength(&outputData, &outputLength);
  if (FAILED(hr)) return hr;
  DWORD capacity = 0;
  if (FAILED(hr = buffer->GetMaxLength(&capacity))) return hr;

  char errorText[kErrorTextSize] = {};
  if (!decoderOpen_) {
    int width = 0;
    int height = 0;
    // The decoder is opened from the bytes of the first picture. If that fails, the picture is
    // dropped, decoderOpen_ stays false and the next picture tries again.
    if (!zbq1::Zbq1OpenDecoder(decoder_, width, height, inputData_, inputLength_, errorText, sizeof errorText)) {
      ReleaseInput();
      return E_FAIL;
    }
    decoderOpen_ = true;
  }

  const VIDEOINFOHEADER* outputInfo = VideoInfo(OutputType());
  // The stride comes from the output type's header, not from the input: YUY2 at width 80 gives 160
  // bytes.
  outputStride_ = RowStride(outputInfo->bmiHeader.biWidth, outputInfo->bmiHeader.biBitCount);
  topDown_ = 1;

  zbq1::Zbq1DecodedFrame frame;
  // A picture that does not decode is dropped with S_FALSE, so the host gets no output for it
  // instead of an error.
  if (!zbq1::Zbq1DecodeFrame(decoder_, inputData_, inputLength_, frame, errorText, sizeof errorText)) {
    ReleaseInput();
    return S_FALSE;
  }
  // After a successful decode the input is released before any size check, so every path below
  // leaves no pending input.
  ReleaseInput();

  // A picture whose size differs from the negotiated one, or a buffer too small for it, has no
  // output: converting it would read past the decoded frame or write past the buffer.
  std::uint64_t outputBytes = static_cast<std::uint64_t>(outputStride_) * static_cast<std::uint64_t>(
                                                                               pictureHeight_ > 0 ? pictureHeight_ : 0);
  // Example: stride 160 times height 48 needs 7680 bytes, so a buffer whose maximum length is
  // smaller gets no output.
  if (frame.width != pictureWidth_ || frame.height != pictureHeight_ || outputBytes > capacity ||
      !zbq1::ConvertYuv420ToYuy2(frame.data, frame.width, frame.height, kFrameBorder, outputData, capacity,
                                 outputStride_, topDown_ != 0))
    return S_FALSE;

  if (FAILED(hr = buffer->SetLength(static_cast<DWORD>(outputBytes)))) return hr;
  output->rtTimestamp = timeStamp_;
  output->rtTimelength = frameDuration_;
  // Each output is marked as a sync point and carries the input's time stamp and the frame
  // duration from the input type.
  output->dwStatus =
      DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT | DMO_OUTPUT_DATA_BUFFERF_TIME | DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH;
  return S_OK;
}
