// The transform base's streaming rules, with a small test transform between mock peers inside
// the system's filter graph (for its event queue): skipped samples, the discontinuity after a
// skip, one EC_QUALITY_CHANGE per run, failures passed upstream, quality and seeking passed on.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>
#include <wrl/client.h>

#include <cstring>
#include <vector>

#include "TransformFilter.h"
#include "MockPeerPins.h"

namespace dshow {
namespace {

using Microsoft::WRL::ComPtr;

constexpr BYTE kSkip = 0xFF;  // first byte of a sample the test transform skips
constexpr BYTE kFail = 0xEE;  // first byte of a sample it fails

// Takes and gives audio only and copies input to output. The first byte of a sample chooses a skip
// or a failure. It counts its streaming start and stop calls and keeps the last quality message.
class TestTransform : public CTransformFilter {
 public:
  TestTransform() : CTransformFilter(L"test transform", nullptr, GUID_NULL) {}
  int startStreaming = 0, stopStreaming = 0;
  Quality lastQuality = {};
  // With S_FALSE the message goes on upstream; with S_OK the filter keeps it, as the quality test
  // checks.
  HRESULT alterQualityResult = S_FALSE;

  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override {
    return type->majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT CheckTransform(const AM_MEDIA_TYPE*, const AM_MEDIA_TYPE* out) override {
    return out->majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    type->majortype = MEDIATYPE_Audio;
    return S_OK;
  }
  // A single 100-byte output buffer, which is large enough for the 10-byte samples that Deliver
  // sends.
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override {
    properties->cBuffers = 1;
    properties->cbBuffer = 100;
    ALLOCATOR_PROPERTIES actual = {};
    return allocator->SetProperties(properties, &actual);
  }
  // The markers are checked before any copy, so a skipped or failed sample leaves the output
  // untouched. Otherwise the input's actual length is copied and set on the output.
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
    BYTE *source = nullptr, *target = nullptr;
    in->GetPointer(&source);
    out->GetPointer(&target);
    if (source[0] == kFail) return E_FAIL;
    if (source[0] == kSkip) return S_FALSE;
    std::memcpy(target, source, static_cast<size_t>(in->GetActualDataLength()));
    return out->SetActualDataLength(in->GetActualDataLength());
  }
  HRESULT StartStreaming() override {
    ++startStreaming;
    return S_OK;
  }
  HRESULT StopStreaming() override {
    ++stopStreaming;
    return S_OK;
  }
  HRESULT AlterQuality(const Quality& quality) override {
    lastQuality = quality;
    return alterQualityResult;
  }
};

// Upstream output pin: answers the direction query and takes quality messages.
class UpstreamPin : public tovex_test::MockUpstreamPinMethods, public IQualityControl {
 public:
  // Offers IQualityControl so that the transform can pass quality messages up to this pin.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IPin) {
      *ppv = static_cast<IPin*>(this);
    } else if (riid == IID_IQualityControl) {
      *ppv = static_cast<IQualityControl*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // Fixed counts, because the pin lives inside the fixture and is never deleted.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter* sender, Quality quality) override {
    notifiedBy = sender;
    notified = quality;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSink(IQualityControl*) override { return S_OK; }

  IBaseFilter* notifiedBy = nullptr;
  Quality notified = {};
};

// Downstream input pin: records what arrives.
class DownstreamPin : public tovex_test::MockMemInputPin {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Records the first byte, whether the sample is a discontinuity, and its start time, or -1 when
  // the sample carries no time.
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    firstBytes.push_back(data[0]);
    discontinuities.push_back(sample->IsDiscontinuity() == S_OK);
    REFERENCE_TIME start = 0, stop = 0;
    starts.push_back(sample->GetTime(&start, &stop) == S_OK ? start : -1);
    return S_OK;
  }

