// Peers of the filter under test: an upstream output pin and a downstream input pin that acts
// like a file writer (IMemInputPin places each sample at its start time; IStream writes at the
// seek position). Both log their calls so tests can assert what the filter did and in which order.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "MockPeerPins.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pemcor_test {

class MockSourcePin : public tovex_test::MockUpstreamPinMethods {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  TOVEX_TEST_STACK_REFCOUNT
};

struct ReceivedSample {
  REFERENCE_TIME start = 0, stop = 0;
  HRESULT timeResult = E_FAIL;
  long length = 0;
};

class MockFileWriterPin : public tovex_test::MockDownstreamPinMethods, public IMemInputPin, public IStream {
 public:
  // What the mock answers; set before the calls.
  bool offerStream = true;            // QueryInterface(IID_IStream)
  bool keepSampleBytes = true;        // false: only times and lengths are recorded
  HRESULT receiveResult = S_OK;       // what Receive returns
  IMemAllocator* ownAllocator = nullptr;  // offered by GetAllocator when set (not owned)

  std::vector<std::string> log;
  std::vector<ReceivedSample> samples;
  std::vector<std::uint8_t> file;  // sample bytes at their start times, stream writes at the seek position
  AM_MEDIA_TYPE connectionType = {};
  IMemAllocator* allocator = nullptr;
  ULONGLONG streamPosition = 0;

  ~MockFileWriterPin();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  TOVEX_TEST_STACK_REFCOUNT

  // IPin
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes**) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override;

  // IMemInputPin
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample**, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_FALSE; }

  // IStream (only Seek and Write are used by a header writer)
  HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  void Place(ULONGLONG offset, const void* data, size_t size);
};

}  // namespace pemcor_test
