// Damaged KVE files played in graphs of the system's filter graph manager with the libraries
// registered: whatever is damaged, every good packet reaches the renderers and each stream ends,
// with end of stream or with an error the graph hears; never in silence.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>

#include "ContentPictures.h"
#include "KveFieldCoding.h"
#include "KveGraph.h"
#include "KveGraphChecks.h"
#include "KveGraphFiles.h"
#include "KveGuids.h"
#include "MemoryAsyncSource.h"
#include "writer/Zbq1PictureWriter.h"

namespace kve_graph_test {
namespace {

// Plays the file to its end without a clock: the graph completes, the renderers got these pictures
// and every sound packet of the content.
void ExpectPlayed(const std::vector<std::uint8_t>& bytes, const KveContent& content,
                  const std::vector<std::size_t>& pictures) {
  TempFile file(L"damaged.kve", bytes);
  KveGraph graph;
  ASSERT_HRESULT_SUCCEEDED(graph.RenderFile(file.Path()));
  ASSERT_HRESULT_SUCCEEDED(graph.UseNoClock());
  ASSERT_HRESULT_SUCCEEDED(RunToEnd(graph));
  long code = 0;
  EXPECT_EQ(graph.events->WaitForCompletion(kRunBoundMs, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  ExpectPicturesDelivered(*graph.video.Get(), content, pictures);
  ExpectSoundDelivered(*graph.audio.Get(), content);
}

// The decoder cannot open on such a first picture: it is skipped, and the next one opens it.
TEST(KveDamagedFileGraph, AFirstPictureThatCannotBeDecodedIsSkippedAndTheRestIsShown) {
  zbq1::testing::HeaderFields badMarker;
  badMarker.mbColumns = kMbColumns;
  badMarker.mbRows = kMbRows;
  badMarker.marker = 0;
  const struct {
    const char* name;
    std::vector<std::uint8_t> first;
  } cases[] = {
      {"a damaged header", zbq1::testing::WriteHeaderOnlyPicture(badMarker).bytes},
      {"a picture larger than the decoder takes", zbq1_test::ContentPicture(kMbColumns, 38, 99)},
      {"one byte", {0x5A}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KveContent content = MakeContent(20);
    content.pictures[0] = c.first;
    ExpectPlayed(KveBytes(content), content, PictureRange(1, 20));
  }
}

// Real payloads hold 00 00 01; one that is not a packet must not hold up the packets behind it,
// however far away they are.
TEST(KveDamagedFileGraph, AFalseStartCodeBeforeMegabytesOfZerosHidesNothing) {
  const KveContent content = MakeContent(20);
  std::vector<PacketOffset> offsets;
  std::vector<std::uint8_t> bytes = KveBytes(content, &offsets);
  std::vector<std::uint8_t> damage = {0x00, 0x00, 0x01};
  damage.resize(6 * 1024 * 1024 + 3, 0x00);
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offsets[offsets.size() / 2].offset), damage.begin(),
               damage.end());
  ExpectPlayed(bytes, content, PictureRange(0, 20));
}

// A picture's length changed by damage forty packets before the end would reach past the end of
// the file: that packet is lost, none of those behind it.
TEST(KveDamagedFileGraph, ALengthThatRunsPastTheEndOfTheFileHidesNoPacketBehindIt) {
  const KveContent content = MakeContent(60);
  std::vector<PacketOffset> offsets;
  std::vector<std::uint8_t> bytes = KveBytes(content, &offsets);
  std::size_t damaged = offsets.size() - 41;
  while (offsets[damaged].stream != 0) --damaged;
  kve::WriteGroupedField(1'000'000, 30, bytes.data() + offsets[damaged].offset + 15);
  std::vector<std::size_t> shown = PictureRange(0, 60);
  shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(offsets[damaged].index));
  ExpectPlayed(bytes, content, shown);
}

// A source whose reads fail while the graph plays: both streams end, after whatever came before
// the failure, and the graph hears of the error.
TEST(KveDamagedFileGraph, AReadFailureWhileStreamingEndsBothStreamsAndTellsTheGraph) {
  const KveContent content = MakeContent(400);
  const std::vector<std::uint8_t> bytes = KveBytes(content);
  ASSERT_GT(bytes.size(), 200'000u) << "several pieces of the reader";
  for (LONGLONG failFrom : {0LL, 150'000LL}) {
    SCOPED_TRACE(failFrom);
    ComPtr<tovex_test::MemoryAsyncSource> source =
        new tovex_test::MemoryAsyncSource(bytes, 1, MEDIASUBTYPE_KveContainer);
    KveGraph graph;
    ASSERT_HRESULT_SUCCEEDED(graph.RenderFrom(source.Get()));
    ASSERT_HRESULT_SUCCEEDED(graph.UseNoClock());
    source->FailReadsFrom(failFrom);
    ASSERT_HRESULT_SUCCEEDED(RunToEnd(graph)) << "a stream did not end";
    const GraphEvent abort = WaitForEvent(graph.events.Get(), EC_ERRORABORT, kRunBoundMs);
    EXPECT_EQ(abort.code, EC_ERRORABORT);
    EXPECT_EQ(abort.param1, E_FAIL) << "the source's failure";

    // What came is the start of each stream.
    const size_t pictures = graph.video->Samples().size(), sounds = graph.audio->Samples().size();
    EXPECT_LT(pictures, content.pictures.size());
    if (failFrom == 0) {
      EXPECT_EQ(pictures + sounds, 0u);
    }
    ExpectPicturesDelivered(*graph.video.Get(), content, PictureRange(0, pictures));
    KveContent heard = content;
    heard.audio.resize(sounds);
    ExpectSoundDelivered(*graph.audio.Get(), heard);
  }
}

}  // namespace
}  // namespace kve_graph_test
