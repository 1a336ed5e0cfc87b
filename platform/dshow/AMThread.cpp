/*
 * Runs a worker thread that takes one numbered request at a time from a controller. A request is
 * handed over through a manual-reset request event and answered through an auto-reset reply event.
 * callLock_ lets only one controller at a time into Create or CallWorker. The worker's GetRequest
 * resets the request event once it has read request_.
 */
#include "AMThread.h"

namespace dshow {

CAMThread::CAMThread()
    : requestEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), replyEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CAMThread::~CAMThread() { Close(); }

bool CAMThread::Create() {
  CAutoLock lock(&callLock_);
  if (thread_ || !requestEvent_ || !replyEvent_) return false;
  DWORD id = 0;
  thread_.Reset(CreateThread(nullptr, 0, ThreadStart, this, 0, &id));
  return static_cast<bool>(thread_);
}

DWORD WINAPI CAMThread::ThreadStart(void* self) { return static_cast<CAMThread*>(self)->ThreadProc(); }

void CAMThread::Close() {
  if (!thread_) return;
  WaitForSingleObject(thread_.Get(), INFINITE);
  thread_.Reset();
}

DWORD CAMThread::CallWorker(DWORD request) {
  CAutoLock lock(&callLock_);
  if (!thread_) return static_cast<DWORD>(E_FAIL);
  request_ = request;
  SetEvent(requestEvent_.Get());
  // The worker may end without answering; do not wait for a reply that cannot come.
  HANDLE waits[] = {replyEvent_.Get(), thread_.Get()};
  // If any handle other than the reply event ends the wait, such as the thread handle signalling
  // that the worker ended, the request event is reset. The unanswered request therefore does not
  // stay signalled, and E_FAIL is returned.
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
    ResetEvent(requestEvent_.Get());
    return static_cast<DWORD>(E_FAIL);
  }
  return reply_;
}

DWORD CAMThread::GetRequest() {
  WaitForSingleObject(requestEvent_.Get(), INFINITE);
  // request_ is read before the event is reset. CallWorker writes request_ before setting the
  // event and holds callLock_ until the reply, so no second controller can overwrite it in
  // between.
  DWORD request = request_;
  ResetEvent(requestEvent_.Get());
  return request;
}

bool CAMThread::CheckRequest(DWORD* request) {
  if (WaitForSingleObject(requestEvent_.Get(), 0) != WAIT_OBJECT_0) return false;
  if (request) *request = request_;
  return true;
}

void CAMThread::Reply(DWORD result) {
  reply_ = result;
  SetEvent(replyEvent_.Get());
}

}  // namespace dshow
