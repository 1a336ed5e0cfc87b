// The demultiplexer fed from a file source in memory, with a recording sink on each output:
// stream types, every payload with its time, end of stream, stop in the middle and damaged files.
#include <windows.h>
#include <mmreg.h>
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "BrennicTestSupport.h"
#include "KveDemuxFilter.h"
#include "KveExampleStreams.h"

namespace brennic_test {
namespace {

// Collects each warning the demultiplexer raises through the hook given to its constructor, as
// text and caption in order. A test clears the list before the part it checks.
std::vector<std::pair<std::string, std::string>> g_warnings;
void RecordWarning(const char* text, const char* caption) { g_warnings.emplace_back(text, caption); }

// A demultiplexer connected to a source over `file` (reading on the given alignment), with a sink
// on each output that has a type.
struct DemuxChain {
  // The alignment goes to the memory source: 1 allows reads at any offset, and 512 makes the
  // source expect whole-sector reads. The source keeps its own copy of the file.
  explicit DemuxChain(std::vector<std::uint8_t> file, LONG alignment = 1)
      : source(new MemoryAsyncSource(std::move(file), alignment)) {
    HRESULT hr = S_OK;
    // The filter is built directly rather than through COM, with the recording hook in place of a
    // message box. Construction reports failure through hr.
    demux = new kve::CKveDemuxFilter(nullptr, &hr, RecordWarning);
    EXPECT_HRESULT_SUCCEEDED(hr);
  }
  // Connects only the input, so a test can read the connection result before any output exists.
  HRESULT ConnectInput() { return ConnectPins(source->Pin(), PinOf(demux.Get(), L"Input")); }
  void ConnectOutputs() {
    ASSERT_HRESULT_SUCCEEDED(ConnectInput());
    ASSERT_HRESULT_SUCCEEDED(ConnectPins(PinOf(demux.Get(), L"Output0"), video->Pin()));
    ASSERT_HRESULT_SUCCEEDED(ConnectPins(PinOf(demux.Get(), L"Output1"), audio->Pin()));
  }
  // Downstream first, as the filter graph manager does.
  void Run() {
    // Filters() lists both renderers before the demultiplexer. Run and Stop therefore reach the
    // receivers before the filter that pushes to them.
    for (IBaseFilter* filter : Filters()) ASSERT_HRESULT_SUCCEEDED(filter->Run(0));
  }
  void Stop() {
    for (IBaseFilter* filter : Filters()) ASSERT_HRESULT_SUCCEEDED(filter->Stop());
  }
  std::vector<IBaseFilter*> Filters() { return {video.Get(), audio.Get(), demux.Get()}; }
  // Stops first so that no worker is still delivering, then breaks each connection from both of
  // its ends.
  ~DemuxChain() {
    Stop();
    for (const wchar_t* id : {L"Input", L"Output0", L"Output1"}) PinOf(demux.Get(), id)->Disconnect();
    source->Pin()->Disconnect();
    video->Pin()->Disconnect();
    audio->Pin()->Disconnect();
  }

