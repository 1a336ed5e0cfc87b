// A KVE file remuxed in a graph of the system's filter graph manager: the registered
// demultiplexer into the registered multiplexer into a file writer, without a clock, as a
// converting host runs it. Every packet of a complete run is written exactly once, also when one
// stream is silent for a long stretch or ends long before the other.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>

#include "KveGraph.h"
#include "KveGraphChecks.h"
#include "KveGraphFiles.h"
#include "KveGuids.h"
#include "KveWrittenStream.h"
#include "MemoryAsyncSource.h"

namespace kve_graph_test {
namespace {

struct Remux {
  explicit Remux(const std::vector<std::uint8_t>& file)
      : source(new tovex_test::MemoryAsyncSource(file, 1, MEDIASUBTYPE_KveContainer)),
        sink(new tovex_test::RecordingRenderer) {
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KveDemux, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&demux)));
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KveMux, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mux)));
  }
  HRESULT Connect() {
    HRESULT hr = S_OK;
    const std::pair<IBaseFilter*, const wchar_t*> filters[] = {
        {source.Get(), L"source"}, {demux.Get(), L"demultiplexer"}, {mux.Get(), L"multiplexer"}, {sink.Get(), L"file"}};
    for (auto [filter, name] : filters)
      if (FAILED(hr = graph.builder->AddFilter(filter, name))) return hr;
    const std::pair<IPin*, IPin*> connections[] = {
        {source->Pin(), Pin(demux.Get(), L"Input")},
        {Pin(demux.Get(), L"Output0"), Pin(mux.Get(), L"Input0")},
        {Pin(demux.Get(), L"Output1"), Pin(mux.Get(), L"Input1")},
        {Pin(mux.Get(), L"Output"), sink->Pin()},
    };
    for (auto [output, input] : connections)
      if (FAILED(hr = graph.builder->ConnectDirect(output, input, nullptr))) return hr;
    return graph.UseNoClock();
  }
  static IPin* Pin(IBaseFilter* filter, const wchar_t* id) {
    ComPtr<IPin> pin;
    return SUCCEEDED(filter->FindPin(id, &pin)) ? pin.Get() : nullptr;  // the filter keeps it
  }

  KveGraph graph;
  ComPtr<tovex_test::MemoryAsyncSource> source;
  ComPtr<IBaseFilter> demux, mux;
  ComPtr<tovex_test::RecordingRenderer> sink;
};

// The packets of one stream in the written file, in the order written.
std::vector<kve_test::WrittenPacket> StreamOf(const kve_test::WrittenStream& written, std::uint32_t stream) {
  std::vector<kve_test::WrittenPacket> packets;
  for (const kve_test::WrittenPacket& packet : written.packets)
    if (packet.stream == stream) packets.push_back(packet);
  return packets;
}

void ExpectPicturesWritten(const kve_test::WrittenStream& written, const KveContent& content, std::size_t count) {
  const std::vector<kve_test::WrittenPacket> video = StreamOf(written, 0);
  ASSERT_EQ(video.size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(video[i].payload, content.pictures[i]) << "picture " << i;
    EXPECT_EQ(video[i].time, static_cast<std::int64_t>(i) * kFrameTime) << "picture " << i;
  }
}

void ExpectSoundWritten(const kve_test::WrittenStream& written, const KveContent& content) {
  const std::vector<kve_test::WrittenPacket> audio = StreamOf(written, 1);
  ASSERT_EQ(audio.size(), content.audio.size());
  for (size_t i = 0; i < audio.size(); ++i) {
    EXPECT_EQ(audio[i].payload, content.audio[i].bytes) << "sound " << i;
    EXPECT_EQ(audio[i].time, content.audio[i].time) << "sound " << i;
  }
}

// Twelve seconds of pictures; with the sound silent for five of them, or ending after 0.84 s.
TEST(KveRemuxGraph, EveryPacketIsWrittenOnceWhenAStreamIsSilentOrShort) {
  constexpr int kPictures = 300;
  const struct {
    const char* name;
    SoundLayout sound;
  } cases[] = {
      {"sound throughout", {}},
      {"sound silent from 2 s to 7 s", {-1, 20'000'000, 50'000'000}},
      {"sound for 0.84 s only", {8'400'000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KveContent content = MakeContent(kPictures, true, c.sound);
    Remux remux(KveBytes(content));
    ASSERT_HRESULT_SUCCEEDED(remux.Connect());
    ASSERT_HRESULT_SUCCEEDED(remux.graph.control->Run());
    ASSERT_TRUE(remux.sink->WaitForEnd(kRunBoundMs)) << "the multiplexer's output did not end";
    const kve_test::WrittenStream written = kve_test::ReadWrittenStream(remux.sink->File());
    EXPECT_EQ(written.firstHeaderOffset, 0u);
    ExpectPicturesWritten(written, content, kPictures);
    ExpectSoundWritten(written, content);
    long code = 0;
    EXPECT_EQ(remux.graph.events->WaitForCompletion(kRunBoundMs, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE) << "an error came first";
  }
}

// A picture larger than the multiplexer's slots cannot be written: the graph hears so, and the
// file still ends, with every packet that came before it.
TEST(KveRemuxGraph, APacketTooLargeToWriteIsReportedAndTheFileStillEnds) {
  KveContent content = MakeContent(30);
  constexpr std::size_t kTooLarge = 630'710;  // a demultiplexer slot takes it, a multiplexer slot does not
  content.pictures[10].assign(kTooLarge, 0xAB);
  Remux remux(KveBytes(content));
  ASSERT_HRESULT_SUCCEEDED(remux.Connect());
  ASSERT_HRESULT_SUCCEEDED(remux.graph.control->Run());
  const GraphEvent abort = WaitForEvent(remux.graph.events.Get(), EC_ERRORABORT, kRunBoundMs);
  EXPECT_EQ(abort.code, EC_ERRORABORT);
  EXPECT_EQ(abort.param1, VFW_E_BUFFER_OVERFLOW);
  ASSERT_TRUE(remux.sink->WaitForEnd(kRunBoundMs)) << "the multiplexer's output did not end";
  const kve_test::WrittenStream written = kve_test::ReadWrittenStream(remux.sink->File());
  ExpectPicturesWritten(written, content, 10);
  ExpectSoundWritten(written, content);
}

}  // namespace
}  // namespace kve_graph_test
