// The base filter's stream-state hooks and the stopping event, and how a worker output pin ends
// its stream: a filter under test with a mock graph that records the events it is told.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>
#include <thread>
#include <vector>

#include "BaseFilter.h"
#include "MockPeerPins.h"
#include "TimedStateChange.h"
#include "WorkerOutputPin.h"

namespace dshow {
namespace {

using Microsoft::WRL::ComPtr;

// A graph that only takes events (what a filter asks of it while streaming).
class EventGraph : public IFilterGraph, public IMediaEventSink {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IFilterGraph) {
      *ppv = static_cast<IFilterGraph*>(this);
    } else if (riid == IID_IMediaEventSink) {
      *ppv = static_cast<IMediaEventSink*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  TOVEX_TEST_STACK_REFCOUNT
  HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Disconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Notify(long code, LONG_PTR param1, LONG_PTR) override {
    events.emplace_back(code, static_cast<HRESULT>(param1));
    return S_OK;
  }
  std::vector<std::pair<long, HRESULT>> events;
};

// A filter whose hooks record their calls, and whose output pin delivers a few samples.
class HookedFilter : public CBaseFilter {
 public:
  HookedFilter() : CBaseFilter(L"hooked filter", nullptr, &lock_, GUID_NULL) {}
  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return nullptr; }

  std::vector<std::string> calls;
  HRESULT initResult = S_OK, cleanupResult = S_OK;

 protected:
  HRESULT OnInitStream() override {
    calls.push_back("init");
    return initResult;
  }
  HRESULT OnStartStream(REFERENCE_TIME) override {
    calls.push_back("start");
    return S_OK;
  }
  HRESULT OnStopStream() override {
    calls.push_back("stop");
    return S_OK;
  }
  HRESULT OnCleanupStream() override {
    calls.push_back("cleanup");
    return cleanupResult;
  }

