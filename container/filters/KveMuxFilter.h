// "KVE Mux": interleaves one video and one audio stream into a KVE byte stream. Each input sample
// becomes a data packet in its stream's ring; an output worker writes the packets in time order,
// the file header first and again before video key frames, and stamps every output sample with
// its byte range in the file so that a file writer places it. Every packet received in a run is
// written: an input waits for room in its ring (never dropping a sample), and while one input is
// silent the other's packets are written ahead of it once that input waits for room.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "BasePins.h"
#include "KveContainerFormat.h"
#include "KveSlotRing.h"
#include "KveWarningBox.h"
#include "WorkerOutputPin.h"
#include "runner/UniqueHandle.h"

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
  void SetEndFlag() { SetEvent(endFlag_.Get()); }
  // A new run: called before any input can end.
  void ClearEndFlag() { ResetEvent(endFlag_.Get()); }

 private:
  // A new run writes from byte 0 with the file header first.
  HRESULT OnThreadCreate() override;
  // S_OK: the sample holds packets, or nothing (an empty sample keeps the stream going while an
  // input has nothing ready). S_FALSE with *ended: every input has ended and the rings are empty.
  HRESULT FillBuffer(IMediaSample* sample, bool* ended) override;
  // Writes the pending packet that comes first in time (with the header when it has not gone out
  // yet, and before a key frame while an audio packet waits).
  HRESULT WritePackets(IMediaSample* sample);

  CKveMuxFilter* owner_;
  bool headerSent_ = false;
  std::uint64_t bytePosition_ = 0;
  tovex::platform::UniqueHandle endFlag_;  // manual reset
};

class CKveMuxFilter : public dshow::CBaseFilter {
 public:
  // warn shows the message of an internal failure: a message box unless a test asks otherwise.
  CKveMuxFilter(IUnknown* outer, HRESULT* result, KveWarningHook warn = ShowKveWarningBox);
  ~CKveMuxFilter() override;

  int GetPinCount() override;
  dshow::CBasePin* GetPin(int n) override;

  // Queues the sample as a data packet, waiting for room in its ring: S_OK; S_FALSE while the
  // input flushes; VFW_E_WRONG_STATE when the filter stops meanwhile; VFW_E_BUFFER_OVERFLOW for a
  // sample larger than a ring slot, which cannot be written.
  HRESULT ReceivePacket(int inputIndex, IMediaSample* sample);
  HRESULT InputEndOfStream(int inputIndex);
  // A flushing input gives up its wait for room.
  void BeginInputFlush(int inputIndex) { SetEvent(streams_[inputIndex].flushing.Get()); }
  void EndInputFlush(int inputIndex) { ResetEvent(streams_[inputIndex].flushing.Get()); }

  CKveMuxOutputPin* Output() { return output_.get(); }

 protected:
  // A run starts from byte 0: a new header from the connected inputs, nothing left of the last run.
  HRESULT OnInitStream() override;

 private:
  friend class CKveMuxOutputPin;

  struct Stream {
    Stream(int slots, std::size_t size) : ring(slots, size), flushing(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    CKveSlotRing ring;
    tovex::platform::UniqueHandle flushing;  // manual reset: set while the input flushes
    KveRingSlot* pending = nullptr;  // taken from the ring, not yet written (worker only)
    std::atomic<bool> ended = false;  // the input's end of stream arrived this run, after its packets
    std::int64_t lastTime = 0;       // for samples that carry no time
  };
  enum { kVideo = 0, kAudio = 1 };

  // Builds the file header from the connected inputs (video entry first).
  void BuildHeader();
  // Worker side: takes the stream's next packet unless one is pending.
  void TakePending(Stream& stream, DWORD timeoutMs, std::span<const HANDLE> wake);
  // Worker side: takes what is queued now. The first connected stream that has nothing and has not
  // ended, or null when every connected stream has a packet or has ended.
  Stream* TakeQueued();
  // Worker side: the stream other than `silent` when it has a packet and its input waits for room
  // (it is then written ahead of the silent one), or null.
  Stream* WriteAheadOf(const Stream& silent);
  Stream& Other(const Stream& stream);
  void ReleasePending(Stream& stream);
  // Leftovers of an earlier run are dropped before a new one starts.
  void DropQueuedPackets();
  bool InputConnected(int index) const;

  dshow::CCritSec filterLock_;
  std::unique_ptr<CKveMuxInputPin> inputs_[2];
  std::unique_ptr<CKveMuxOutputPin> output_;
  CKveContainerFormat format_;
  LONG inputsRunning_ = 0;  // under the filter lock
  std::array<std::uint8_t, kKveMuxHeaderBufferSize> header_{};
  std::size_t headerSize_ = 0;
  std::uint32_t audioStreamIndex_ = 1;  // the audio entry's position in the header
  Stream streams_[2] = {{kKveMuxVideoSlots, kKveMuxVideoSlotSize}, {kKveMuxAudioSlots, kKveMuxAudioSlotSize}};
};

}  // namespace kve
