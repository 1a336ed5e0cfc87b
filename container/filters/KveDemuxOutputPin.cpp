/*
 * The demultiplexer's output pin: the parser thread copies each payload into a slot of the ring
 * with PutPacket, which never blocks, and the pin's worker thread takes slots in FillBuffer and
 * copies them into downstream samples. The endOfInput_ event marks the run's end, so the worker
 * ends the stream only once the ring is empty. IMediaSeeking queries go to the pin's seeking_
 * object.
 */
#include "KveDemuxOutputPin.h"

#include <cstring>
#include <string>

#include "KveDemuxFilter.h"

namespace kve {
namespace {

// Stream index 0 gives "Output0", and 1 gives "Output1".
std::wstring OutputName(int streamIndex) { return L"Output" + std::to_wstring(streamIndex); }

}  // namespace

CKveDemuxOutputPin::CKveDemuxOutputPin(CKveDemuxFilter* filter, dshow::CCritSec* lock, HRESULT* result, int streamIndex)
    : CWorkerOutputPin(L"KVE demux output", filter, lock, result, OutputName(streamIndex).c_str()),
      ring_(kKveDemuxRingSlots, kKveDemuxSlotSize),
      endOfInput_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      seeking_(GetOwner(), filter) {
  // Only a success is overwritten, so a failure already reported during base construction is kept.
  if (result && SUCCEEDED(*result) && (!ring_.Valid() || !endOfInput_)) *result = E_OUTOFMEMORY;
}

CKveDemuxOutputPin::~CKveDemuxOutputPin() {
  StopWorker();  // the worker waits on the event and the ring below
}

HRESULT STDMETHODCALLTYPE CKveDemuxOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IMediaSeeking) return dshow::GetInterface(static_cast<IMediaSeeking*>(&seeking_), ppv);
  return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CKveDemuxOutputPin::CheckMediaType(const AM_MEDIA_TYPE*) { return S_OK; }

HRESULT CKveDemuxOutputPin::GetMediaType(int position, dshow::CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  // Exactly one type, at position 0: the one set from the file header, or an empty type after
  // ClearStreamType.
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  *type = streamType_;
  return S_OK;
}

HRESULT CKveDemuxOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) {
  // The sample size of 1,000,000 exceeds the 630,720-byte slot, so every queued payload fits one
  // sample.
  if (properties->cBuffers == 0) properties->cBuffers = 2;
  properties->cbBuffer = kKveDemuxSampleSize;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = allocator->SetProperties(properties, &actual);
  if (FAILED(hr)) return hr;
  if (actual.cBuffers < properties->cBuffers || actual.cbBuffer < properties->cbBuffer) return E_FAIL;
  return S_OK;
}

HRESULT CKveDemuxOutputPin::FillBuffer(IMediaSample* sample, bool* ended) {
  const HANDLE wake[] = {endOfInput_.Get(), CommandEvent()};
  // Blocks until a slot is filled, the input ends or a worker command arrives.
  KveRingSlot* slot = ring_.Take(INFINITE, wake);
  if (!slot) {
    // The parser queues every packet before it signals the end, and a filled slot wins the wait,
    // so an end seen here means the ring is empty.
    *ended = WaitForSingleObject(endOfInput_.Get(), 0) == WAIT_OBJECT_0 && ring_.IsEmpty();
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
  // Reached on both paths, so a slot that fails to fill a sample is dropped rather than kept.
  ring_.Release();
  return hr;
}

bool CKveDemuxOutputPin::PutPacket(std::span<const std::uint8_t> payload, std::int64_t time) {
  // A zero timeout with no wake handles returns null at once when full; the filter's Put has
  // already rejected payloads larger than a slot.
  KveRingSlot* slot = ring_.BeginPut(0, {});
  if (!slot) return false;
  slot->notKey = 0;
  slot->length = static_cast<std::uint32_t>(payload.size());
  slot->time = time;
  std::memcpy(slot->buffer.get(), payload.data(), payload.size());
  // Committed only after length, time and bytes are written.
  ring_.CommitPut();
  return true;
}

}  // namespace kve