 private:
  CCritSec lock_;
};

using Calls = std::vector<std::string>;

TEST(StreamState, EachChangeOfStateCallsItsHookOnce) {
  ComPtr<HookedFilter> filter = new HookedFilter;
  const struct {
    const char* change;
    HRESULT (*apply)(IBaseFilter*);
    Calls calls;
  } steps[] = {
      {"pause from stopped", [](IBaseFilter* f) { return f->Pause(); }, {"init"}},
      {"pause again", [](IBaseFilter* f) { return f->Pause(); }, {}},
      {"run", [](IBaseFilter* f) { return f->Run(0); }, {"start"}},
      {"pause from running", [](IBaseFilter* f) { return f->Pause(); }, {"stop"}},
      {"run again", [](IBaseFilter* f) { return f->Run(0); }, {"start"}},
      {"stop", [](IBaseFilter* f) { return f->Stop(); }, {"cleanup"}},
      {"stop again", [](IBaseFilter* f) { return f->Stop(); }, {}},
      {"run from stopped", [](IBaseFilter* f) { return f->Run(0); }, {"init", "start"}},
      {"stop from running", [](IBaseFilter* f) { return f->Stop(); }, {"cleanup"}},
  };
  for (const auto& step : steps) {
    filter->calls.clear();
    EXPECT_EQ(step.apply(filter.Get()), S_OK) << step.change;
    EXPECT_EQ(filter->calls, step.calls) << step.change;
  }
}

TEST(StreamState, AFailedStartLeavesTheFilterStoppedAndAFailedCleanupIsReported) {
  ComPtr<HookedFilter> filter = new HookedFilter;
  FILTER_STATE state = State_Running;
  filter->initResult = E_OUTOFMEMORY;
  EXPECT_EQ(filter->Pause(), E_OUTOFMEMORY);
  filter->GetState(0, &state);
  EXPECT_EQ(state, State_Stopped);
  EXPECT_EQ(filter->calls, Calls{"init"});

  filter->initResult = S_OK;
  ASSERT_EQ(filter->Run(0), S_OK);
  filter->cleanupResult = STG_E_MEDIUMFULL;
  EXPECT_EQ(filter->Stop(), STG_E_MEDIUMFULL);
  filter->GetState(0, &state);
  EXPECT_EQ(state, State_Stopped) << "stopped all the same";
}

// Set by Stop before it takes the filter lock, so that a thread waiting on it is freed even while
// another holds that lock; cleared by the next start.
TEST(StreamState, TheStoppingEventIsSetBeforeStopTakesTheFilterLock) {
  ComPtr<HookedFilter> filter = new HookedFilter;
  ASSERT_EQ(filter->Run(0), S_OK);
  EXPECT_EQ(WaitForSingleObject(filter->StoppingEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  std::thread stopper;
  {
    CAutoLock held(filter->FilterLock());
    stopper = std::thread([&] { filter->Stop(); });
    EXPECT_EQ(WaitForSingleObject(filter->StoppingEvent(), tovex_test::kHangMs), WAIT_OBJECT_0);
  }
  stopper.join();
  ASSERT_EQ(filter->Pause(), S_OK);
  EXPECT_EQ(WaitForSingleObject(filter->StoppingEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  filter->Stop();
}

// --- a worker output pin towards a downstream pin that answers with a chosen result ---

class CountingPin : public CWorkerOutputPin {
 public:
  CountingPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
      : CWorkerOutputPin(L"counting pin", filter, lock, hr, L"Out") {}
  ~CountingPin() override { StopWorker(); }
  HRESULT CheckMediaType(const AM_MEDIA_TYPE*) override { return S_OK; }
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    type->majortype = MEDIATYPE_Stream;
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override {
    properties->cBuffers = 1;
    properties->cbBuffer = 16;
    ALLOCATOR_PROPERTIES actual = {};
    return allocator->SetProperties(properties, &actual);
  }
  HRESULT fillResult = S_OK;  // from the third sample on

 private:
  HRESULT FillBuffer(IMediaSample* sample, bool* ended) override {
    if (filled_ == 5) {
      *ended = true;
      return S_FALSE;
    }
    sample->SetActualDataLength(1);
    return ++filled_ >= 3 ? fillResult : S_OK;
  }
  int filled_ = 0;
};

class WorkerFilter : public CBaseFilter {
 public:
  WorkerFilter() : CBaseFilter(L"worker filter", nullptr, &lock_, GUID_NULL), pin_(this, &lock_, &hr_) {}
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  CountingPin& Pin() { return pin_; }

 private:
  CCritSec lock_;
  HRESULT hr_ = S_OK;
  CountingPin pin_;
};

// Takes samples and answers the third with a chosen result; records the end of the stream.
class AnsweringPin : public tovex_test::MockMemInputPin {
 public:
  AnsweringPin()
      : ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)), answered(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~AnsweringPin() {
    CloseHandle(ended);
    CloseHandle(answered);
  }
  TOVEX_TEST_STACK_REFCOUNT
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample*) override {
    if (++received != 3) return S_OK;
    SetEvent(answered);
    return thirdAnswer;
  }
  HRESULT STDMETHODCALLTYPE EndOfStream() override {
    ++endOfStreams;
    SetEvent(ended);
    return S_OK;
  }

  HRESULT thirdAnswer = S_OK;
  int received = 0;
  int endOfStreams = 0;
  HANDLE ended;     // the end of the stream came
  HANDLE answered;  // the third sample was answered
};

class WorkerPinTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }
  void TearDown() override { CoUninitialize(); }
};

// A failure ends the stream where it happened, with end of stream and EC_ERRORABORT; a refusal
// that a state change downstream explains only stops the delivery until the next command.
TEST_F(WorkerPinTest, AFailureEndsTheStreamAndTellsTheGraph) {
  const struct {
    const char* name;
    HRESULT thirdAnswer, fillResult;
    int received, endOfStreams;
    std::vector<std::pair<long, HRESULT>> events;
  } cases[] = {
      {"every sample taken", S_OK, S_OK, 5, 1, {}},
      {"downstream fails", E_FAIL, S_OK, 3, 1, {{EC_ERRORABORT, E_FAIL}}},
      {"the sample cannot be filled", S_OK, VFW_E_BUFFER_OVERFLOW, 2, 1, {{EC_ERRORABORT, VFW_E_BUFFER_OVERFLOW}}},
      {"downstream has stopped", VFW_E_WRONG_STATE, S_OK, 3, 0, {}},
      {"downstream flushes", S_FALSE, S_OK, 3, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventGraph graph;
    AnsweringPin downstream;
    downstream.thirdAnswer = c.thirdAnswer;
    {
      ComPtr<WorkerFilter> filter = new WorkerFilter;
      filter->Pin().fillResult = c.fillResult;
      ASSERT_EQ(filter->JoinFilterGraph(&graph, L"worker"), S_OK);
      ASSERT_EQ(filter->Pin().Connect(&downstream, nullptr), S_OK);
      ASSERT_EQ(filter->Run(0), S_OK);
      const HANDLE done = c.endOfStreams ? downstream.ended : downstream.answered;
      EXPECT_EQ(WaitForSingleObject(done, tovex_test::kHangMs), WAIT_OBJECT_0);
      ASSERT_EQ(filter->Stop(), S_OK);  // the worker has ended: what it did is done
      EXPECT_EQ(downstream.received, c.received);
      EXPECT_EQ(downstream.endOfStreams, c.endOfStreams);
      EXPECT_EQ(graph.events, c.events);
      filter->Pin().Disconnect();
      filter->JoinFilterGraph(nullptr, nullptr);
    }
  }
}

}  // namespace
}  // namespace dshow
