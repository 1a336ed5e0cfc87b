// What the graph tests check at the renderers: the pictures (decoded) and the sound packets of a
// file, each at its time, and the events the graph heard.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstddef>
#include <vector>

#include "KveGraph.h"
#include "KveGraphFiles.h"
#include "RecordingRenderer.h"

namespace kve_graph_test {

// Longer than any run of these small files; a graph still running then has stalled for good.
inline constexpr DWORD kRunBoundMs = 20'000;

// The renderer got exactly these pictures of the content, decoded, at their times, in this order.
void ExpectPicturesDelivered(tovex_test::RecordingRenderer& renderer, const KveContent& content,
                             const std::vector<std::size_t>& pictures);
// Picture indexes [from, to).
std::vector<std::size_t> PictureRange(std::size_t from, std::size_t to);
// Every sound packet of the content at its time.
void ExpectSoundDelivered(tovex_test::RecordingRenderer& renderer, const KveContent& content);

// Runs the graph until both renderers have had the end of their stream.
HRESULT RunToEnd(KveGraph& graph);

struct GraphEvent {
  long code = 0;
  LONG_PTR param1 = 0, param2 = 0;
};
// Waits for an event with this code (passing the others); what came with it, or a code of 0 when
// none came in time.
GraphEvent WaitForEvent(IMediaEvent* events, long code, DWORD milliseconds);

}  // namespace kve_graph_test
