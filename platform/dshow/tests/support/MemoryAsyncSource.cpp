/*
 * Implements the in-memory source. The filter owns one output pin, and the pin holds the bytes and
 * answers IAsyncReader's synchronous calls from them. The pin also keeps the failure switches and
 * counters that the filter's public methods set and read. Both read calls go through Copy, which
 * applies the failure switches and clips the read at the end of the data. Request and WaitForNext
 * return E_NOTIMPL, so a reader of this source must use the synchronous calls.
 */
#include "MemoryAsyncSource.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "BasePins.h"

namespace tovex_test {

class MemoryAsyncSource::OutputPin : public dshow::CBasePin, public IAsyncReader {
 public:
  // The bytes are moved in. The alignment arrives already at least 1, because the filter's
  // constructor maps 0 and below to 1, and the divisions below depend on that.
  OutputPin(MemoryAsyncSource* filter, dshow::CCritSec* lock, HRESULT* hr, std::vector<std::uint8_t> bytes,
            LONG alignment, const GUID& subtype)
      : CBasePin(L"memory source pin", filter, lock, hr, L"Output", PINDIR_OUTPUT),
        bytes_(std::move(bytes)),
        alignment_(alignment),
        subtype_(subtype) {}

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // IAsyncReader is handed out from the pin itself; every other interface goes to the base pin.
    if (riid == IID_IAsyncReader) return dshow::GetInterface(static_cast<IAsyncReader*>(this), ppv);
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
  }

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    // Any subtype is accepted; only the major type is checked.
    return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
  }
  HRESULT GetMediaType(int position, dshow::CMediaType* type) override {
    // Exactly one type is offered, carrying the subtype given to the filter.
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    type->Reset();
    type->majortype = MEDIATYPE_Stream;
    type->subtype = subtype_;
    return S_OK;
  }

  // IPin and IAsyncReader share these two; a reader accepts a flush.
  HRESULT STDMETHODCALLTYPE BeginFlush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EndFlush() override { return S_OK; }

  // The allocator the reader passes in is ignored. A new memory allocator is created instead, and
  // its reference is handed to the caller through actual.
  HRESULT STDMETHODCALLTYPE RequestAllocator(IMemAllocator*, ALLOCATOR_PROPERTIES* properties,
                                             IMemAllocator** actual) override {
    if (!properties || !actual) return E_POINTER;
    IMemAllocator* allocator = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                  reinterpret_cast<void**>(&allocator));
    if (FAILED(hr)) return hr;
    // The source decides the alignment, whatever the reader asked for.
    ALLOCATOR_PROPERTIES wanted = *properties, granted = {};
    wanted.cbAlign = std::max(wanted.cbAlign, alignment_);
    // The buffer size is rounded up to a multiple of the alignment. With alignment 512, a size of
    // 1000 becomes (1000+511)/512*512 = 1024, and 0 stays 0.
    wanted.cbBuffer = (wanted.cbBuffer + alignment_ - 1) / alignment_ * alignment_;
    hr = allocator->SetProperties(&wanted, &granted);
    if (FAILED(hr)) {
      allocator->Release();
      return hr;
    }
    *actual = allocator;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Request(IMediaSample*, DWORD_PTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WaitForNext(DWORD, IMediaSample**, DWORD_PTR*) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE SyncReadAligned(IMediaSample* sample) override {
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(sample->GetTime(&start, &stop))) return E_INVALIDARG;
    // Sample times carry byte offsets multiplied by 10,000,000. For example, start 40,960,000,000
    // and stop 81,920,000,000 give position 4096 and length 4096, which pass with alignment 512.
    const LONGLONG position = start / 10'000'000, length = (stop - start) / 10'000'000;
    if (position % alignment_ != 0 || length % alignment_ != 0) {
      InterlockedIncrement(&badAlignments_);
      return VFW_E_BADALIGN;
    }
    // The buffer must hold the whole requested length, even when the data ends sooner.
    if (length > sample->GetSize()) return E_INVALIDARG;
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    const LONG read = Copy(position, static_cast<LONG>(length), buffer);
    if (read < 0) return E_FAIL;
    sample->SetActualDataLength(read);
    // Reading past the end of the data is not an error. A short read gives S_FALSE, with the
    // actual length set to the bytes copied.
    return read == length ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE SyncRead(LONGLONG position, LONG length, BYTE* buffer) override {
    // The count is taken before the arguments are checked, so refused calls are counted too.
    InterlockedIncrement(&syncReads_);
    if (position < 0 || length < 0) return E_INVALIDARG;
    const LONG read = Copy(position, length, buffer);
    if (read < 0) return E_FAIL;
    return read == length ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Length(LONGLONG* total, LONGLONG* available) override {
    // Everything is in memory, so total and available are both the byte count.
    if (!total || !available) return E_POINTER;
    *total = *available = static_cast<LONGLONG>(bytes_.size());
    return S_OK;
  }

  // Set from the test through FailReads and FailReadsFrom, and read by Copy on every read.
  volatile bool failReads = false;
  volatile LONGLONG failFrom = LLONG_MAX;
  // These are bumped with InterlockedIncrement and read back through the filter's SyncReads and
  // BadAlignments.
  volatile LONG syncReads_ = 0;
  volatile LONG badAlignments_ = 0;

 private:
  // Bytes copied, or -1 for a failing source.
  LONG Copy(LONGLONG position, LONG length, BYTE* buffer) {
    // With failFrom at 100, a 10-byte read at 90 ends at 100 and succeeds, but an 11-byte read at
    // 90 fails. The default of LLONG_MAX does not trip for in-range reads.
    if (failReads || position + length > failFrom) return -1;
    const LONGLONG size = static_cast<LONGLONG>(bytes_.size());
    // Example: with 100 bytes, a 20-byte read at 90 copies 10. A read at 100 or beyond copies
    // nothing and returns 0.
    const LONGLONG available = position >= size ? 0 : std::min<LONGLONG>(length, size - position);
    if (available > 0) std::memcpy(buffer, bytes_.data() + position, static_cast<size_t>(available));
    return static_cast<LONG>(available);
  }

  std::vector<std::uint8_t> bytes_;
  LONG alignment_;
  GUID subtype_;
};

// An alignment of 0 or below becomes 1 before it reaches the pin.
MemoryAsyncSource::MemoryAsyncSource(std::vector<std::uint8_t> bytes, LONG alignment, const GUID& subtype)
    : CBaseFilter(L"memory source", nullptr, &lock_, GUID_NULL),
      pin_(std::make_unique<OutputPin>(this, &lock_, &pinResult_, std::move(bytes), alignment > 0 ? alignment : 1,
                                       subtype)) {}

MemoryAsyncSource::~MemoryAsyncSource() = default;

// Pin 0 is the only pin; any other index gives null.
dshow::CBasePin* MemoryAsyncSource::GetPin(int n) { return n == 0 ? pin_.get() : nullptr; }
IPin* MemoryAsyncSource::Pin() { return pin_.get(); }
// These forward to the pin's fields, so they take effect from the next read on.
void MemoryAsyncSource::FailReads(bool fail) { pin_->failReads = fail; }
void MemoryAsyncSource::FailReadsFrom(LONGLONG position) { pin_->failFrom = position; }
LONG MemoryAsyncSource::SyncReads() const { return pin_->syncReads_; }
LONG MemoryAsyncSource::BadAlignments() const { return pin_->badAlignments_; }

}  // namespace tovex_test
