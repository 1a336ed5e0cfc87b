/*
 * Drives one DirectShow graph at a time. RenderFile builds a complete new Graph (builder, table
 * entry, video renderer) on the side, and swaps it in only once rendering has succeeded, so a
 * failure leaves the old graph running. Play, Pause and Stop all go through ChangeState, which
 * moves the display request and settles the reference clock after each successful change. Every
 * interface lookup goes through Query, which yields null without a graph, so each caller turns "no
 * graph" into a no-op or a failure. Volume is kept linear and converted to decibels whenever it is
 * applied.
 */
#include "FilterGraph.h"

#include <cmath>

#include "QueryInterface.h"

namespace player {

using Microsoft::WRL::ComPtr;

namespace {

// Waits until the graph's reference clock has answered one advise. Wine's system clock starts its
// advise thread on the first advise, and a release before that thread first waits loses the
// wake-up that ends it, so the release hangs (a quick Play then Stop). Once an advise is answered,
// the thread is waiting and a release ends it.
void SettleClock(IGraphBuilder* graph) {
  ComPtr<IMediaFilter> filter;
  ComPtr<IReferenceClock> clock;
  // Returns without waiting when the graph has no sync source: GetSyncSource then gives something
  // other than S_OK, or a null clock.
  if (FAILED(graph->QueryInterface(IID_PPV_ARGS(&filter))) || filter->GetSyncSource(&clock) != S_OK || !clock) return;
  REFERENCE_TIME now = 0;
  const HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD_PTR cookie = 0;
  if (answered && SUCCEEDED(clock->GetTime(&now)) &&
      SUCCEEDED(clock->AdviseTime(now, 0, reinterpret_cast<HEVENT>(answered), &cookie))) {
    // An advise for the current time should fire at once; the 5 s limit bounds the wait if it does
    // not, and Unadvise drops the advise either way.
    WaitForSingleObject(answered, 5000);
    clock->Unadvise(cookie);
  }
  if (answered) CloseHandle(answered);
}

}  // namespace

// Computes 20·log10(linear/10000) in hundredths of a dB. For example, 5000 gives 2000·log10(0.5) ≈
// -602, 100 gives -4000 and 1 gives -8000. Values of 0 or below are silent (-10000), and values of
// 10000 or above are full (0).
long LinearToDecibelVolume(int linear) {
  if (linear <= 0) return -10000;
  if (linear >= 10000) return 0;
  const double hundredthsOfDb = 2000.0 * std::log10(linear / 10000.0);
  return hundredthsOfDb < -10000.0 ? -10000 : std::lround(hundredthsOfDb);
}

template <class Interface>
ComPtr<Interface> FilterGraph::Query(REFIID iid) const {
  return QueryAs<Interface>(graph_ ? graph_->builder.Get() : nullptr, iid);
}

HRESULT FilterGraph::RenderFile(const std::wstring& path) {
  auto graph = std::make_unique<Graph>();
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph->builder));
  if (FAILED(hr)) return hr;
  graph->rot = RotRegistration(graph->builder.Get());
  ComPtr<IBaseFilter> renderer;
  if (FAILED(hr = video_.AddRenderer(graph->builder.Get(), renderer))) return hr;
  // A partly rendered file (a stream without a decoder) still plays what it can.
  if (FAILED(hr = graph->builder->RenderFile(path.c_str(), nullptr))) return hr;

  // Reached only after the new graph rendered. Clear stops the old graph, drops the display
  // request and detaches its window; then the old Graph, with its table entry, is released by the
  // move.
  Clear();
  graph_ = std::move(graph);
  // Attach runs after rendering because it checks whether the renderer got a connection.
  // ApplyVolume follows because volume_ survives from earlier files and the new graph has not been
  // given it yet.
  graph_->hasVideo = video_.Attach(graph_->builder.Get(), renderer.Get());
  ApplyVolume();
  return S_OK;
}

HRESULT FilterGraph::Play() { return ChangeState(&IMediaControl::Run, true); }

HRESULT FilterGraph::Pause() { return ChangeState(&IMediaControl::Pause, false); }

