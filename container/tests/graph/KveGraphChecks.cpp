/*
 * Checks and waits used by the graph tests. The Expect functions compare a recording renderer's
 * samples, in order, against content built by KveGraphFiles. RunToEnd starts the graph and waits
 * for both renderers' end of stream. WaitForEvent drains the graph's event queue until a given
 * code comes.
 */
#include "KveGraphChecks.h"

#include <gtest/gtest.h>

namespace kve_graph_test {

void ExpectPicturesDelivered(tovex_test::RecordingRenderer& renderer, const KveContent& content,
                             const std::vector<std::size_t>& pictures) {
  std::vector<tovex_test::RenderedSample> samples = renderer.Samples();
  ASSERT_EQ(samples.size(), pictures.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const size_t picture = pictures[i];
    // Picture 3, for example, must start at 3 × 400,000 = 1,200,000.
    EXPECT_EQ(samples[i].start, static_cast<REFERENCE_TIME>(picture) * kFrameTime) << "sample " << i;
    EXPECT_TRUE(samples[i].bytes == DecodedYuy2(content.pictures[picture]))
        << "sample " << i << ", picture " << picture;
  }
}

std::vector<std::size_t> PictureRange(std::size_t from, std::size_t to) {
  std::vector<std::size_t> pictures;
  // Empty when from is not below to; PictureRange(1, 20) gives the nineteen indexes 1 to 19.
  for (std::size_t i = from; i < to; ++i) pictures.push_back(i);
  return pictures;
}

void ExpectSoundDelivered(tovex_test::RecordingRenderer& renderer, const KveContent& content) {
  std::vector<tovex_test::RenderedSample> samples = renderer.Samples();
  ASSERT_EQ(samples.size(), content.audio.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].bytes, content.audio[i].bytes) << "packet " << i;
    EXPECT_EQ(samples[i].start, content.audio[i].time) << "packet " << i;
  }
}

HRESULT RunToEnd(KveGraph& graph) {
  HRESULT hr = graph.control->Run();
  if (FAILED(hr)) return hr;
  // Each wait may take up to kRunBoundMs; when the video wait fails, sound is not waited for and
  // E_ABORT is returned.
  return graph.video->WaitForEnd(kRunBoundMs) && graph.audio->WaitForEnd(kRunBoundMs) ? S_OK : E_ABORT;
}

GraphEvent WaitForEvent(IMediaEvent* events, long code, DWORD milliseconds) {
  const DWORD until = GetTickCount() + milliseconds;
  for (;;) {
    // The signed difference of unsigned ticks stays right across the tick counter's wrap; once
    // negative, a default event with code 0 is returned.
    const LONG left = static_cast<LONG>(until - GetTickCount());
    if (left < 0) return {};
    // The graph's queue can say E_ABORT at once when its event was set for one that is gone.
    GraphEvent event;
    if (events->GetEvent(&event.code, &event.param1, &event.param2, left) != S_OK) continue;
    // Parameters are freed before returning, so only their values come back; events of other codes
    // are dropped.
    events->FreeEventParams(event.code, event.param1, event.param2);
    if (event.code == code) return event;
  }
}

}  // namespace kve_graph_test