  ComPtr<MemoryAsyncSource> source;
  ComPtr<kve::CKveDemuxFilter> demux;
  ComPtr<RecordingRenderer> video = new RecordingRenderer;
  ComPtr<RecordingRenderer> audio = new RecordingRenderer;
};

// Interleaves one video and one audio packet per step. Video starts at 1,000,000 and advances
// 400,000; audio advances 261,224. Picture sizes grow by one byte each step, and sound sizes
// alternate 417 and 418. For example, step 2 gives video at 1,800,000 with 3002 bytes, and audio
// at 1,522,448 with 417 bytes.
std::vector<Packet> ExamplePackets(int pictures, std::size_t pictureSize = 3000) {
  std::vector<Packet> packets;
  for (int i = 0; i < pictures; ++i) {
    packets.push_back({0, 1'000'000 + i * 400'000LL, Payload(pictureSize + i, i), true});
    packets.push_back({1, 1'000'000 + i * 261'224LL, Payload(417 + i % 2, 1000 + i), true});
  }
  return packets;
}

// Picks the packets of one stream in file order and checks them against the sink's samples one to
// one. Each sample must have the same bytes, no stop time, the sync flag, and a start time shifted
// by the file's first time of 1,000,000.
void ExpectDelivered(RecordingRenderer& sink, const std::vector<Packet>& packets, std::uint32_t stream) {
  std::vector<RenderedSample> samples = sink.Samples();
  std::vector<const Packet*> expected;
  for (const Packet& packet : packets)
    if (packet.stream == stream) expected.push_back(&packet);
  ASSERT_EQ(samples.size(), expected.size()) << "stream " << stream;
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].bytes, expected[i]->payload) << "stream " << stream << " sample " << i;
    EXPECT_EQ(samples[i].timeResult, VFW_S_NO_STOP_TIME);
    EXPECT_EQ(samples[i].start, expected[i]->time - 1'000'000) << "times start at the first packet of the file";
    EXPECT_TRUE(samples[i].sync);
  }
}

TEST(KveDemuxFilter, OffersTheHeadersStreamTypesOnItsTwoOutputs) {
  DemuxChain chain(KveFile(ExamplePackets(2)));
  chain.ConnectOutputs();

  AM_MEDIA_TYPE video = chain.video->ConnectionType();
  EXPECT_EQ(video.majortype, MEDIATYPE_Video);
  EXPECT_EQ(video.formattype, FORMAT_VideoInfo);
  ASSERT_EQ(video.cbFormat, sizeof(VIDEOINFOHEADER));
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(video.pbFormat);
  EXPECT_EQ(info->bmiHeader.biCompression, kve::kFourccZbq1);
  EXPECT_EQ(info->bmiHeader.biWidth, 720);
  EXPECT_EQ(info->bmiHeader.biHeight, 576);
  EXPECT_EQ(info->bmiHeader.biBitCount, 12);
  EXPECT_EQ(info->bmiHeader.biSize, 40u);
  EXPECT_EQ(info->bmiHeader.biPlanes, 1);
  EXPECT_EQ(info->bmiHeader.biSizeImage, 720u * 576 * 12 / 8);
  EXPECT_EQ(info->AvgTimePerFrame, 400'000);
  dshow::FreeMediaType(video);

  AM_MEDIA_TYPE audio = chain.audio->ConnectionType();
  EXPECT_EQ(audio.majortype, MEDIATYPE_Audio);
  EXPECT_EQ(audio.formattype, FORMAT_WaveFormatEx);
  ASSERT_EQ(audio.cbFormat, sizeof(MPEGLAYER3WAVEFORMAT));
  auto example = kve::ExampleAudioStream();
  EXPECT_EQ(std::memcmp(audio.pbFormat, &example->format, sizeof example->format), 0);
  dshow::FreeMediaType(audio);

  IPin* output = PinOf(chain.demux.Get(), L"Output0");
  void* position = nullptr;
  // The output pins do not expose IMediaPosition; the seeking test below reaches them through
  // IMediaSeeking.
  EXPECT_EQ(output->QueryInterface(IID_IMediaPosition, &position), E_NOINTERFACE);
}

// One seeking state for the filter: the same answers from either pin, in whatever order asked.
TEST(KveDemuxFilter, SeekingReportsTheHeaderDurationOnly) {
  // One header with no duration and one with 95,000 ms. Seeking state is shared by the two pins,
  // so each answer is read from the pin that did not set it.
  for (std::int64_t durationMs : {0LL, 95'000LL}) {
    DemuxChain chain(KveFile(ExamplePackets(1), durationMs));
    ASSERT_HRESULT_SUCCEEDED(chain.ConnectInput());
    ComPtr<IMediaSeeking> seeking, other;
    ASSERT_HRESULT_SUCCEEDED(PinOf(chain.demux.Get(), L"Output1")->QueryInterface(IID_PPV_ARGS(&seeking)));
    ASSERT_HRESULT_SUCCEEDED(PinOf(chain.demux.Get(), L"Output0")->QueryInterface(IID_PPV_ARGS(&other)));
    LONGLONG duration = -1, stop = -1, current = -1, earliest = -1, latest = -1;
    // 95,000 ms × 10,000 = 950,000,000 units of 100 ns. With a zero duration, the test expects the
    // fixed constant instead.
    const LONGLONG expectedStop = durationMs ? 950'000'000LL : 0x3FFFFFFFFFFFFFFFLL;
    EXPECT_EQ(other->GetStopPosition(&stop), S_OK);
    EXPECT_EQ(stop, expectedStop) << "before any GetDuration";
    EXPECT_EQ(other->GetAvailable(&earliest, &latest), S_OK);
    EXPECT_EQ(latest, durationMs * 10'000);
    EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, durationMs * 10'000);
    EXPECT_EQ(seeking->GetStopPosition(&stop), S_OK);
    EXPECT_EQ(stop, expectedStop);
    double rate = 0;
    // The rate set through Output1 is read back through Output0, which shows that both pins use
    // one state.
    EXPECT_EQ(seeking->SetRate(2.0), S_OK);
    EXPECT_EQ(other->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 2.0);
    ComPtr<IPin> pin;
    EXPECT_EQ(other.As(&pin), S_OK) << "the seeking face answers for its pin";
    EXPECT_EQ(seeking->GetPositions(&current, nullptr), S_OK);
    EXPECT_EQ(current, 0);
    DWORD capabilities = 0;
    EXPECT_EQ(seeking->GetCapabilities(&capabilities), S_OK);
    EXPECT_EQ(capabilities, 0x30u);
    DWORD asked = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
    EXPECT_EQ(seeking->CheckCapabilities(&asked), S_FALSE);
    // Only media time is accepted as a format. A conversion from media time with no target format
    // returns the value unchanged.
    EXPECT_EQ(seeking->SetTimeFormat(&TIME_FORMAT_FRAME), E_INVALIDARG);
    LONGLONG converted = 0;
    EXPECT_EQ(seeking->ConvertTimeFormat(&converted, nullptr, 1234, &TIME_FORMAT_MEDIA_TIME), S_OK);
    EXPECT_EQ(converted, 1234);
    EXPECT_EQ(seeking->GetDuration(nullptr), E_POINTER);
  }
}

// Also from a source that reads whole sectors: a long file, and one shorter than the header
// search's window, behind which the reader goes on off the alignment.
TEST(KveDemuxFilter, DeliversEveryPayloadWithItsTimeAndEndsBothStreams) {
  // Forty pictures of about 70,000 bytes, near 2.8 MB in all, make the reader fetch the file in
  // more than one piece.
  const std::vector<Packet> longFile = ExamplePackets(40, 70'000);  // several reader pieces
  const std::vector<Packet> shortFile = ExamplePackets(3);
  for (auto [packets, alignment] :
       {std::pair{&longFile, 1L}, std::pair{&longFile, 512L}, std::pair{&shortFile, 512L}}) {
    SCOPED_TRACE(testing::Message() << packets->size() << " packets, alignment " << alignment);
    DemuxChain chain(KveFile(*packets), alignment);
    chain.ConnectOutputs();
    chain.Run();
    EXPECT_TRUE(chain.video->WaitForEnd(10000));
    EXPECT_TRUE(chain.audio->WaitForEnd(10000));
    ExpectDelivered(*chain.video.Get(), *packets, 0);
    ExpectDelivered(*chain.audio.Get(), *packets, 1);
    EXPECT_EQ(chain.video->EndOfStreamCount(), 1);
    EXPECT_EQ(chain.audio->EndOfStreamCount(), 1);
    // Zero means every read the demultiplexer made respected the source's alignment, also past the
    // end of the header search.
    EXPECT_EQ(chain.source->BadAlignments(), 0);
  }
}

TEST(KveDemuxFilter, AFileThatStartsWithDataPacketsConnectsAtItsFirstHeader) {
  // The header appears only after this 30,000-byte packet. ExpectDelivered then expects only the
  // packets behind the header, so the leading packet must not be delivered.
  std::vector<std::uint8_t> file = DataPacketBytes(0, 0, Payload(30'000, 9));  // the window's end lies inside it
  const std::vector<Packet> packets = ExamplePackets(3);
  const std::vector<std::uint8_t> rest = KveFile(packets);
  file.insert(file.end(), rest.begin(), rest.end());
  DemuxChain chain(file);
  chain.ConnectOutputs();
  chain.Run();
  EXPECT_TRUE(chain.video->WaitForEnd(10000));
  ExpectDelivered(*chain.video.Get(), packets, 0);
}

TEST(KveDemuxFilter, StopInTheMiddleEndsPromptlyAndTheNextRunStartsAgainAtTheBeginning) {
  const std::vector<Packet> packets = ExamplePackets(200, 20'000);
  DemuxChain chain(KveFile(packets));
  chain.ConnectOutputs();
  chain.video->HoldSamples(true);  // like a paused renderer: the rings fill, the reader waits
  chain.Run();
  ASSERT_TRUE(chain.video->WaitForSamples(1, 5000));
  Sleep(300);  // let the reader run into the full ring
  const DWORD before = GetTickCount();
  chain.Stop();
  // The stop must return within 1.5 s, even though the reader is blocked on a full ring.
  EXPECT_LT(GetTickCount() - before, 1500u) << "the stop waited for the reader or a worker";
  // Fewer than 100 of the 200 pictures have arrived, so the stop fell in the middle of the file.
  EXPECT_LT(chain.video->Samples().size(), 100u);

  chain.video->HoldSamples(false);
  // The index where the second run's samples begin in the sink's record.
  const size_t firstRun = chain.video->AllSamples().size();
  chain.Run();
  EXPECT_TRUE(chain.video->WaitForEnd(20000));
  EXPECT_TRUE(chain.audio->WaitForEnd(20000));
  std::vector<RenderedSample> video = chain.video->Samples();
  ASSERT_GT(video.size(), firstRun);
  EXPECT_EQ(video[firstRun].bytes, packets[0].payload) << "the second run starts with the first picture";
  // The second run delivers all 200 pictures from the start, none skipped and none repeated.
  EXPECT_EQ(video.size() - firstRun, 200u);
}

TEST(KveDemuxFilter, PauseWhileRunningHoldsTheReaderAndRunAndStopReleaseIt) {
  const std::vector<Packet> packets = ExamplePackets(20);
  DemuxChain chain(KveFile(packets));
  chain.ConnectOutputs();
  chain.Run();
  for (IBaseFilter* filter : chain.Filters()) ASSERT_HRESULT_SUCCEEDED(filter->Pause());
  // A second pause on the already paused filter also returns S_OK.
  EXPECT_EQ(chain.demux->Pause(), S_OK);
  chain.Run();
  EXPECT_TRUE(chain.video->WaitForEnd(10000));
  EXPECT_TRUE(chain.audio->WaitForEnd(10000)) << chain.audio->EndOfStreamCount();
  // Exactly 20 sound samples: the pause and the resumed run lost or repeated none.
  EXPECT_EQ(chain.audio->Samples().size(), 20u);
  chain.Stop();
  // A pause from stopped works normally afterwards.
  chain.Run();
  // 40 counts the 20 samples of the earlier run plus the 20 of this one.
  EXPECT_TRUE(chain.audio->WaitForSamples(40, 10000));
}

TEST(KveDemuxFilter, DamagedFileDeliversTheIntactPacketsAndEndsBothStreams) {
  std::vector<Packet> packets = ExamplePackets(6);
  std::vector<std::uint8_t> file = KveFile(packets);
  // A false start code with an absurd length, a run of garbage, a packet of an unknown stream,
  // and a last packet cut short.
  const std::vector<std::uint8_t> falseStart = {0x00, 0x00, 0x01, 0x05, 0x0E, 0x00, 0x80, 0x80, 0x00,
                                                0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x7F, 0xFF};
  file.insert(file.end(), falseStart.begin(), falseStart.end());
  std::vector<std::uint8_t> tail = DataPacketBytes(0, 9'000'000, Payload(500, 77));
  file.insert(file.end(), tail.begin(), tail.end());
  // 70,000 zero bytes follow the packet, so the search for the next packet meets candidates at
  // every position.
  file.insert(file.end(), 70'000, 0x00);  // zeros: start-code candidates everywhere
  // Stream 7 is in neither output; its packet must reach no sink.
  tail = DataPacketBytes(7, 9'100'000, Payload(50, 78));
  file.insert(file.end(), tail.begin(), tail.end());
  tail = DataPacketBytes(1, 9'200'000, Payload(400, 79));
  // The last sound packet lacks its final 100 bytes. Audio must therefore match exactly the six
  // intact sound packets.
  file.insert(file.end(), tail.begin(), tail.end() - 100);

  DemuxChain chain(file);
  chain.ConnectOutputs();
  chain.Run();
  EXPECT_TRUE(chain.video->WaitForEnd(10000));
  EXPECT_TRUE(chain.audio->WaitForEnd(10000));
  std::vector<RenderedSample> video = chain.video->Samples();
  ExpectDelivered(*chain.audio.Get(), packets, 1);
  // At least six, because the check allows the video packet written after the false start code to
  // arrive as well.
  ASSERT_GE(video.size(), 6u);
  // Video packets sit at even indices, because ExamplePackets writes video before audio at each
  // step.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(video[i].bytes, packets[2 * i].payload);
}

TEST(KveDemuxFilter, ConnectionRefusesSourcesWithoutAHeaderAndReportsReadFailures) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  // One data packet followed by 100,000 zero bytes, with no file header anywhere.
  std::vector<std::uint8_t> noHeader = DataPacketBytes(0, 0, Payload(100, 1));
  noHeader.insert(noHeader.end(), 100'000, 0x00);
  std::vector<std::uint8_t> cutHeader = KveFile({});
  // The header alone, cut to its first 20 bytes.
  cutHeader.resize(20);
  for (const Case& c : {Case{"empty", {}}, Case{"garbage", std::vector<std::uint8_t>(50'000, 0xAB)},
                        Case{"data packets only", noHeader}, Case{"cut header", cutHeader}}) {
    DemuxChain chain(c.file);
    // Each of the four files must be refused at connection with the invalid-format code.
    EXPECT_EQ(chain.ConnectInput(), VFW_E_INVALID_FILE_FORMAT) << c.name;
  }

  g_warnings.clear();
  DemuxChain failing(KveFile(ExamplePackets(1)));
  // The source fails every read. Connection must return E_FAIL and raise exactly one warning
  // through the hook.
  failing.source->FailReads(true);
  EXPECT_EQ(failing.ConnectInput(), E_FAIL);
  ASSERT_EQ(g_warnings.size(), 1u);
  EXPECT_EQ(g_warnings[0], std::make_pair(std::string("SyncRead Fail!!"), std::string("Bug")));
}

}  // namespace
}  // namespace brennic_test
