// KVE files played in filter graphs of the system's filter graph manager, with Brennic, Palinex and
// Pemcor registered into the test prefix as regsvr32 registers them: the graph manager picks the
// demultiplexer and the decoder filter by their registration, and renderers that keep their
// samples while paused (as the system's do) sit at the ends.
#include <windows.h>
#include <dshow.h>
#include <dvdmedia.h>
#include <gtest/gtest.h>

#include "KveGraph.h"
#include "KveGraphChecks.h"
#include "KveGraphFiles.h"
#include "KveGuids.h"
#include "MediaType.h"
#include "MemoryAsyncSource.h"
#include "TimedStateChange.h"
#include "WavWriterGuids.h"
#include "Zbq1Guids.h"

namespace kve_graph_test {
namespace {

using tovex_test::TimedStateChange;

// A state change of a graph whose renderers keep samples only waits for threads that have nothing
// to wait for; far longer than that means a filter waited for a downstream that cannot move.
constexpr DWORD kStateChangeBoundMs = 1500;

TEST(KveGraph, TheGraphManagerBuildsTheDemultiplexerAndTheDecoderIntoAPlaybackGraph) {
  // The header states the file's duration: a new run after Stop still starts again at time 0.
  const KveContent content = MakeContent(20);
  ASSERT_GT(content.durationMs, 0);
  TempFile file(L"playback.kve", KveBytes(content));
  KveGraph graph;
  ASSERT_HRESULT_SUCCEEDED(graph.RenderFile(file.Path()));
  EXPECT_NE(graph.Find(CLSID_KveDemux), nullptr);
  EXPECT_NE(graph.Find(CLSID_Zbq1Decompressor), nullptr) << "the decoder of the highest merit";
  AM_MEDIA_TYPE type = graph.video->ConnectionType();
  EXPECT_EQ(type.subtype, MEDIASUBTYPE_YUY2);
  EXPECT_EQ(type.formattype, FORMAT_VideoInfo2);
  dshow::FreeMediaType(type);

  // To the end, which the graph reports, then stopped and played again from the start.
  ASSERT_HRESULT_SUCCEEDED(RunToEnd(graph));
  long code = 0;
  EXPECT_EQ(graph.events->WaitForCompletion(5'000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  ExpectPicturesDelivered(*graph.video.Get(), content, PictureRange(0, content.pictures.size()));
  ExpectSoundDelivered(*graph.audio.Get(), content);
  ASSERT_HRESULT_SUCCEEDED(graph.control->Stop());
  ASSERT_HRESULT_SUCCEEDED(RunToEnd(graph));
  const std::vector<std::size_t> once = PictureRange(0, content.pictures.size());
  std::vector<std::size_t> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  ExpectPicturesDelivered(*graph.video.Get(), content, twice);
}

// A short file, read in one piece: the reader reaches its end while the ring of pictures is still
// full, and the renderer holds what it was given as soon as the graph pauses.
TEST(KveGraph, PauseAndRunWhileTheEndOfTheFileWaitsForRoomReturnPromptly) {
  const KveContent content = MakeContent(80, false);
  TempFile file(L"tail.kve", KveBytes(content));
  KveGraph graph;
  ASSERT_HRESULT_SUCCEEDED(graph.RenderFile(file.Path()));
  IMediaControl* control = graph.control.Get();
  HRESULT hr = E_FAIL;
  EXPECT_LT(TimedStateChange("Run", [&] { return control->Run(); }, &hr), kStateChangeBoundMs);
  ASSERT_HRESULT_SUCCEEDED(hr);
  ASSERT_TRUE(graph.video->WaitForSamples(5, 10'000));
  EXPECT_LT(TimedStateChange("Pause from running", [&] { return control->Pause(); }, &hr), kStateChangeBoundMs);
  EXPECT_HRESULT_SUCCEEDED(hr);
  EXPECT_LT(TimedStateChange("Run from paused", [&] { return control->Run(); }, &hr), kStateChangeBoundMs);
  EXPECT_HRESULT_SUCCEEDED(hr);
  const size_t shown = graph.video->Samples().size();
  ASSERT_TRUE(graph.video->WaitForSamples(shown + 3, 10'000));
  EXPECT_LT(TimedStateChange("Pause from running", [&] { return control->Pause(); }, &hr), kStateChangeBoundMs);
  EXPECT_HRESULT_SUCCEEDED(hr);
  EXPECT_LT(TimedStateChange("Stop from paused", [&] { return control->Stop(); }, &hr), kStateChangeBoundMs);
  EXPECT_HRESULT_SUCCEEDED(hr);
}

TEST(KveGraph, TheDurationOfTheFileReachesTheGraphThroughTheDecoderAndTheWavWriter) {
  const KveContent content = MakeContent(30);  // 1,200 ms
  TempFile file(L"duration.kve", KveBytes(content));
  KveGraph graph;
  ASSERT_HRESULT_SUCCEEDED(graph.RenderFile(file.Path()));
  ComPtr<IPin> sound;
  ASSERT_HRESULT_SUCCEEDED(graph.Find(CLSID_KveDemux)->FindPin(L"Output1", &sound));
  ASSERT_HRESULT_SUCCEEDED(graph.builder->Disconnect(sound.Get()));
  ASSERT_HRESULT_SUCCEEDED(graph.builder->Disconnect(graph.audio->Pin()));

  // Pictures alone: the graph asks its renderers, and the picture renderer asks the decoder.
  LONGLONG duration = 0;
  ASSERT_EQ(graph.seeking->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 12'000'000);
  DWORD capabilities = 0;
  ASSERT_EQ(graph.seeking->GetCapabilities(&capabilities), S_OK);
  EXPECT_TRUE(capabilities & AM_SEEKING_CanGetDuration);
  LONGLONG stop = 0;
  EXPECT_EQ(graph.seeking->GetStopPosition(&stop), S_OK);
  EXPECT_EQ(stop, 12'000'000);

  // The sound through the WAV writer into a file instead of straight to its renderer.
  ComPtr<IBaseFilter> wavWriter;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WavWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wavWriter)));
  ComPtr<tovex_test::RecordingRenderer> wavSink = new tovex_test::RecordingRenderer;
  ASSERT_HRESULT_SUCCEEDED(graph.builder->AddFilter(wavWriter.Get(), L"WAV writer"));
  ASSERT_HRESULT_SUCCEEDED(graph.builder->AddFilter(wavSink.Get(), L"file"));
  ASSERT_HRESULT_SUCCEEDED(graph.builder->ConnectDirect(sound.Get(), FirstPin(wavWriter.Get(), PINDIR_INPUT), nullptr));
  ASSERT_HRESULT_SUCCEEDED(
      graph.builder->ConnectDirect(FirstPin(wavWriter.Get(), PINDIR_OUTPUT), wavSink->Pin(), nullptr));
  // Sound alone: the only renderer left sits behind the WAV writer.
  ASSERT_HRESULT_SUCCEEDED(graph.builder->RemoveFilter(graph.video.Get()));
  duration = 0;
  ASSERT_EQ(graph.seeking->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 12'000'000);
}

// Sources that read whole disk sectors grant an alignment above 1 for their aligned reads.
TEST(KveGraph, ASourceThatReadsWholeSectorsDeliversEveryPacketOnce) {
  for (int pictures : {3, 40}) {
    SCOPED_TRACE(pictures);
    const KveContent content = MakeContent(pictures);
    ComPtr<tovex_test::MemoryAsyncSource> source =
        new tovex_test::MemoryAsyncSource(KveBytes(content), 512, MEDIASUBTYPE_KveContainer);
    KveGraph graph;
    ASSERT_HRESULT_SUCCEEDED(graph.RenderFrom(source.Get()));
    ASSERT_HRESULT_SUCCEEDED(RunToEnd(graph));
    ExpectPicturesDelivered(*graph.video.Get(), content, PictureRange(0, content.pictures.size()));
    ExpectSoundDelivered(*graph.audio.Get(), content);
    EXPECT_EQ(source->BadAlignments(), 0);
  }
}

}  // namespace
}  // namespace kve_graph_test
