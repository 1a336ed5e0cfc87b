/*
 * Drives one filter the way an upstream filter and a graph would. ConnectInput must come before
 * Run and Deliver, since it fetches the allocator they use. The destructor stops the filter and
 * disconnects both pins so that the filter drops its references to the mocks.
 */
#include "FilterRig.h"

#include <cstring>

namespace palinex_test {

FilterRig::FilterRig(const CLSID& clsid) {
  // On failure `filter` stays null, which Created reports and the destructor checks.
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)))) return;
  // Reset so that a filter missing either pin or IMemInputPin counts as not created.
  if (FAILED(filter->FindPin(L"XForm In", &input)) || FAILED(filter->FindPin(L"XForm Out", &output)) ||
      FAILED(input.As(&memInput)))
    filter.Reset();
}

FilterRig::~FilterRig() {
  if (!filter) return;
  filter->Stop();
  output->Disconnect();
  input->Disconnect();
}

HRESULT FilterRig::ConnectInput(const AM_MEDIA_TYPE& type) {
  HRESULT hr = input->ReceiveConnection(&source, &type);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = memInput->GetAllocator(&upstreamAllocator))) return hr;
  // Four buffers of 65536 bytes each; Deliver refuses a larger picture with E_OUTOFMEMORY.
  ALLOCATOR_PROPERTIES wanted = {4, 65536, 1, 0}, actual = {};
  if (FAILED(hr = upstreamAllocator->SetProperties(&wanted, &actual))) return hr;
  return memInput->NotifyAllocator(upstreamAllocator.Get(), FALSE);
}

HRESULT FilterRig::Run() {
  HRESULT hr = filter->Run(0);
  if (FAILED(hr)) return hr;
  return upstreamAllocator->Commit();  // the upstream output pin's part
}

HRESULT FilterRig::Deliver(const Bytes& bytes, REFERENCE_TIME start) {
  ComPtr<IMediaSample> sample;
  HRESULT hr = upstreamAllocator->GetBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  if (static_cast<long>(bytes.size()) > sample->GetSize()) return E_OUTOFMEMORY;
  std::memcpy(data, bytes.data(), bytes.size());
  sample->SetActualDataLength(static_cast<long>(bytes.size()));
  REFERENCE_TIME stop = start + 400000;
  sample->SetTime(&start, &stop);
  // The sync point is cleared, so any sync point on the output comes from the filter.
  sample->SetSyncPoint(FALSE);
  return memInput->Receive(sample.Get());
}

HRESULT FilterRig::SendQuality(QualityMessageType type, long proportion, REFERENCE_TIME late) {
  ComPtr<IQualityControl> control;
  HRESULT hr = output.As(&control);
  if (FAILED(hr)) return hr;
  Quality quality = {type, proportion, late, 0};
  return control->Notify(filter.Get(), quality);
}

}  // namespace palinex_test
