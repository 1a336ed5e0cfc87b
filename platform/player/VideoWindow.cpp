#include "VideoWindow.h"

#include "QueryInterface.h"

namespace player {

namespace {

using Microsoft::WRL::ComPtr;

bool InputConnected(IBaseFilter* filter) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(&pins))) return false;
  for (ComPtr<IPin> pin; pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK;) {
    ComPtr<IPin> peer;
    PIN_DIRECTION direction;
    if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_INPUT && SUCCEEDED(pin->ConnectedTo(&peer)))
      return true;
  }
  return false;
}

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The picture's shape: the preferred aspect ratio where the renderer knows one, else its size.
SIZE PictureShape(IBasicVideo* video) {
  LONG x = 0, y = 0;
  const auto video2 = QueryAs<IBasicVideo2>(video, IID_IBasicVideo2);
  if (video2 && SUCCEEDED(video2->GetPreferredAspectRatio(&x, &y)) && x > 0 && y > 0) return {x, y};
  if (SUCCEEDED(video->GetVideoSize(&x, &y)) && x > 0 && y > 0) return {x, y};
  return {4, 3};
}

}  // namespace

RECT LetterBox(SIZE area, SIZE picture) {
  if (area.cx <= 0 || area.cy <= 0 || picture.cx <= 0 || picture.cy <= 0) return {0, 0, area.cx, area.cy};
  // Compare area.cx / area.cy with picture.cx / picture.cy without rounding.
  const long long wide = static_cast<long long>(area.cx) * picture.cy;
  const long long tall = static_cast<long long>(area.cy) * picture.cx;
  LONG width = area.cx, height = area.cy;
  if (wide > tall)
    width = static_cast<LONG>((tall + picture.cy / 2) / picture.cy);
  else
    height = static_cast<LONG>((wide + picture.cx / 2) / picture.cx);
  const LONG left = (area.cx - width) / 2, top = (area.cy - height) / 2;
  return {left, top, left + width, top + height};
}

HRESULT VideoWindow::AddRenderer(IGraphBuilder* graph, ComPtr<IBaseFilter>& renderer) const {
  // The plain video renderer draws through GDI where nothing better exists, so it also works on a
  // machine without 3D support, where the mixing renderers fail.
  HRESULT hr = CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer));
  if (FAILED(hr)) return hr;
  return graph->AddFilter(renderer.Get(), L"Video Renderer");
}

bool VideoWindow::Attach(IGraphBuilder* graph, IBaseFilter* renderer) {
  const bool ours = InputConnected(renderer);
  if (!ours) graph->RemoveFilter(renderer);  // the picture went elsewhere, or there is none
  const auto window = QueryAs<IVideoWindow>(graph, IID_IVideoWindow);
  const auto video = QueryAs<IBasicVideo>(graph, IID_IBasicVideo);
  LONG width = 0, height = 0;
  if (!window || !video || FAILED(video->GetVideoSize(&width, &height))) return false;  // no picture
  if (host_) {
    window->put_Owner(reinterpret_cast<OAHWND>(host_));
    window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    window->put_MessageDrain(reinterpret_cast<OAHWND>(host_));
    window->put_BorderColor(RGB(0, 0, 0));
    Place(window.Get(), video.Get(), ClientSize(host_));
  }
  if (ours) ApplyColors(renderer);
  return true;
}

void VideoWindow::Place(IVideoWindow* window, IBasicVideo* video, SIZE area) const {
  const RECT r = LetterBox(area, PictureShape(video));
  window->SetWindowPosition(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void VideoWindow::Detach(IGraphBuilder* graph) {
  const auto window = QueryAs<IVideoWindow>(graph, IID_IVideoWindow);
  if (!window) return;
  if (fullScreen_) SetFullScreen(graph, false);
  picture_ = nullptr;
  // A renderer window left inside the host would outlive its graph there.
  window->put_Visible(OAFALSE);
  window->put_MessageDrain(0);
  window->put_Owner(0);
}

HRESULT VideoWindow::SetFullScreen(IGraphBuilder* graph, bool on) {
  const auto window = QueryAs<IVideoWindow>(graph, IID_IVideoWindow);
  if (!window) return E_NOINTERFACE;
  // The renderer's window, found while it is still the host's only child, goes on top of all.
  if (on && !fullScreen_ && host_) picture_ = GetWindow(host_, GW_CHILD);
  if (!on && fullScreen_ && picture_) SetWindowPos(picture_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const HRESULT hr = window->put_FullScreenMode(on ? OATRUE : OAFALSE);
  if (FAILED(hr)) return hr;
  if (on && picture_) {
    SetWindowPos(picture_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    window->SetWindowForeground(OATRUE);
  }
  fullScreen_ = on;
  return S_OK;
}

void VideoWindow::ApplyColors(IBaseFilter* renderer) const {
  DDCOLORCONTROL control{};
  control.dwSize = sizeof control;
  control.dwFlags = DDCOLOR_BRIGHTNESS | DDCOLOR_CONTRAST | DDCOLOR_HUE | DDCOLOR_SATURATION | DDCOLOR_SHARPNESS |
                    DDCOLOR_GAMMA | DDCOLOR_COLORENABLE;
  control.lBrightness = colors.brightness;
  control.lContrast = colors.contrast;
  control.lHue = colors.hue;
  control.lSaturation = colors.saturation;
  control.lSharpness = colors.sharpness;
  control.lGamma = colors.gamma;
  control.lColorEnable = 1;
  // Renderers without colour controls (most) keep their picture as it is.
  if (const auto colorControl = QueryAs<IDirectDrawColorControl>(renderer, IID_IDirectDrawColorControl))
    colorControl->SetColorControls(&control);
}

}  // namespace player
