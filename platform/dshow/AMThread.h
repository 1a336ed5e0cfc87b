// A worker thread that takes numbered requests from one controlling thread at a time.
//
// The controller calls CallWorker(request), which waits for the worker's Reply. The worker's
// ThreadProc loops on GetRequest; while it is busy (for example delivering samples) it polls
// CheckRequest, which shows a waiting request without taking it, so that the loop can end and
// leave the request to ThreadProc's next GetRequest. Request numbers are the user's own.
// A derived class ends its thread (a request of its own, then Close) in its own destructor:
// ThreadProc must not outlive the object that defines it.
#pragma once

#include <windows.h>

#include "CritSec.h"
#include "runner/UniqueHandle.h"

namespace dshow {

class CAMThread {
 public:
  CAMThread();
  virtual ~CAMThread();
  CAMThread(const CAMThread&) = delete;
  CAMThread& operator=(const CAMThread&) = delete;

  // Starts ThreadProc on a new thread; false when one is already running or creation failed.
  bool Create();
  // Waits for the thread to end (a derived class first asks it to, by a request of its own).
  void Close();
  bool ThreadExists() const { return static_cast<bool>(thread_); }

  // Controller side: hands over a request and returns the worker's reply.
  DWORD CallWorker(DWORD request);

  // Worker side.
  DWORD GetRequest();                  // waits for a request and takes it
  bool CheckRequest(DWORD* request);   // a waiting request, left in place; false when none
  void Reply(DWORD result);            // answers the request taken last
  HANDLE RequestEvent() const { return requestEvent_.Get(); }  // signalled while a request waits

 protected:
  virtual DWORD ThreadProc() = 0;

 private:
  static DWORD WINAPI ThreadStart(void* self);

  tovex::platform::UniqueHandle thread_;
  tovex::platform::UniqueHandle requestEvent_;  // manual reset: set by CallWorker, reset by GetRequest
  tovex::platform::UniqueHandle replyEvent_;    // auto reset
  CCritSec callLock_;    // one controller at a time
  volatile DWORD request_ = 0;
  volatile DWORD reply_ = 0;
};

}  // namespace dshow
