// An output pin of the demultiplexer: the stream type read from the file header, a ring of
// payloads filled by the parser, a worker thread that delivers them, and IMediaSeeking that
// reports the file's duration without seeking.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <span>

#include "KveSlotRing.h"
#include "WorkerOutputPin.h"

namespace kve {

inline constexpr int kKveDemuxRingSlots = 30;
inline constexpr std::size_t kKveDemuxSlotSize = 630'720;
inline constexpr long kKveDemuxSampleSize = 1'000'000;

class CKveDemuxFilter;

class CKveDemuxOutputPin : public IMediaSeeking, public dshow::CWorkerOutputPin {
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

  // IMediaSeeking
  HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override;
  HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override;
  HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                              const GUID* sourceFormat) override;
  HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT STDMETHODCALLTYPE SetRate(double rate) override;
  HRESULT STDMETHODCALLTYPE GetRate(double* rate) override;
  HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* preroll) override;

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
  void MarkEndOfInput() { SetEvent(endOfInput_); }
  // A new run: called before the reader starts, so that an early end is not lost.
  void ClearEndOfInput() { ResetEvent(endOfInput_); }

 private:
  // S_OK: the sample holds a payload. S_FALSE: a command came first, or the input has ended and
  // the ring is empty (*ended).
  HRESULT FillBuffer(IMediaSample* sample, bool* ended) override;

  CKveDemuxFilter* owner_;
  CKveSlotRing ring_;
  HANDLE endOfInput_;  // manual reset, cleared when a run starts
  dshow::CMediaType streamType_;
  LONGLONG duration_ = 0;
  LONGLONG stopPosition_ = 0x3FFFFFFFFFFFFFFFLL;
  double rate_ = 1.0;
};

}  // namespace kve
