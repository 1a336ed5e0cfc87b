// "KVE Mux": interleaves one video and one audio stream into a KVE byte stream. Each input sample
// becomes a data packet in its stream's ring; an output worker writes the packets in time order,
// the file header first and again before video key frames, and stamps every output sample with
// its byte range in the file so that a file writer places it.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "BasePins.h"
#include "KveContainerFormat.h"
#include "KveSlotRing.h"
#include "KveWarningBox.h"
#include "WorkerOutputPin.h"

namespace kve {

inline constexpr int kKveMuxVideoSlots = 60;
inline constexpr std::size_t kKveMuxVideoSlotSize = 630'720;
inline constexpr int kKveMuxAudioSlots = 100;
inline constexpr std::size_t kKveMuxAudioSlotSize = 192'000;
inline constexpr long kKveMuxSampleSize = 1'000'000;
inline constexpr std::size_t kKveMuxHeaderBufferSize = 256;

class CKveMuxFilter;

class CKveMuxInputPin : public dshow::CBaseInputPin {
 public:
  CKveMuxInputPin(CKveMuxFilter* filter, dshow::CCritSec* lock, HRESULT* result, int index);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }

 private:
  CKveMuxFilter* owner_;
  int index_;
};

class CKveMuxOutputPin : public dshow::CWorkerOutputPin {
 public:
  CKveMuxOutputPin(CKveMuxFilter* filter, dshow::CCritSec* lock, HRESULT* result);
  ~CKveMuxOutputPin() override;

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter*, Quality) override { return E_NOTIMPL; }

  // All connected inputs have ended: the worker ends the stream once the rings are empty.
  void SetEndFlag() { SetEvent(endFlag_); }
  // A new run: called before any input can end.
  void ClearEndFlag() { ResetEvent(endFlag_); }

 private:
  // A new run writes from byte 0 with the file header first.
  HRESULT OnThreadCreate() override;
  // S_OK: the sample holds packets, or nothing (an empty sample keeps the stream going while an
  // input has nothing ready). S_FALSE with *ended: every input has ended and the rings are empty.
  HRESULT FillBuffer(IMediaSample* sample, bool* ended) override;

  CKveMuxFilter* owner_;
  bool headerSent_ = false;
  std::uint64_t bytePosition_ = 0;
  HANDLE endFlag_;  // manual reset
};

class CKveMuxFilter : public dshow::CBaseFilter {
 public:
  // warn shows the message of an internal failure: a message box unless a test asks otherwise.
  CKveMuxFilter(IUnknown* outer, HRESULT* result, KveWarningHook warn = ShowKveWarningBox);
  ~CKveMuxFilter() override;

  int GetPinCount() override;
  dshow::CBasePin* GetPin(int n) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;

  // Builds the file header from the connected inputs (video entry first).
  void BuildHeader();
  HRESULT ReceivePacket(int inputIndex, IMediaSample* sample);
  HRESULT InputEndOfStream(int inputIndex);

  CKveMuxOutputPin* Output() { return output_.get(); }

 private:
  friend class CKveMuxOutputPin;

  struct Stream {
    Stream(int slots, std::size_t size) : ring(slots, size) {}
    CKveSlotRing ring;
    KveRingSlot* pending = nullptr;  // taken from the ring, not yet written (worker only)
    std::atomic<bool> ended = false;  // the input's end of stream arrived this run, after its packets
    std::int64_t lastTime = 0;       // for samples that carry no time
  };
  enum { kVideo = 0, kAudio = 1 };

  // Worker side: takes the stream's next packet unless one is pending.
  void TakePending(Stream& stream, DWORD timeoutMs, HANDLE wake);
  void ReleasePending(Stream& stream);
  // Leftovers of an earlier run are dropped before a new one starts.
  void DropQueuedPackets();
  bool InputConnected(int index) const;

  dshow::CCritSec filterLock_;
  std::unique_ptr<CKveMuxInputPin> inputs_[2];
  std::unique_ptr<CKveMuxOutputPin> output_;
  CKveContainerFormat format_;
  LONG inputsRunning_ = 0;  // under the filter lock
  bool headerBuilt_ = false;
  std::array<std::uint8_t, kKveMuxHeaderBufferSize> header_{};
  std::size_t headerSize_ = 0;
  std::uint32_t audioStreamIndex_ = 1;  // the audio entry's position in the header
  Stream streams_[2] = {{kKveMuxVideoSlots, kKveMuxVideoSlotSize}, {kKveMuxAudioSlots, kKveMuxAudioSlotSize}};
  HANDLE stopping_;  // ends an input's wait for ring room when the filter stops
};

}  // namespace kve
