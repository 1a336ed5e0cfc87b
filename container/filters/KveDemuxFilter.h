// "KVE Demux": splits a KVE byte stream read from an IAsyncReader source into its video and audio
// streams. A pull reader thread feeds the parser; each output pin has a ring of payloads and a
// worker thread that delivers them downstream.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <memory>

#include "BasePins.h"
#include "KveDemuxOutputPin.h"
#include "KveDemuxParser.h"
#include "KveDemuxSeeking.h"
#include "KveWarningBox.h"
#include "PullPin.h"
#include "runner/UniqueHandle.h"

namespace kve {

class CKveDemuxFilter;

// Reads the connected file source in pieces for the parser.
class CKveDemuxReader : public dshow::CPullPin {
 public:
  explicit CKveDemuxReader(CKveDemuxFilter* filter) : filter_(filter) {}
  ~CKveDemuxReader() override { Disconnect(); }

 protected:
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;
  void OnError(HRESULT hr) override;

 private:
  CKveDemuxFilter* filter_;
};

class CKveDemuxInputPin : public dshow::CBaseInputPin {
 public:
  CKveDemuxInputPin(CKveDemuxFilter* filter, dshow::CCritSec* lock, HRESULT* result);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* pin) override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }

  CKveDemuxReader& Reader() { return reader_; }

 private:
  CKveDemuxFilter* owner_;
  CKveDemuxReader reader_;
};

class CKveDemuxFilter : public dshow::CBaseFilter, private KvePacketSink {
 public:
  // warn shows the message of an internal failure: a message box unless a test asks otherwise.
  CKveDemuxFilter(IUnknown* outer, HRESULT* result, KveWarningHook warn = ShowKveWarningBox);
  ~CKveDemuxFilter() override;

  int GetPinCount() override;
  dshow::CBasePin* GetPin(int n) override;

  // Tells the graph, and every output pin that no more packets come; each worker ends its stream
  // once its ring is empty.
  HRESULT EndOfInput();
  // The reading ended on a failure that nobody asked for: every output pin ends its stream once
  // its ring is empty, and the graph hears EC_ERRORABORT with the failure.
  void AbortInput(HRESULT failure);
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
  // Parses one piece of the file, waiting (with no lock held) for room in a full ring; S_FALSE
  // when the filter stops or flushes meanwhile, VFW_E_BUFFER_OVERFLOW when the parse buffer cannot
  // take the piece.
  HRESULT ParseBuffer(IMediaSample* sample);
  // End of the file: the bytes still held are parsed as the last ones, then EndOfInput.
  HRESULT ParseEndOfFile();
  // A pushing upstream flushes: a parse that waits for ring room gives up until the flush ends.
  void BeginInputFlush();
  void EndInputFlush();

  // Reads the source up to its first file header and builds the output types (CompleteConnect).
  HRESULT ReadFileHeader(IPin* upstream);

  // The seeking state that every output pin answers from (under the filter lock).
  KveDemuxSeekingState Seeking();
  void SetSeekingRate(double rate);

 protected:
  HRESULT OnInitStream() override;
  // Pause while running holds the parse lock: the reader stops at its next piece while the
  // workers drain the rings. Run and Stop release it.
  HRESULT OnStopStream() override;
  HRESULT OnStartStream(REFERENCE_TIME start) override;
  // Ends both outputs, flushes them and rewinds the reader: the next run starts at byte 0.
  HRESULT OnCleanupStream() override;

 private:
  bool IsStreamConnected(std::uint32_t streamIndex) override;
  PutResult Put(std::uint32_t streamIndex, std::span<const std::uint8_t> payload, std::int64_t time) override;

  // Parses a piece (or, with none, what the buffer holds) until every complete packet is queued;
  // S_FALSE when stopping or flushing, VFW_E_BUFFER_OVERFLOW when refused.
  HRESULT Parse(std::span<const std::uint8_t> piece, bool atEnd);
  bool EnterParseLock();
  void LeaveParseLock();
  void ReleasePauseHold();
  void BuildOutputTypes(const KveFileHeaderInfo& header);

  dshow::CCritSec filterLock_;
  // A semaphore rather than a critical section: the pause hold may be released by another thread.
  tovex::platform::UniqueHandle parseLock_;
  tovex::platform::UniqueHandle flushing_;  // manual reset: set while a pushing upstream flushes
  std::uint32_t stalledStream_ = 0;  // the stream whose ring was full at the last stall
  bool pauseHold_ = false;
  KveWarningHook warn_;
  std::unique_ptr<CKveDemuxInputPin> input_;
  std::unique_ptr<CKveDemuxOutputPin> outputs_[2];
  CKveDemuxParser parser_;
  KveDemuxSeekingState seeking_;  // under the filter lock
};

}  // namespace kve
