// An output pin that delivers from a worker thread of its own, as a demultiplexer's stream or a
// multiplexer's output does. The filter's state changes reach the worker as commands: Active
// (Pause from stopped) commits the allocator, starts the worker and tells it to deliver; Inactive
// decommits the allocator, which wakes a worker waiting for a buffer, and ends the worker.
//
// The worker asks the derived pin for samples (FillBuffer) and delivers them until a command
// waits, downstream refuses a sample, the stream ends (end of stream is delivered once, and
// nothing more until the next run) or FillBuffer fails. A refusal that a state change downstream
// explains (S_FALSE while it flushes, VFW_E_WRONG_STATE once it has stopped) makes the worker wait
// for the next command; any other failure, of downstream or of FillBuffer, ends the stream with
// end of stream and EC_ERRORABORT, so that it never ends in silence. A FillBuffer that waits for
// data also wakes on CommandEvent, so that a command never waits for data that may not come.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "AMThread.h"
#include "BasePins.h"

namespace dshow {

class CWorkerOutputPin : public CBaseOutputPin, public CAMThread {
 public:
  CWorkerOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                   const wchar_t* pinName);
  ~CWorkerOutputPin() override;

  // S_FALSE when the filter is already paused or running; S_OK without a worker when the pin is
  // not connected.
  HRESULT Active() override;
  HRESULT Inactive() override;

 protected:
  // Worker side. S_OK: deliver the sample. S_FALSE: nothing to deliver now; *ended says that the
  // stream is over. A failure ends the stream with EC_ERRORABORT.
  virtual HRESULT FillBuffer(IMediaSample* sample, bool* ended) = 0;
  // On the new worker before it takes commands (a failure ends it), and when it ends.
  virtual HRESULT OnThreadCreate() { return S_OK; }
  virtual HRESULT OnThreadDestroy() { return S_OK; }
  // Each time the worker starts delivering.
  virtual HRESULT OnThreadStartPlay() { return S_OK; }

  // Signalled while a command waits for the worker.
  HANDLE CommandEvent() const { return RequestEvent(); }
  // Ends the worker. A derived pin calls it in its own destructor: the worker calls FillBuffer.
  void StopWorker();

 private:
  enum Command : DWORD { kInit = 1, kPause, kStop, kExit };

  DWORD ThreadProc() override;
  // S_FALSE when the end of the stream has been delivered; S_OK when a command or a refusal ended
  // the delivery.
  HRESULT DoBufferProcessingLoop();
  // Ends the stream after a failure: end of stream downstream, EC_ERRORABORT to the graph.
  HRESULT Abort(HRESULT failure);
};

}  // namespace dshow
