#include "KveSlotRing.h"

#include <new>

namespace kve {
namespace {

// Waits for `first` or any of `wake`; true when `first` was signalled (it wins when several are).
bool WaitFirst(HANDLE first, std::span<const HANDLE> wake, DWORD timeoutMs) {
  HANDLE waits[4] = {first};
  DWORD count = 1;
  for (HANDLE event : wake) {
    if (event && count < 4) waits[count++] = event;
  }
  return WaitForMultipleObjects(count, waits, FALSE, timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace

CKveSlotRing::CKveSlotRing(int slotCount, std::size_t slotCapacity)
    : capacity_(slotCapacity),
      free_(CreateSemaphoreW(nullptr, slotCount, slotCount, nullptr)),
      filled_(CreateSemaphoreW(nullptr, 0, slotCount, nullptr)),
      roomWanted_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  std::vector<KveRingSlot> slots(static_cast<std::size_t>(slotCount));
  for (KveRingSlot& slot : slots) {
    slot.buffer.reset(new (std::nothrow) std::uint8_t[slotCapacity]);
    if (!slot.buffer) return;  // Valid() stays false
  }
  slots_ = std::move(slots);
}

CKveSlotRing::~CKveSlotRing() = default;

KveRingSlot* CKveSlotRing::BeginPut(DWORD timeoutMs, std::span<const HANDLE> wake) {
  if (WaitForSingleObject(free_.Get(), 0) != WAIT_OBJECT_0) {
    if (timeoutMs == 0) return nullptr;
    SetEvent(roomWanted_.Get());
    const bool room = WaitFirst(free_.Get(), wake, timeoutMs);
    ResetEvent(roomWanted_.Get());
    if (!room) return nullptr;
  }
  putLock_.Lock();
  return &slots_[writeIndex_];
}

void CKveSlotRing::CommitPut() {
  writeIndex_ = (writeIndex_ + 1) % slots_.size();
  ReleaseSemaphore(filled_.Get(), 1, nullptr);
  putLock_.Unlock();
}

void CKveSlotRing::AbandonPut() {
  ReleaseSemaphore(free_.Get(), 1, nullptr);
  putLock_.Unlock();
}

bool CKveSlotRing::WaitForRoom(std::span<const HANDLE> wake) {
  if (!WaitFirst(free_.Get(), wake, INFINITE)) return false;
  // Only looked at: the slot stays free for the filler, the one thread that takes free slots.
  ReleaseSemaphore(free_.Get(), 1, nullptr);
  return true;
}

KveRingSlot* CKveSlotRing::Take(DWORD timeoutMs, std::span<const HANDLE> wake) {
  // The filled semaphore comes first, so a filled slot wins over a wake-up signalled with it.
  if (!WaitFirst(filled_.Get(), wake, timeoutMs)) return nullptr;
  dshow::CAutoLock lock(&getLock_);
  return &slots_[readIndex_];
}

void CKveSlotRing::Release() {
  dshow::CAutoLock lock(&getLock_);
  readIndex_ = (readIndex_ + 1) % slots_.size();
  ReleaseSemaphore(free_.Get(), 1, nullptr);
}

void CKveSlotRing::Drain() {
  // Drained as a reader would, one token and one index step at a time, so that the indexes stay
  // in step with the semaphores whatever the filling side does meanwhile.
  dshow::CAutoLock lock(&getLock_);
  while (WaitForSingleObject(filled_.Get(), 0) == WAIT_OBJECT_0) {
    readIndex_ = (readIndex_ + 1) % slots_.size();
    ReleaseSemaphore(free_.Get(), 1, nullptr);
  }
}

bool CKveSlotRing::IsEmpty() {
  if (WaitForSingleObject(filled_.Get(), 0) != WAIT_OBJECT_0) return true;
  ReleaseSemaphore(filled_.Get(), 1, nullptr);
  return false;
}

}  // namespace kve
