// A ring of fixed-size slots between one filling thread and one draining thread: a counting
// semaphore of free slots, one of filled slots, and a lock for each side. Every wait also ends
// when a caller's event is signalled (a stop or a new command), so neither side hangs on the other.
// While the filling side waits for room, the ring says so (RoomWanted), so that a draining side
// that waits for another ring too can take from this one first.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "CritSec.h"
#include "runner/UniqueHandle.h"

namespace kve {

struct KveRingSlot {
  std::unique_ptr<std::uint8_t[]> buffer;
  std::uint32_t length = 0;
  std::uint32_t notKey = 0;  // 0: a sync point
  std::int64_t time = 0;     // 100-ns units
};

class CKveSlotRing {
 public:
  // All slot memory is allocated here; Valid() tells whether that worked.
  CKveSlotRing(int slotCount, std::size_t slotCapacity);
  ~CKveSlotRing();
  CKveSlotRing(const CKveSlotRing&) = delete;
  CKveSlotRing& operator=(const CKveSlotRing&) = delete;

  bool Valid() const { return free_ && filled_ && roomWanted_ && !slots_.empty(); }
  std::size_t Capacity() const { return capacity_; }

  // Filling side: waits up to timeoutMs for a free slot (or until one of `wake` is signalled) and
  // returns it with the put lock held; null when none came. CommitPut queues the slot and
  // AbandonPut gives it back; either one leaves the put lock.
  KveRingSlot* BeginPut(DWORD timeoutMs, std::span<const HANDLE> wake);
  void CommitPut();
  void AbandonPut();
  // Filling side: waits until a slot is free, without taking it, so that a filler can wait with
  // no lock held and fill it afterwards. False when one of `wake` was signalled first.
  bool WaitForRoom(std::span<const HANDLE> wake);

  // Draining side: waits up to timeoutMs for a filled slot (or until one of `wake` is signalled)
  // and returns the oldest one, which stays taken until Release. Null when none came.
  KveRingSlot* Take(DWORD timeoutMs, std::span<const HANDLE> wake);
  void Release();

  // Empties the ring: every filled slot that nobody has taken becomes free. Safe while the
  // filling side works; the draining side must not hold a taken slot.
  void Drain();
  bool IsEmpty();

  // Signalled while the filling side waits in BeginPut for a slot to come free.
  HANDLE RoomWantedEvent() const { return roomWanted_.Get(); }
  bool RoomWanted() const { return WaitForSingleObject(roomWanted_.Get(), 0) == WAIT_OBJECT_0; }

 private:
  std::vector<KveRingSlot> slots_;
  std::size_t capacity_;
  tovex::platform::UniqueHandle free_;
  tovex::platform::UniqueHandle filled_;
  tovex::platform::UniqueHandle roomWanted_;  // manual reset
  dshow::CCritSec putLock_, getLock_;
  std::size_t writeIndex_ = 0, readIndex_ = 0;
};

}  // namespace kve
