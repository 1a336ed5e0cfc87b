// A small player on the system's DirectShow: a filter graph manager created fresh for each file,
// automatic rendering of the file by its wide path, run, pause and stop, duration and position,
// and the picture in a host window (VideoWindow). Each graph is listed in the running object table
// while it exists. Calls return the DirectShow result; a failed call leaves the player as it was.
#pragma once

#include <windows.h>
// windows.h first: the DirectShow headers build on it.
#include <dshow.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "ComApartment.h"
#include "RunningObjectTable.h"
#include "VideoWindow.h"

namespace player {

// Linear volume, 0 (silent) to 10000 (full), as the hundredths of a decibel of IBasicAudio.
long LinearToDecibelVolume(int linear);

class FilterGraph {
 public:
  FilterGraph() = default;
  ~FilterGraph() { Clear(); }
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // The window that shows the video (its background should be black, for the letter-box bars).
  void SetVideoWindow(HWND host) { video_.SetHost(host); }
  VideoWindow& Video() { return video_; }

  // Builds a new graph for the file. On success it replaces the current one, stopped; on failure
  // the current graph goes on as it was.
  HRESULT RenderFile(const std::wstring& path);
  // Each does nothing, successfully, when there is no graph.
  HRESULT Play();
  HRESULT Pause();
  HRESULT Stop();
  // Stops the graph and lets it go: nothing is left to play until the next RenderFile.
  void Clear();

  bool Active() const { return graph_ != nullptr; }
  std::vector<std::wstring> FilterNames() const;  // the filters of the current graph
  bool HasVideo() const { return graph_ && graph_->hasVideo; }
  // Current state, waiting up to timeoutMs for a transition to end; State_Stopped without a graph.
  OAFilterState State(DWORD timeoutMs = 0) const;
  // In 100-ns units; 0 when the graph gives none. Fail without a graph.
  HRESULT Duration(LONGLONG& duration) const;
  HRESULT Position(LONGLONG& position) const;

  // Linear volume kept across files; applied where the graph has an audio renderer.
  HRESULT SetVolume(int linear);
  int Volume() const { return volume_; }

  HRESULT SetFullScreen(bool on);
  bool FullScreen() const { return video_.FullScreen(); }

 private:
  struct Graph {
    Microsoft::WRL::ComPtr<IGraphBuilder> builder;
    bool hasVideo = false;
    RotRegistration rot;
  };
  template <class Interface>
  Microsoft::WRL::ComPtr<Interface> Query(REFIID iid) const;
  HRESULT ChangeState(HRESULT (STDMETHODCALLTYPE IMediaControl::*change)(), bool moving);
  HRESULT ApplyVolume() const;
  void KeepDisplayOn(bool on);

  ComApartment com_;
  VideoWindow video_;
  std::unique_ptr<Graph> graph_;
  int volume_ = 10000;
  bool keepingDisplayOn_ = false;
};

}  // namespace player
