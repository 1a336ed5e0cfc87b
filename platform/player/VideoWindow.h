// The picture of a filter graph inside a host window: the system's video renderer is put into each
// new graph before it is rendered, so automatic rendering connects the video to it; its window then
// becomes a child of the host, letter-boxed on the host's black background. Full screen puts the
// picture over the whole screen, on top of other windows. The colour settings go to renderers that
// offer DirectDraw colour controls. The host holds nothing but the picture.
#pragma once

#include <windows.h>
// windows.h first: the DirectShow headers build on it.
#include <ddraw.h>
#include <dshow.h>
#include <wrl/client.h>

namespace player {

// DirectDraw colour-control units; these values leave the picture as decoded.
struct ColorSettings {
  LONG brightness = 750, contrast = 10000, hue = 0, saturation = 10000, sharpness = 5, gamma = 1;
};

// The largest rectangle of the picture's shape centred in the area (letter-box or pillar-box).
RECT LetterBox(SIZE area, SIZE picture);

class VideoWindow {
 public:
  void SetHost(HWND host) { host_ = host; }
  HWND Host() const { return host_; }
  ColorSettings colors;

  // Adds the renderer to a graph that is about to render a file.
  HRESULT AddRenderer(IGraphBuilder* graph, Microsoft::WRL::ComPtr<IBaseFilter>& renderer) const;
  // After rendering: the renderer leaves the graph when it received no video; the window of the
  // graph's picture, if any, is placed in the host (true).
  bool Attach(IGraphBuilder* graph, IBaseFilter* renderer);
  // Hides the renderer's window and gives it back before the graph goes.
  void Detach(IGraphBuilder* graph);

  HRESULT SetFullScreen(IGraphBuilder* graph, bool on);
  bool FullScreen() const { return fullScreen_; }

 private:
  void Place(IVideoWindow* window, IBasicVideo* video, SIZE area) const;
  void ApplyColors(IBaseFilter* renderer) const;
  HWND host_ = nullptr;
  bool fullScreen_ = false;
  HWND picture_ = nullptr;  // the renderer's window while full screen
};

}  // namespace player
