// Peers of the filter under test: an upstream output pin, a downstream input pin that records
// every sample it receives, and a downstream allocator that attaches a media type to a buffer as
// a renderer does when it changes the format on the fly.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "MockPeerPins.h"
#include <wrl/client.h>

#include <cstdint>
#include <vector>

namespace palinex_test {

class MockSourcePin : public tovex_test::MockUpstreamPinMethods {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  TOVEX_TEST_STACK_REFCOUNT
};

struct ReceivedSample {
  std::vector<std::uint8_t> bytes;  // the actual data
  long size = 0;                    // the buffer's size
  HRESULT timeResult = E_FAIL;
  REFERENCE_TIME start = 0, stop = 0;
  bool syncPoint = false, preroll = false, discontinuity = false;
};

class MockVideoSink : public tovex_test::MockDownstreamPinMethods, public IMemInputPin {
 public:
  // What the mock answers; set before the calls.
  IMemAllocator* ownAllocator = nullptr;  // offered by GetAllocator when set (not owned)
  long requiredBuffers = 0;               // GetAllocatorRequirements, when not 0

  std::vector<ReceivedSample> samples;
  AM_MEDIA_TYPE connectionType = {};
  IMemAllocator* allocator = nullptr;
  int endOfStreams = 0;

  ~MockVideoSink();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  TOVEX_TEST_STACK_REFCOUNT

  // IPin
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override {
    ++endOfStreams;
    return S_OK;
  }

  // IMemInputPin
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample**, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_FALSE; }
};

// A memory allocator that attaches `pendingType` to the next buffer it hands out.
class TypeStampingAllocator : public IMemAllocator {
 public:
  TypeStampingAllocator();
  ~TypeStampingAllocator();

  AM_MEDIA_TYPE* pendingType = nullptr;  // not owned; cleared once attached

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  TOVEX_TEST_STACK_REFCOUNT
  HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* wanted, ALLOCATOR_PROPERTIES* actual) override {
    return inner_->SetProperties(wanted, actual);
  }
  HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES* properties) override {
    return inner_->GetProperties(properties);
  }
  HRESULT STDMETHODCALLTYPE Commit() override { return inner_->Commit(); }
  HRESULT STDMETHODCALLTYPE Decommit() override { return inner_->Decommit(); }
  HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                      DWORD flags) override;
  HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* sample) override { return inner_->ReleaseBuffer(sample); }

 private:
  Microsoft::WRL::ComPtr<IMemAllocator> inner_;
};

}  // namespace palinex_test
