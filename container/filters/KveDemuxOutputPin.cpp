#include "KveDemuxOutputPin.h"

#include <cstring>
#include <string>

#include "KveDemuxFilter.h"

namespace kve {
namespace {

constexpr DWORD kSeekingCapabilities = AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;  // 0x30

bool IsMediaTime(const GUID* format) { return format == nullptr || *format == TIME_FORMAT_MEDIA_TIME; }

std::wstring OutputName(int streamIndex) { return L"Output" + std::to_wstring(streamIndex); }

}  // namespace

CKveDemuxOutputPin::CKveDemuxOutputPin(CKveDemuxFilter* filter, dshow::CCritSec* lock, HRESULT* result, int streamIndex)
    : CWorkerOutputPin(L"KVE demux output", filter, lock, result, OutputName(streamIndex).c_str()),
      owner_(filter),
      ring_(kKveDemuxRingSlots, kKveDemuxSlotSize),
      endOfInput_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (result && SUCCEEDED(*result) && (!ring_.Valid() || !endOfInput_)) *result = E_OUTOFMEMORY;
}

CKveDemuxOutputPin::~CKveDemuxOutputPin() {
  StopWorker();  // the worker waits on the event below
  if (endOfInput_) CloseHandle(endOfInput_);
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IMediaSeeking) return dshow::GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CKveDemuxOutputPin::CheckMediaType(const AM_MEDIA_TYPE*) { return S_OK; }

HRESULT CKveDemuxOutputPin::GetMediaType(int position, dshow::CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  *type = streamType_;
  return S_OK;
}

HRESULT CKveDemuxOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) {
  if (properties->cBuffers == 0) properties->cBuffers = 2;
  properties->cbBuffer = kKveDemuxSampleSize;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = allocator->SetProperties(properties, &actual);
  if (FAILED(hr)) return hr;
  if (actual.cBuffers < properties->cBuffers || actual.cbBuffer < properties->cbBuffer) return E_FAIL;
  return S_OK;
}

HRESULT CKveDemuxOutputPin::FillBuffer(IMediaSample* sample, bool* ended) {
  const HANDLE wake[] = {endOfInput_, CommandEvent()};
  KveRingSlot* slot = ring_.Take(INFINITE, wake);
  if (!slot) {
    // The parser queues every packet before it signals the end, and a filled slot wins the wait,
    // so an end seen here means the ring is empty.
    *ended = WaitForSingleObject(endOfInput_, 0) == WAIT_OBJECT_0 && ring_.IsEmpty();
    return S_FALSE;
  }
  BYTE* data = nullptr;
  HRESULT hr = sample->GetPointer(&data);
  if (SUCCEEDED(hr) && static_cast<long>(slot->length) > sample->GetSize()) hr = S_FALSE;  // cannot happen with our allocator
  if (hr == S_OK) {
    std::memcpy(data, slot->buffer.get(), slot->length);
    sample->SetActualDataLength(static_cast<long>(slot->length));
    REFERENCE_TIME start = slot->time;
    sample->SetTime(&start, nullptr);
    sample->SetDiscontinuity(FALSE);
    sample->SetPreroll(FALSE);
    sample->SetSyncPoint(slot->notKey == 0);
  }
  ring_.Release();
  return hr;
}

bool CKveDemuxOutputPin::PutPacket(std::span<const std::uint8_t> payload, std::int64_t time) {
  KveRingSlot* slot = ring_.BeginPut(0, nullptr);
  if (!slot) return false;
  slot->notKey = 0;
  slot->length = static_cast<std::uint32_t>(payload.size());
  slot->time = time;
  std::memcpy(slot->buffer.get(), payload.data(), payload.size());
  ring_.CommitPut();
  return true;
}

// --- IMediaSeeking: the duration of the file header; positions are reported, never changed ---

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  *capabilities = kSeekingCapabilities;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::CheckCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  return (*capabilities & ~kSeekingCapabilities) ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::IsUsingTimeFormat(const GUID* format) { return IsFormatSupported(format); }

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  dshow::CAutoLock lock(m_pLock);
  duration_ = owner_->HeaderDurationMs() * 10'000;
  if (duration_ > 10'000'000) stopPosition_ = duration_;
  *duration = duration_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetStopPosition(LONGLONG* stop) {
  if (!stop) return E_POINTER;
  dshow::CAutoLock lock(m_pLock);
  *stop = stopPosition_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  dshow::CAutoLock lock(m_pLock);
  REFERENCE_TIME time = 0;
  *current = SUCCEEDED(owner_->StreamTime(&time)) ? time : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat,
                                                                LONGLONG source, const GUID* sourceFormat) {
  if (!target) return E_POINTER;
  if (!IsMediaTime(targetFormat) || !IsMediaTime(sourceFormat)) return E_INVALIDARG;
  *target = source;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) { return S_OK; }

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetPositions(LONGLONG* current, LONGLONG* stop) {
  dshow::CAutoLock lock(m_pLock);
  if (current) *current = 0;
  if (stop) *stop = stopPosition_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (earliest) *earliest = 0;
  if (latest) {
    dshow::CAutoLock lock(m_pLock);
    *latest = duration_;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::SetRate(double rate) {
  dshow::CAutoLock lock(m_pLock);
  rate_ = rate;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = rate_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

}  // namespace kve
