// Shared test filter: a file source over bytes in memory. Its one output pin offers a byte stream
// (MEDIATYPE_Stream) and IAsyncReader, as the system's file source does, and can grant a read
// alignment above 1, as sources that read whole disk sectors do: aligned reads that start or end
// off the alignment are refused with VFW_E_BADALIGN.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseFilter.h"

namespace tovex_test {

class MemoryAsyncSource : public dshow::CBaseFilter {
 public:
  explicit MemoryAsyncSource(std::vector<std::uint8_t> bytes, LONG alignment = 1, const GUID& subtype = GUID_NULL);
  ~MemoryAsyncSource() override;

  int GetPinCount() override { return 1; }
  dshow::CBasePin* GetPin(int n) override;
  IPin* Pin();

  void FailReads(bool fail);
  // Reads that reach the byte at `position` or any behind it fail from now on.
  void FailReadsFrom(LONGLONG position);
  LONG SyncReads() const;     // SyncRead calls so far
  LONG BadAlignments() const;  // aligned reads refused for their alignment

  class OutputPin;

 private:
  dshow::CCritSec lock_;
  HRESULT pinResult_ = S_OK;
  std::unique_ptr<OutputPin> pin_;
};

}  // namespace tovex_test