HRESULT FilterGraph::Stop() { return ChangeState(&IMediaControl::Stop, false); }

HRESULT FilterGraph::ChangeState(HRESULT (STDMETHODCALLTYPE IMediaControl::*change)(), bool moving) {
  const auto control = Query<IMediaControl>(IID_IMediaControl);
  // No graph means no IMediaControl, so the call is skipped and success is reported.
  if (!control) return S_OK;
  const HRESULT hr = (control.Get()->*change)();
  if (FAILED(hr)) return hr;
  // Only a successful change moves the display request: Run keeps the display on, while Pause and
  // Stop release it.
  KeepDisplayOn(moving);
  // graph_ is non-null here, because Query returned a control only when a graph exists.
  SettleClock(graph_->builder.Get());
  return hr;
}

void FilterGraph::Clear() {
  if (!graph_) return;
  // Stopped before the window is detached and the last references to the graph go.
  if (const auto control = Query<IMediaControl>(IID_IMediaControl)) control->Stop();
  KeepDisplayOn(false);
  video_.Detach(graph_->builder.Get());
  graph_.reset();
}

std::vector<std::wstring> FilterGraph::FilterNames() const {
  std::vector<std::wstring> names;
  ComPtr<IEnumFilters> filters;
  if (!graph_ || FAILED(graph_->builder->EnumFilters(&filters))) return names;
  // ReleaseAndGetAddressOf drops the previous filter before each Next, so each filter is held for
  // one pass only.
  for (ComPtr<IBaseFilter> filter; filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK;) {
    FILTER_INFO info{};
    if (FAILED(filter->QueryFilterInfo(&info))) continue;
    // QueryFilterInfo hands back a counted reference to the graph in pGraph; releasing it stops
    // each pass from keeping the graph alive.
    if (info.pGraph) info.pGraph->Release();
    names.emplace_back(info.achName);
  }
  return names;
}

OAFilterState FilterGraph::State(DWORD timeoutMs) const {
  OAFilterState state = State_Stopped;
  if (const auto control = Query<IMediaControl>(IID_IMediaControl)) control->GetState(timeoutMs, &state);
  return state;
}

HRESULT FilterGraph::Duration(LONGLONG& duration) const {
  duration = 0;
  const auto seeking = Query<IMediaSeeking>(IID_IMediaSeeking);
  if (!seeking) return E_UNEXPECTED;
  // A failed or negative duration still reports success, with 0 as the length.
  if (FAILED(seeking->GetDuration(&duration)) || duration < 0) duration = 0;
  return S_OK;
}

HRESULT FilterGraph::Position(LONGLONG& position) const {
  position = 0;
  const auto seeking = Query<IMediaSeeking>(IID_IMediaSeeking);
  if (!seeking) return E_UNEXPECTED;
  return seeking->GetCurrentPosition(&position);
}

HRESULT FilterGraph::SetVolume(int linear) {
  // Clamped before storing: -5 becomes 0 and 20000 becomes 10000, so Volume() reports the clamped
  // value even without a graph.
  volume_ = linear < 0 ? 0 : (linear > 10000 ? 10000 : linear);
  return ApplyVolume();
}

HRESULT FilterGraph::ApplyVolume() const {
  const auto audio = Query<IBasicAudio>(IID_IBasicAudio);
  // Without a graph or an audio renderer the value is only kept; RenderFile applies it to the next
  // graph.
  if (!audio) return S_OK;
  return audio->put_Volume(LinearToDecibelVolume(volume_));
}

HRESULT FilterGraph::SetFullScreen(bool on) {
  if (!HasVideo()) return VFW_E_NOT_CONNECTED;
  return video_.SetFullScreen(graph_->builder.Get(), on);
}

void FilterGraph::KeepDisplayOn(bool on) {
  // keepingDisplayOn_ mirrors the last request made, so repeated Play or Stop calls make no
  // further system calls.
  if (on == keepingDisplayOn_) return;
  // While the picture moves, neither the screen saver nor display power-down may start.
  SetThreadExecutionState(on ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
  keepingDisplayOn_ = on;
}

}  // namespace player
