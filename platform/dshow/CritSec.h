// Critical section and scoped lock used by every filter and pin.
#pragma once

#include <windows.h>

namespace dshow {

// Wraps a Win32 critical section, which the owning thread may enter again while it already holds
// it; copying is deleted so the initialized section is never duplicated.
class CCritSec {
 public:
  CCritSec() { InitializeCriticalSection(&section_); }
  ~CCritSec() { DeleteCriticalSection(&section_); }
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  void Lock() { EnterCriticalSection(&section_); }
  void Unlock() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class CAutoLock {
 public:
  // The lock is taken on construction and released by the destructor on every return path; the
  // CCritSec must outlive this guard.
  explicit CAutoLock(CCritSec* lock) : lock_(lock) { lock_->Lock(); }
  ~CAutoLock() { lock_->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* lock_;
};

}  // namespace dshow
