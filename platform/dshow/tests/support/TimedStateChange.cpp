/*
 * Runs a state change on its own thread, waits up to kHangMs for it, and ends the whole process
 * when it does not finish in time.
 */
#include "TimedStateChange.h"

#include <cstdio>

namespace tovex_test {
namespace {

struct StateChange {
  std::function<HRESULT()> change;
  HRESULT result = E_FAIL;
  // Manual reset: once the change is done, the event stays signalled for the waiting caller.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~StateChange() { CloseHandle(done); }
};

DWORD WINAPI RunStateChange(void* context) {
  auto* change = static_cast<StateChange*>(context);
  change->result = change->change();
  SetEvent(change->done);
  return 0;
}

}  // namespace

DWORD TimedStateChange(const char* what, const std::function<HRESULT()>& change, HRESULT* result) {
  // On the heap: a change that hangs keeps using it until the process ends.
  auto* context = new StateChange{change};
  const DWORD begin = GetTickCount();
  HANDLE thread = CreateThread(nullptr, 0, RunStateChange, context, 0, nullptr);
  if (!thread || WaitForSingleObject(context->done, kHangMs) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "\n%s did not return within %lu ms: it hangs. Ending the test program.\n", what,
                 static_cast<unsigned long>(kHangMs));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  }
  // Unsigned subtraction keeps the elapsed time right even when the tick count wraps between the
  // two reads.
  const DWORD elapsed = GetTickCount() - begin;
  // The thread may still be inside SetEvent after done is signalled, so it is joined before the
  // context is deleted.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (result) *result = context->result;
  delete context;
  return elapsed;
}

}  // namespace tovex_test
