// A filter graph of the system's filter graph manager that plays a KVE file as a host would: a file
// source, the filters the graph manager picks from their registration, and one recording renderer
// for the pictures and one for the sound.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "RecordingRenderer.h"

namespace kve_graph_test {

using Microsoft::WRL::ComPtr;

class KveGraph {
 public:
  KveGraph();
  ~KveGraph();
  KveGraph(const KveGraph&) = delete;
  KveGraph& operator=(const KveGraph&) = delete;

  // The system's file source on a file, then the renderers connected the way a host connects them:
  // pictures through whatever the graph manager inserts, sound straight from the demultiplexer.
  HRESULT RenderFile(const std::wstring& path);
  // The same with a source filter of the test's own.
  HRESULT RenderFrom(IBaseFilter* source);

  // The first filter of the graph with that class, or null (not referenced).
  IBaseFilter* Find(const CLSID& clsid);
  // No reference clock: the renderers take every sample at once, as a converting host runs a graph.
  HRESULT UseNoClock();

  ComPtr<IGraphBuilder> builder;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEvent> events;
  ComPtr<IMediaSeeking> seeking;
  ComPtr<tovex_test::RecordingRenderer> video, audio;

 private:
  HRESULT ConnectRenderers(IBaseFilter* source);
};

// The first pin of a filter in a direction (not referenced), or null.
IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION direction);

}  // namespace kve_graph_test
