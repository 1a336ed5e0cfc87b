#include "AMThread.h"

namespace dshow {

CAMThread::CAMThread()
    : requestEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), replyEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CAMThread::~CAMThread() {
  Close();
  if (requestEvent_) CloseHandle(requestEvent_);
  if (replyEvent_) CloseHandle(replyEvent_);
}

bool CAMThread::Create() {
  CAutoLock lock(&callLock_);
  if (thread_ || !requestEvent_ || !replyEvent_) return false;
  DWORD id = 0;
  thread_ = CreateThread(nullptr, 0, ThreadStart, this, 0, &id);
  return thread_ != nullptr;
}

DWORD WINAPI CAMThread::ThreadStart(void* self) { return static_cast<CAMThread*>(self)->ThreadProc(); }

void CAMThread::Close() {
  HANDLE thread = thread_;
  if (!thread) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  thread_ = nullptr;
}

DWORD CAMThread::CallWorker(DWORD request) {
  CAutoLock lock(&callLock_);
  if (!thread_) return static_cast<DWORD>(E_FAIL);
  request_ = request;
  SetEvent(requestEvent_);
  // The worker may end without answering; do not wait for a reply that cannot come.
  HANDLE waits[] = {replyEvent_, thread_};
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
    ResetEvent(requestEvent_);
    return static_cast<DWORD>(E_FAIL);
  }
  return reply_;
}

DWORD CAMThread::GetRequest() {
  WaitForSingleObject(requestEvent_, INFINITE);
  DWORD request = request_;
  ResetEvent(requestEvent_);
  return request;
}

bool CAMThread::CheckRequest(DWORD* request) {
  if (WaitForSingleObject(requestEvent_, 0) != WAIT_OBJECT_0) return false;
  if (request) *request = request_;
  return true;
}

void CAMThread::Reply(DWORD result) {
  reply_ = result;
  SetEvent(replyEvent_);
}

}  // namespace dshow