  std::vector<BYTE> firstBytes;
  std::vector<bool> discontinuities;
  std::vector<REFERENCE_TIME> starts;
};

class TransformFilterTest : public ::testing::Test {
 protected:
  // A real filter graph is used for its event queue. The fixture plays the upstream pin by calling
  // ReceiveConnection directly, then sets the input's own allocator to two 100-byte buffers with
  // no alignment or prefix and hands it back through NotifyAllocator. After that the output
  // connects to the downstream mock.
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph_)));
    filter_ = new TestTransform;
    ASSERT_HRESULT_SUCCEEDED(graph_->AddFilter(filter_.Get(), L"transform"));
    ASSERT_HRESULT_SUCCEEDED(graph_->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(events_.GetAddressOf())));

    CMediaType audio;
    audio.majortype = MEDIATYPE_Audio;
    IPin* input = filter_->GetPin(0);
    ASSERT_HRESULT_SUCCEEDED(input->ReceiveConnection(&upstream_, &audio));
    ASSERT_HRESULT_SUCCEEDED(input->QueryInterface(IID_PPV_ARGS(&memInput_)));
    ASSERT_HRESULT_SUCCEEDED(memInput_->GetAllocator(&upstreamAllocator_));
    ALLOCATOR_PROPERTIES wanted = {2, 100, 1, 0}, actual = {};
    ASSERT_HRESULT_SUCCEEDED(upstreamAllocator_->SetProperties(&wanted, &actual));
    ASSERT_HRESULT_SUCCEEDED(memInput_->NotifyAllocator(upstreamAllocator_.Get(), FALSE));
    ASSERT_HRESULT_SUCCEEDED(filter_->GetPin(1)->Connect(&downstream_, nullptr));
  }
  // Stops and disconnects both pins before the filter leaves the graph. All interfaces are
  // released before CoUninitialize.
  void TearDown() override {
    if (filter_) {
      filter_->Stop();
      filter_->GetPin(1)->Disconnect();
      filter_->GetPin(0)->Disconnect();
      graph_->RemoveFilter(filter_.Get());
    }
    memInput_.Reset();
    upstreamAllocator_.Reset();
    filter_.Reset();
    events_.Reset();
    graph_.Reset();
    CoUninitialize();
  }

  // The commit has to follow each Run, because Stop decommits the upstream allocator, as the first
  // test checks.
  void Run() {
    ASSERT_HRESULT_SUCCEEDED(filter_->Run(0));
    ASSERT_HRESULT_SUCCEEDED(upstreamAllocator_->Commit());
  }

  // Sends a 10-byte sync point stamped start..start+1 and returns whatever the input pin's Receive
  // answers.
  HRESULT Deliver(BYTE first, REFERENCE_TIME start) {
    ComPtr<IMediaSample> sample;
    HRESULT hr = upstreamAllocator_->GetBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    data[0] = first;
    sample->SetActualDataLength(10);
    REFERENCE_TIME stop = start + 1;
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    return memInput_->Receive(sample.Get());
  }

  // Drains the whole queue without waiting and frees each event's parameters, so each call counts
  // only the events raised since the last one.
  int QualityChangeEvents() {
    int count = 0;
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (events_->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      if (code == EC_QUALITY_CHANGE) ++count;
      events_->FreeEventParams(code, p1, p2);
    }
    return count;
  }

  UpstreamPin upstream_;
  DownstreamPin downstream_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IMediaEvent> events_;
  ComPtr<TestTransform> filter_;
  ComPtr<IMemInputPin> memInput_;
  ComPtr<IMemAllocator> upstreamAllocator_;
};

