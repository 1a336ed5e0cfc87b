/*
 * Implements the recording renderer. Its one input pin copies each received sample into a list
 * under its own lock. It then holds the delivering thread in the filter's WaitToPresent until the
 * sample's time comes on the graph clock. Stop, Pause, Run, HoldSamples and a flush all signal one
 * state-changed event, which wakes that wait to read the state again. The test thread reads copies
 * of the list and can block until end of stream or until a number of samples has arrived.
 */
#include "RecordingRenderer.h"

#include <algorithm>

#include "BasePins.h"

namespace tovex_test {

class RecordingRenderer::InputPin : public dshow::CBaseInputPin {
 public:
  InputPin(RecordingRenderer* filter, dshow::CCritSec* lock, HRESULT* hr, Accepts accepts)
      : CBaseInputPin(L"recording renderer pin", filter, lock, hr, L"In"),
        owner_(filter),
        accepts_(std::move(accepts)),
        ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        arrived_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~InputPin() override {
    CloseHandle(ended_);
    CloseHandle(arrived_);
  }

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override { return accepts_(*type) ? S_OK : S_FALSE; }
  HRESULT Active() override {
    // Cleared on each activation, so WaitForEnd reports this run's end of stream and not an
    // earlier one.
    ResetEvent(ended_);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override {
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Only a sample that the base pin's Receive accepted with S_OK is recorded.
    if (hr != S_OK) return hr;
    RenderedSample recorded;
    recorded.timeResult = sample->GetTime(&recorded.start, &recorded.stop);
    recorded.sync = sample->IsSyncPoint() == S_OK;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    recorded.bytes.assign(data, data + sample->GetActualDataLength());
    // A start time counts only when GetTime gives S_OK or VFW_S_NO_STOP_TIME. Other samples are
    // presented at once while running.
    const bool timed = recorded.timeResult == S_OK || recorded.timeResult == VFW_S_NO_STOP_TIME;
    const REFERENCE_TIME start = recorded.start;
    {
      dshow::CAutoLock lock(&recordLock_);
      samples_.push_back(std::move(recorded));
    }
    // The sample is recorded and announced before the wait, so a test sees it even if it is later
    // held or refused.
    SetEvent(arrived_);
    hr = owner_->WaitToPresent(timed ? &start : nullptr);
    // Any outcome other than presentation, such as a stop or flush during the wait, is reported
    // upstream as VFW_E_WRONG_STATE.
    return hr == S_OK ? S_OK : VFW_E_WRONG_STATE;
  }
  HRESULT STDMETHODCALLTYPE EndOfStream() override {
    {
      dshow::CAutoLock lock(&recordLock_);
      ++endOfStreams_;
    }
    SetEvent(ended_);
    // EC_COMPLETE carries the filter itself as its parameter.
    owner_->NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(owner_)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE BeginFlush() override {
    CBaseInputPin::BeginFlush();
    // Wakes a Receive that is waiting in WaitToPresent, so it sees the flush and returns.
    owner_->StateChanged();
    return S_OK;
  }

  bool WaitForEnd(DWORD milliseconds) { return WaitForSingleObject(ended_, milliseconds) == WAIT_OBJECT_0; }
  bool WaitForSamples(size_t count, DWORD milliseconds) {
    const DWORD until = GetTickCount() + milliseconds;
    for (;;) {
      if (NonEmpty().size() >= count) return true;
      const DWORD now = GetTickCount();
      // The signed difference of tick counts stays right across GetTickCount's wrap. For example,
      // until 5 and now 0xFFFFFFF0 differ by 21, so there is still time to wait.
      if (static_cast<LONG>(until - now) <= 0) return false;
      // Woken by each arrival or at the deadline. The count, which takes only samples with bytes,
      // is checked again every time.
      WaitForSingleObject(arrived_, until - now);
    }
  }
  // Returns a copy taken under the lock, so callers can use it while Receive keeps appending.
  std::vector<RenderedSample> All() {
    dshow::CAutoLock lock(&recordLock_);
    return samples_;
  }
  std::vector<RenderedSample> NonEmpty() {
    std::vector<RenderedSample> result;
    for (RenderedSample& sample : All())
      if (!sample.bytes.empty()) result.push_back(std::move(sample));
    return result;
  }
  int EndOfStreams() {
    dshow::CAutoLock lock(&recordLock_);
    return endOfStreams_;
  }

 private:
  RecordingRenderer* owner_;
  Accepts accepts_;
  HANDLE ended_, arrived_;
  dshow::CCritSec recordLock_;
  std::vector<RenderedSample> samples_;
  int endOfStreams_ = 0;
};

RecordingRenderer::RecordingRenderer(Accepts accepts)
    : CBaseFilter(L"recording renderer", nullptr, &lock_, GUID_NULL),
      pin_(std::make_unique<InputPin>(this, &lock_, &pinResult_, std::move(accepts))),
      seeking_(GetOwner(), [this] { return static_cast<dshow::CBasePin*>(pin_.get()); }),
      stateChanged_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      advise_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

RecordingRenderer::~RecordingRenderer() {
  // The pin, along with its own events, is destroyed before the filter's events are closed.
  pin_.reset();
  CloseHandle(stateChanged_);
  CloseHandle(advise_);
}

HRESULT STDMETHODCALLTYPE RecordingRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Seeking is answered by the seeking_ member, which was given the pin at construction.
  if (riid == IID_IMediaSeeking) return dshow::GetInterface(static_cast<IMediaSeeking*>(&seeking_), ppv);
  if (riid == IID_IAMFilterMiscFlags) return dshow::GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

dshow::CBasePin* RecordingRenderer::GetPin(int n) { return n == 0 ? pin_.get() : nullptr; }
IPin* RecordingRenderer::Pin() { return pin_.get(); }

// stateChanged_ resets itself: one signal wakes one waiter, which then reads the state again.
void RecordingRenderer::StateChanged() { SetEvent(stateChanged_); }

HRESULT STDMETHODCALLTYPE RecordingRenderer::Stop() {
  // Each state change signals after the base change, so the woken wait reads the new state.
  HRESULT hr = CBaseFilter::Stop();
  StateChanged();
  return hr;
}

HRESULT STDMETHODCALLTYPE RecordingRenderer::Pause() {
  HRESULT hr = CBaseFilter::Pause();
  StateChanged();
  return hr;
}

HRESULT STDMETHODCALLTYPE RecordingRenderer::Run(REFERENCE_TIME start) {
  HRESULT hr = CBaseFilter::Run(start);
  StateChanged();
  return hr;
}

void RecordingRenderer::HoldSamples(bool hold) {
  // While held, samples are recorded but not presented, even when running. Releasing the hold
  // wakes the wait.
  holdAll_ = hold;
  StateChanged();
}

HRESULT RecordingRenderer::WaitToPresent(const REFERENCE_TIME* start) {
  for (;;) {
    IReferenceClock* clock = nullptr;
    REFERENCE_TIME base = 0;
    FILTER_STATE state;
    {
      // State, clock and stream start are read together under the filter lock. The clock gets a
      // reference so it can still be used after the lock is left.
      dshow::CAutoLock lock(&lock_);
      state = m_State;
      // A clock is taken only while running with a timed sample.
      if (state == State_Running && m_pClock && start) {
        clock = m_pClock;
        clock->AddRef();
        base = m_tStart;
      }
    }
    if (state == State_Stopped || pin_->IsFlushing()) {
      if (clock) clock->Release();
      // S_FALSE tells Receive that the sample was not presented.
      return S_FALSE;
    }
    if (holdAll_ || state == State_Paused) {
      WaitForSingleObject(stateChanged_, INFINITE);
      continue;
    }
    if (!clock) return S_OK;  // running without a clock (or an untimed sample): at once
    DWORD_PTR cookie = 0;
    // The advise fires at the base plus the sample's start. With m_tStart at 1,000,000 and start
    // at 500,000, it fires at clock time 1,500,000.
    HRESULT hr = clock->AdviseTime(base, *start, reinterpret_cast<HEVENT>(advise_), &cookie);
    if (FAILED(hr)) {
      clock->Release();
      return S_OK;  // its time has passed
    }
    const HANDLE waits[] = {advise_, stateChanged_};
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    clock->Unadvise(cookie);
    clock->Release();
    // If a state change woke it instead, the advise has been cancelled and the loop reads the
    // state again.
    if (woken == WAIT_OBJECT_0) return S_OK;
  }
}

bool RecordingRenderer::WaitForEnd(DWORD milliseconds) { return pin_->WaitForEnd(milliseconds); }
bool RecordingRenderer::WaitForSamples(size_t count, DWORD milliseconds) {
  return pin_->WaitForSamples(count, milliseconds);
}
// Samples drops empty samples; AllSamples keeps them.
std::vector<RenderedSample> RecordingRenderer::Samples() { return pin_->NonEmpty(); }
std::vector<RenderedSample> RecordingRenderer::AllSamples() { return pin_->All(); }
int RecordingRenderer::EndOfStreamCount() { return pin_->EndOfStreams(); }

std::vector<std::uint8_t> RecordingRenderer::File() {
  std::vector<std::uint8_t> file;
  for (const RenderedSample& sample : pin_->All()) {
    // Each sample's start is taken as a byte offset in the file. For example, 4 bytes at 0 and 2
    // bytes at 10 give a 12-byte file with bytes 4 to 9 zero. Later samples overwrite earlier ones
    // where they overlap.
    const size_t at = static_cast<size_t>(sample.start);
    if (file.size() < at + sample.bytes.size()) file.resize(at + sample.bytes.size());
    std::copy(sample.bytes.begin(), sample.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return file;
}

AM_MEDIA_TYPE RecordingRenderer::ConnectionType() {
  AM_MEDIA_TYPE type = {};
  // Under IPin's rules, any format block filled in here belongs to the caller, who must free it.
  pin_->ConnectionMediaType(&type);
  return type;
}

}  // namespace tovex_test
