// An output pin of the demultiplexer: the stream type read from the file header, a ring of
// payloads filled by the parser, a worker thread that delivers them, and the filter's
// IMediaSeeking, which reports the file's duration without seeking.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <span>

#include "KveDemuxSeeking.h"
#include "KveSlotRing.h"
#include "WorkerOutputPin.h"
#include "runner/UniqueHandle.h"

namespace kve {

inline constexpr int kKveDemuxRingSlots = 30;
inline constexpr std::size_t kKveDemuxSlotSize = 630'720;
inline constexpr long kKveDemuxSampleSize = 1'000'000;

class CKveDemuxFilter;

class CKveDemuxOutputPin : public dshow::CWorkerOutputPin {
 public:
  CKveDemuxOutputPin(CKveDemuxFilter* filter, dshow::CCritSec* lock, HRESULT* result, int streamIndex);
  ~CKveDemuxOutputPin() override;

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter*, Quality) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSink(IQualityControl*) override { return E_NOTIMPL; }

  bool RingValid() const { return ring_.Valid(); }
  void SetStreamType(const dshow::CMediaType& type) { streamType_ = type; }
  void ClearStreamType() { streamType_.Reset(); }

  // Parser side: queues a payload (a sync point) with its output time; false, at once, when the
  // ring is full. The parser then waits for room with WaitForRoom, holding no lock.
  bool PutPacket(std::span<const std::uint8_t> payload, std::int64_t time);
  bool WaitForRoom(std::span<const HANDLE> wake) { return ring_.WaitForRoom(wake); }
  // Empties the ring.
  void ResetRing() { ring_.Drain(); }
  // No more packets come this run: the worker ends the stream once the ring is empty.
  void MarkEndOfInput() { SetEvent(endOfInput_.Get()); }
  // A new run: called before the reader starts, so that an early end is not lost.
  void ClearEndOfInput() { ResetEvent(endOfInput_.Get()); }

 private:
  // S_OK: the sample holds a payload. S_FALSE: a command came first, or the input has ended and
  // the ring is empty (*ended).
  HRESULT FillBuffer(IMediaSample* sample, bool* ended) override;

  CKveSlotRing ring_;
  tovex::platform::UniqueHandle endOfInput_;  // manual reset, cleared when a run starts
  dshow::CMediaType streamType_;
  CKveDemuxSeeking seeking_;
};

}  // namespace kve