// Bytes 1, skip, skip, 2 and fail give downstream 1 and 2. The 2 carries the discontinuity because
// skips came before it. The two skips in one run raise one EC_QUALITY_CHANGE.
TEST_F(TransformFilterTest, SkippedSamplesAreDroppedQuietlyAndMarkTheNextOne) {
  Run();
  EXPECT_EQ(filter_->startStreaming, 1);
  EXPECT_EQ(Deliver(1, 100), S_OK);
  EXPECT_EQ(Deliver(kSkip, 200), S_OK) << "a skip is not an error of the stream";
  EXPECT_EQ(Deliver(kSkip, 300), S_OK);
  EXPECT_EQ(Deliver(2, 400), S_OK);
  EXPECT_EQ(Deliver(kFail, 500), E_FAIL) << "a failure goes upstream";
  EXPECT_EQ(downstream_.firstBytes, (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(downstream_.discontinuities, (std::vector<bool>{false, true}));
  EXPECT_EQ(downstream_.starts, (std::vector<REFERENCE_TIME>{100, 400})) << "times come from the input";
  EXPECT_EQ(QualityChangeEvents(), 1) << "once per run";

  ASSERT_HRESULT_SUCCEEDED(filter_->Stop());
  EXPECT_EQ(filter_->stopStreaming, 1);
  EXPECT_EQ(Deliver(3, 600), VFW_E_NOT_COMMITTED) << "the stop decommitted the upstream allocator";
  Run();
  EXPECT_EQ(Deliver(kSkip, 700), S_OK);
  EXPECT_EQ(QualityChangeEvents(), 1) << "a new run reports again";
}

// Quality messages reach AlterQuality through the output pin's IQualityControl. S_OK keeps the
// message; S_FALSE sends it to the upstream pin with the filter as sender.
TEST_F(TransformFilterTest, QualityMessagesGoToAlterQualityThenUpstream) {
  ComPtr<IQualityControl> control;
  ASSERT_HRESULT_SUCCEEDED(filter_->GetPin(1)->QueryInterface(IID_PPV_ARGS(&control)));
  Quality famine = {Famine, 959, 1001, 0};
  filter_->alterQualityResult = S_OK;
  EXPECT_EQ(control->Notify(nullptr, famine), S_OK);
  EXPECT_EQ(filter_->lastQuality.Proportion, 959);
  EXPECT_EQ(upstream_.notifiedBy, nullptr) << "handled by the filter";

  filter_->alterQualityResult = S_FALSE;
  Quality flood = {Flood, 500, 5000, 0};
  EXPECT_EQ(control->Notify(nullptr, flood), S_OK);
  EXPECT_EQ(upstream_.notifiedBy, static_cast<IBaseFilter*>(filter_.Get()));
  EXPECT_EQ(upstream_.notified.Late, 5000);
}

// The pass-through itself reaches the demultiplexer's and the file source's answers in the graph
// tests of the container; here, what a graph hears when there is nobody upstream to ask.
TEST_F(TransformFilterTest, SeekingOnTheOutputPinWithoutSeekingUpstreamIsNotImplemented) {
  // The output pin's IMediaSeeking answers E_NOTIMPL while the upstream pin offers no seeking, and
  // again once there is no upstream pin at all. Querying it back for IPin returns the output pin
  // itself.
  ComPtr<IMediaSeeking> seeking;
  ASSERT_HRESULT_SUCCEEDED(filter_->GetPin(1)->QueryInterface(IID_PPV_ARGS(&seeking)));
  LONGLONG duration = 0;
  EXPECT_EQ(seeking->GetDuration(&duration), E_NOTIMPL) << "the upstream pin has no IMediaSeeking";
  ComPtr<IPin> viaSeeking;
  ASSERT_HRESULT_SUCCEEDED(seeking.As(&viaSeeking));
  EXPECT_EQ(viaSeeking.Get(), static_cast<IPin*>(filter_->GetPin(1))) << "the pin's own identity";
  ASSERT_HRESULT_SUCCEEDED(filter_->GetPin(0)->Disconnect());
  EXPECT_EQ(seeking->GetDuration(&duration), E_NOTIMPL) << "no upstream pin";
}

}  // namespace
}  // namespace dshow
