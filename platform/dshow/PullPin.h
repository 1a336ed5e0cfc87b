// Pull reader: reads an upstream IAsyncReader (a file source) in pieces on a thread of its own
// and hands each piece to Receive. A demultiplexer's input pin owns one, connects it in
// CheckConnect or CompleteConnect, and starts / stops it from its own Active / Inactive.
//
// Reads are synchronous (SyncReadAligned) into buffers of the reader's own allocator, on the
// alignment the reader grants; a piece still starts exactly at the position (the bytes read in front
// of it are dropped), so a seek to any byte is exact. Each piece's sample times are its byte range
// in the reader's units (bytes x 10,000,000). Pulling
// stops at the stop position (EndOfStream), on a read failure (OnError), when Receive fails
// (OnError with its failure) or when Receive answers S_FALSE (asked for: nothing more is said);
// the position stays where it stopped until Seek moves it.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "AMThread.h"
#include "CritSec.h"

namespace dshow {

class CPullPin : public CAMThread {
 public:
  // Bytes of one sample time unit in the reader's sample times.
  static constexpr LONGLONG kUnitsPerByte = 10000000;

  CPullPin() = default;
  ~CPullPin() override;  // a derived class calls Disconnect in its own destructor

  // Takes the upstream pin's IAsyncReader and its allocator; the whole file is the range.
  HRESULT Connect(IUnknown* upstreamPin);
  HRESULT Disconnect();
  // Commits the allocator and starts pulling from the current position.
  HRESULT Active();
  // Stops pulling (waits for the piece in progress) and decommits the allocator.
  HRESULT Inactive();
  // Sets the byte range to pull next, to the byte; only while not pulling. stop is clipped to the
  // length.
  HRESULT Seek(LONGLONG start, LONGLONG stop);
  // The reader's total length in bytes.
  HRESULT Duration(LONGLONG* length);

  IAsyncReader* Reader() const { return reader_; }

 protected:
  virtual HRESULT Receive(IMediaSample* sample) = 0;
  virtual HRESULT EndOfStream() = 0;
  virtual void OnError(HRESULT hr) = 0;

 private:
  enum : DWORD { kRun, kExit };
  DWORD ThreadProc() override;
  void Process();
  void StopThread();

  CCritSec lock_;
  IAsyncReader* reader_ = nullptr;     // referenced
  IMemAllocator* allocator_ = nullptr; // referenced
  LONG bufferSize_ = 0;
  LONG align_ = 1;
  LONGLONG position_ = 0;
  LONGLONG stop_ = 0;
  bool active_ = false;
};

}  // namespace dshow
