/*
 * Builds and tears down the test graph. The constructor creates the filter graph manager and takes
 * its control, event and seeking interfaces from it. RenderFile or RenderFrom adds a source, and
 * ConnectRenderers hangs the two recording renderers behind it, leaving the graph manager to
 * insert the demultiplexer and the decoder. Find and FirstPin hand back unreferenced pointers that
 * stay usable while the graph holds the filter. The destructor stops the graph and removes every
 * filter, so that each object can be released.
 */
#include "KveGraph.h"

#include "ComServerEnvironment.h"
#include "KveGuids.h"
#include "ObjectsReleased.h"

namespace kve_graph_test {
namespace {

// The libraries as regsvr32 registers them, and none of their objects left behind by a test.
const bool g_registered = tovex_test::RegisterServersBeforeTests({BRENNIC_DLL, PALINEX_DLL, PEMCOR_DLL});
// Both run during static initialization, before any test, because their values are computed at
// load.
const bool g_released = tovex_test::ExpectObjectsReleasedAfterEachTest({BRENNIC_DLL, PALINEX_DLL, PEMCOR_DLL});

// The picture renderer accepts YUY2 video only, so whatever the graph manager inserts in front of
// it must end in YUY2; the sound renderer below takes any audio subtype.
bool IsPictureType(const AM_MEDIA_TYPE& type) {
  return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_YUY2;
}
bool IsSoundType(const AM_MEDIA_TYPE& type) { return type.majortype == MEDIATYPE_Audio; }

}  // namespace

KveGraph::KveGraph()
    : video(new tovex_test::RecordingRenderer(IsPictureType)), audio(new tovex_test::RecordingRenderer(IsSoundType)) {
  // On failure builder stays null, and RenderFile and RenderFrom then return E_FAIL.
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&builder)))) return;
  builder.As(&control);
  // IMediaEvent has no uuid of its own in the headers: asked by its identifier.
  builder->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
  builder.As(&seeking);
}

KveGraph::~KveGraph() {
  if (!builder) return;
  control->Stop();
  // Filters out of the graph first: the graph and its filters hold each other.
  std::vector<ComPtr<IBaseFilter>> filters;
  ComPtr<IEnumFilters> list;
  if (SUCCEEDED(builder->EnumFilters(&list))) {
    ComPtr<IBaseFilter> filter;
    while (list->Next(1, &filter, nullptr) == S_OK) filters.push_back(std::move(filter));
  }
  for (auto& filter : filters) builder->RemoveFilter(filter.Get());
}

HRESULT KveGraph::RenderFile(const std::wstring& path) {
  if (!builder) return E_FAIL;
  ComPtr<IBaseFilter> source;
  // The graph manager picks the source filter for the file by itself.
  HRESULT hr = builder->AddSourceFilter(path.c_str(), L"source", &source);
  if (FAILED(hr)) return hr;
  return ConnectRenderers(source.Get());
}

HRESULT KveGraph::RenderFrom(IBaseFilter* source) {
  if (!builder) return E_FAIL;
  HRESULT hr = builder->AddFilter(source, L"source");
  if (FAILED(hr)) return hr;
  return ConnectRenderers(source);
}

HRESULT KveGraph::ConnectRenderers(IBaseFilter* source) {
  HRESULT hr = builder->AddFilter(video.Get(), L"picture renderer");
  if (SUCCEEDED(hr)) hr = builder->AddFilter(audio.Get(), L"sound renderer");
  if (FAILED(hr)) return hr;
  // The source's first output pin; the picture side is connected first, from that pin.
  IPin* output = FirstPin(source, PINDIR_OUTPUT);
  if (!output) return E_FAIL;
  // Intelligent connection: the graph manager inserts the filters the registration offers.
  if (FAILED(hr = builder->Connect(output, video->Pin()))) return hr;
  // The demultiplexer only exists once the connection above has inserted it, so it is looked up
  // after that step, by class.
  IBaseFilter* demux = Find(CLSID_KveDemux);
  if (!demux) return E_FAIL;
  IPin* sound = nullptr;
  if (FAILED(hr = demux->FindPin(L"Output1", &sound))) return hr;
  hr = builder->Connect(sound, audio->Pin());
  // FindPin returned a referenced pin, released here whether or not the connection succeeded.
  sound->Release();
  return hr;
}

IBaseFilter* KveGraph::Find(const CLSID& clsid) {
  ComPtr<IEnumFilters> list;
  if (FAILED(builder->EnumFilters(&list))) return nullptr;
  ComPtr<IBaseFilter> filter;
  while (list->Next(1, &filter, nullptr) == S_OK) {
    CLSID id = {};
    // The filter's reference from Next is dropped when filter goes out of scope, leaving the
    // graph's own.
    if (SUCCEEDED(filter->GetClassID(&id)) && id == clsid) return filter.Get();  // the graph keeps it
    filter.Reset();
  }
  return nullptr;
}

HRESULT KveGraph::UseNoClock() {
  ComPtr<IMediaFilter> filter;
  HRESULT hr = builder.As(&filter);
  return FAILED(hr) ? hr : filter->SetSyncSource(nullptr);
}

IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(&pins))) return nullptr;
  ComPtr<IPin> pin;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION pinDirection;
    if (SUCCEEDED(pin->QueryDirection(&pinDirection)) && pinDirection == direction)
      return pin.Get();  // the filter keeps it
    pin.Reset();
  }
  return nullptr;
}

}  // namespace kve_graph_test
