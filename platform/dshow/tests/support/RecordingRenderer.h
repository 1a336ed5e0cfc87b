// Shared test filter: a renderer with one input pin that records every sample and behaves as the
// system's renderers do towards the filters upstream of it:
// - while paused it keeps the sample it was given until the graph runs, stops or flushes;
// - while running with a clock it keeps each sample until the sample's start time comes;
// - at end of stream it tells the graph EC_COMPLETE;
// - it answers IMediaSeeking on the filter by asking upstream, and calls itself a renderer.
// HoldSamples(true) makes it keep every sample until it stops, whatever its state (a stalled sink).
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "BaseFilter.h"
#include "SeekingPassThru.h"

namespace tovex_test {

struct RenderedSample {
  std::vector<std::uint8_t> bytes;
  REFERENCE_TIME start = 0, stop = 0;
  HRESULT timeResult = E_FAIL;  // GetTime's answer
  bool sync = false;
};

class RecordingRenderer : public dshow::CBaseFilter, public IAMFilterMiscFlags {
 public:
  using Accepts = std::function<bool(const AM_MEDIA_TYPE&)>;
  explicit RecordingRenderer(Accepts accepts = [](const AM_MEDIA_TYPE&) { return true; });
  ~RecordingRenderer() override;

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;

  int GetPinCount() override { return 1; }
  dshow::CBasePin* GetPin(int n) override;
  IPin* Pin();

  void HoldSamples(bool hold);
  bool WaitForEnd(DWORD milliseconds);
  bool WaitForSamples(size_t count, DWORD milliseconds);
  std::vector<RenderedSample> Samples();     // non-empty samples
  std::vector<RenderedSample> AllSamples();  // with the empty ones
  std::vector<std::uint8_t> File();          // samples placed at their start times, as a file writer does
  int EndOfStreamCount();
  AM_MEDIA_TYPE ConnectionType();            // caller frees with dshow::FreeMediaType

  class InputPin;

 private:
  friend class InputPin;
  // Streaming thread: returns when the sample may be let go (S_OK), or when the renderer stops
  // or flushes (S_FALSE).
  HRESULT WaitToPresent(const REFERENCE_TIME* start);
  void StateChanged();

  dshow::CCritSec lock_;
  HRESULT pinResult_ = S_OK;
  std::unique_ptr<InputPin> pin_;
  dshow::CSeekingPassThru seeking_;
  HANDLE stateChanged_;  // auto reset: any Run, Pause, Stop, flush or hold change
  HANDLE advise_;        // auto reset: the clock's call at a sample's time
  volatile bool holdAll_ = false;
};

}  // namespace tovex_test
