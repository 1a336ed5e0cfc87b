// One filter under test, created through COM and wired to a mock upstream pin and a mock sink.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "MockPins.h"
#include "TestEnvironment.h"

namespace palinex_test {

class FilterRig {
 public:
  explicit FilterRig(const CLSID& clsid);
  ~FilterRig();
  FilterRig(const FilterRig&) = delete;
  FilterRig& operator=(const FilterRig&) = delete;

  bool Created() const { return filter != nullptr; }

  // As an upstream filter connects: the type, then the allocator it agreed on.
  HRESULT ConnectInput(const AM_MEDIA_TYPE& type);
  HRESULT ConnectOutput(const AM_MEDIA_TYPE& type) { return output->Connect(&sink, &type); }
  HRESULT Run();
  HRESULT Stop() { return filter->Stop(); }
  void UseStampingAllocator() { sink.ownAllocator = &stampingAllocator; }

  // One upstream sample holding `bytes`, stamped [start, start + 400000).
  HRESULT Deliver(const Bytes& bytes, REFERENCE_TIME start = 0);
  // A quality message as a renderer sends it to the output pin.
  HRESULT SendQuality(QualityMessageType type, long proportion, REFERENCE_TIME late);

  // The mocks outlive the filter, which holds references to them while connected. The sink offers
  // `stampingAllocator` once UseStampingAllocator is called.
  TypeStampingAllocator stampingAllocator;
  MockSourcePin source;
  MockVideoSink sink;
  ComPtr<IBaseFilter> filter;
  ComPtr<IPin> input, output;
  ComPtr<IMemInputPin> memInput;
  ComPtr<IMemAllocator> upstreamAllocator;
};

}  // namespace palinex_test
