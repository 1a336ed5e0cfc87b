// Shared test filter: a source with one output pin that, once the graph runs, delivers prepared
// samples from its own thread and then signals end of stream, as a live source or parser would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "BasePins.h"

namespace tovex_test {

// One sample to deliver. Its bytes are copied into a delivery buffer without a size check, so they
// must fit in bufferBytes.
struct PushSample {
  std::vector<std::uint8_t> bytes;
  REFERENCE_TIME start = 0, stop = 0;
  bool syncPoint = false;
};

// Moved into the pin. accepts must be set, since calling an empty std::function throws
// std::bad_function_call.
struct PushSourceConfig {
  dshow::CMediaType type;                                  // the one type the pin offers
  std::function<bool(const AM_MEDIA_TYPE&)> accepts;       // which proposed types it takes
  long bufferBytes = 0;                                    // smallest buffer it needs
  std::vector<PushSample> samples;
};

class PushSourcePin : public dshow::CBaseOutputPin {
 public:
  PushSourcePin(dshow::CBaseFilter* filter, dshow::CCritSec* lock, HRESULT* hr, PushSourceConfig config)
      : CBaseOutputPin(L"push source pin", filter, lock, hr, L"Out"), config_(std::move(config)) {}
  // The destructor joins because destroying a std::thread that is still joinable ends the program,
  // and the thread reads config_.
  ~PushSourcePin() override { Join(); }

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override { return config_.accepts(*type) ? S_OK : S_FALSE; }
  HRESULT GetMediaType(int position, dshow::CMediaType* type) override {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *type = config_.type;
    return S_OK;
  }
  // Two buffers of bufferBytes are asked for. An allocator that grants less, for example 2048 when
  // 4096 was wanted, fails the connection with E_FAIL.
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override {
    properties->cBuffers = 2;
    properties->cbBuffer = config_.bufferBytes;
    ALLOCATOR_PROPERTIES actual = {};
    HRESULT hr = allocator->SetProperties(properties, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < config_.bufferBytes ? E_FAIL : S_OK;
  }
  HRESULT Active() override {
    HRESULT hr = CBaseOutputPin::Active();
    // The thread starts only once the base activation succeeds. Active must not run again before
    // Inactive has joined it, since assigning over a joinable std::thread ends the program.
    if (SUCCEEDED(hr)) thread_ = std::thread([this] { Push(); });
    return hr;
  }
  HRESULT Inactive() override {
    HRESULT hr = CBaseOutputPin::Inactive();  // wakes a GetBuffer that waits
    // The join comes after the base call, because joining first could wait on a thread that is
    // blocked for a buffer.
    Join();
    return hr;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  void Push() {
    for (const PushSample& prepared : config_.samples) {
      IMediaSample* sample = nullptr;
      // A failed buffer request, such as after deactivation, ends the thread without sending end
      // of stream.
      if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) return;
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      std::copy(prepared.bytes.begin(), prepared.bytes.end(), data);
      sample->SetActualDataLength(static_cast<long>(prepared.bytes.size()));
      REFERENCE_TIME start = prepared.start, stop = prepared.stop;
      sample->SetTime(&start, &stop);
      sample->SetSyncPoint(prepared.syncPoint);
      HRESULT hr = Deliver(sample);
      sample->Release();
      // Any result other than S_OK from downstream, S_FALSE included, stops delivery and also
      // skips end of stream.
      if (hr != S_OK) return;
    }
    // Sent only after every prepared sample was delivered with S_OK. With no samples it is sent at
    // once.
    DeliverEndOfStream();
  }

  PushSourceConfig config_;
  std::thread thread_;
};

class PushSourceFilter : public dshow::CBaseFilter {
 public:
  PushSourceFilter(const wchar_t* name, PushSourceConfig config)
      : CBaseFilter(name, nullptr, &lock_, GUID_NULL), pin_(this, &lock_, &hr_, std::move(config)) {}
  int GetPinCount() override { return 1; }
  dshow::CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  IPin* Pin() { return &pin_; }

 private:
  // lock_ and hr_ are declared before pin_, so they already exist when the pin's constructor
  // receives their addresses.
  dshow::CCritSec lock_;
  HRESULT hr_ = S_OK;
  PushSourcePin pin_;
};

}  // namespace tovex_test
