// "KVE Demux": splits a KVE byte stream read from an IAsyncReader source into its video and audio
// streams. A pull reader thread feeds the parser; each output pin has a ring of payloads and a
// worker thread that delivers them downstream.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <memory>

#include "BasePins.h"
#include "KveContainerFormat.h"
#include "KveDemuxOutputPin.h"
#include "KveDemuxParser.h"
#include "KveWarningBox.h"
#include "PullPin.h"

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

  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;

  // Tells the graph, and every output pin that no more packets come; each worker ends its stream
  // once its ring is empty.
  HRESULT EndOfInput();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
  // Parses one piece of the file, waiting (with no lock held) for room in a full ring; S_FALSE
  // when the parse buffer cannot take it or the filter stops or flushes meanwhile.
  HRESULT ParseBuffer(IMediaSample* sample);
  // End of the file: the bytes still held are parsed as the last ones, then EndOfInput.
  HRESULT ParseEndOfFile();
  // A pushing upstream flushes: a parse that waits for ring room gives up until the flush ends.
  void BeginInputFlush();
  void EndInputFlush();

  // Reads the source up to its first file header and builds the output types (CompleteConnect).
  HRESULT ReadFileHeader(IPin* upstream);

  std::int64_t HeaderDurationMs() const { return headerDurationMs_; }
  // Signalled while the filter stops: ends the waits of the reader thread.
  HANDLE StoppingEvent() const { return stopping_; }

 private:
  bool IsStreamConnected(std::uint32_t streamIndex) override;
  PutResult Put(std::uint32_t streamIndex, std::span<const std::uint8_t> payload, std::int64_t time) override;

  // Parses a piece (or, with none, what the buffer holds) until every complete packet is queued;
  // false when refused, stopping or flushing.
  bool Parse(std::span<const std::uint8_t> piece, bool atEnd);
  bool EnterParseLock();
  void LeaveParseLock();
  void ReleasePauseHold();
  void BuildOutputTypes(const KveFileHeaderInfo& header);

  dshow::CCritSec filterLock_;
  // A semaphore rather than a critical section: the pause hold may be released by another thread.
  HANDLE parseLock_;
  HANDLE stopping_;  // manual reset: set while the filter stops, until the next Pause from stopped
  HANDLE flushing_;  // manual reset: set while a pushing upstream flushes
  std::uint32_t stalledStream_ = 0;  // the stream whose ring was full at the last stall
  bool pauseHold_ = false;
  KveWarningHook warn_;
  std::unique_ptr<CKveDemuxInputPin> input_;
  std::unique_ptr<CKveDemuxOutputPin> outputs_[2];
  CKveContainerFormat format_;
  CKveDemuxParser parser_;
  std::int64_t headerDurationMs_ = 0;
};

}  // namespace kve
