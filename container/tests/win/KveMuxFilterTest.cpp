// The multiplexer between push sources and a recording file-writer sink: the bytes it writes,
// the byte-offset times of its samples, its input and output types, stop and start, and a round
// trip through the demultiplexer.
#include <windows.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "BrennicTestSupport.h"
#include "KveDemuxFilter.h"
#include "KveGuids.h"
#include "KveMuxFilter.h"

namespace brennic_test {
namespace {

// Warning callback handed to both filters. It drops every message, so a warning never shows up in
// a test result.
void IgnoreWarning(const char*, const char*) {}

// Builds source, multiplexer and recording sink into one graph. Video goes to Input0 and audio to
// Input1, each only when its packet list is given, so a test can leave either input unconnected.
// The multiplexer's Output always goes to the sink.
struct MuxChain {
  MuxChain(std::optional<std::vector<Packet>> videoPackets, std::optional<std::vector<Packet>> audioPackets) {
    HRESULT hr = S_OK;
    mux = new kve::CKveMuxFilter(nullptr, &hr, IgnoreWarning);
    EXPECT_HRESULT_SUCCEEDED(hr);
    if (videoPackets) {
      video = NewPacketSource(Zbq1VideoType(), *videoPackets);
      EXPECT_HRESULT_SUCCEEDED(ConnectPins(video->Pin(), PinOf(mux.Get(), L"Input0")));
    }
    if (audioPackets) {
      audio = NewPacketSource(Mp3AudioType(), *audioPackets);
      EXPECT_HRESULT_SUCCEEDED(ConnectPins(audio->Pin(), PinOf(mux.Get(), L"Input1")));
    }
    EXPECT_HRESULT_SUCCEEDED(ConnectPins(PinOf(mux.Get(), L"Output"), sink->Pin()));
  }
  // Connected pins hold each other's filters: the connections go, or the filters never would.
  ~MuxChain() {
    // Every filter is stopped before any pin is disconnected, so that no sample is still moving
    // through a connection as it is taken apart.
    Stop();
    // IPin::Disconnect frees only the pin it is called on. So the multiplexer's pins are
    // disconnected here, and each peer pin below.
    for (const wchar_t* id : {L"Input0", L"Input1", L"Output"}) PinOf(mux.Get(), id)->Disconnect();
    for (PushSourceFilter* source : {video.Get(), audio.Get()})
      if (source) source->Pin()->Disconnect();
    sink->Pin()->Disconnect();
  }
  // The sink comes first and the multiplexer second, with the sources last. Run and Stop follow
  // this order, so every downstream filter is running before anything upstream can deliver to it.
  std::vector<IBaseFilter*> Filters() {
    std::vector<IBaseFilter*> filters = {sink.Get(), mux.Get()};
    if (video) filters.push_back(video.Get());
    if (audio) filters.push_back(audio.Get());
    return filters;
  }
  void Run() {
    // An ASSERT in this void helper leaves only Run, not the test. A failed start then surfaces as
    // a WaitForEnd timeout in the caller.
    for (IBaseFilter* filter : Filters()) ASSERT_HRESULT_SUCCEEDED(filter->Run(0));
  }
  void Stop() {
    // Each Stop must return exactly S_OK. The destructor stops again, so a second Stop on already
    // stopped filters is held to S_OK as well.
    for (IBaseFilter* filter : Filters()) EXPECT_EQ(filter->Stop(), S_OK);
  }

  ComPtr<kve::CKveMuxFilter> mux;
  ComPtr<PushSourceFilter> video, audio;
  // Every chain gets its own sink, while video and audio stay null unless their packets were
  // given.
  ComPtr<RecordingRenderer> sink = new RecordingRenderer;
};

// Joins the parts in the order given. Passing pointers avoids copying each part into the list.
std::vector<std::uint8_t> Cat(std::initializer_list<const std::vector<std::uint8_t>*> parts) {
  std::vector<std::uint8_t> all;
  for (const auto* part : parts) all.insert(all.end(), part->begin(), part->end());
  return all;
}

// What the multiplexer writes once both inputs have queued everything: packets in time order
// (video first on a tie), the header first, and before a video key frame while an audio packet
// waits: the header, that audio packet and the picture.
std::vector<std::uint8_t> ExpectedOutput(const std::vector<Packet>& video, const std::vector<Packet>& audio) {
  // The header lists only the streams that are present. That is why audio takes index 0 when there
  // is no video.
  const std::vector<std::uint8_t> header = FileHeaderBytes(!video.empty(), !audio.empty());
  const std::uint32_t audioIndex = video.empty() ? 0 : 1;
  auto bytes = [&](const Packet& packet, std::uint32_t index) {
    // Negative times are written as 0. AudioPackets starts at -5000, so its first packet carries
    // time 0.
    return DataPacketBytes(index, packet.time < 0 ? 0 : packet.time, packet.payload);
  };
  std::vector<std::uint8_t> out;
  bool headerSent = false;
  size_t v = 0, a = 0;
  while (v < video.size() || a < audio.size()) {
    // Each pass builds one sample, the way the sink receives it. Only the first sample starts with
    // the header, apart from the key-frame case below.
    std::vector<std::uint8_t> sample = headerSent ? std::vector<std::uint8_t>() : header;
    const bool both = v < video.size() && a < audio.size();
    // Clamped times are compared, so audio at -5000 ties with video at 0, and the tie goes to
    // video. Once one queue is empty, the other is taken.
    const bool videoFirst = v < video.size() && (!both || std::max<std::int64_t>(video[v].time, 0) <= std::max<std::int64_t>(audio[a].time, 0));
    // A key frame that goes first while audio waits becomes one sample: a header copy, the waiting
    // audio packet, then the picture. This replaces the line-81 header, so the very first sample
    // has one header, not two.
    if (both && videoFirst && video[v].key) {
      const auto audioBytes = bytes(audio[a++], audioIndex), videoBytes = bytes(video[v++], 0);
      sample = Cat({&header, &audioBytes, &videoBytes});
    } else if (videoFirst) {
      const auto videoBytes = bytes(video[v++], 0);
      sample.insert(sample.end(), videoBytes.begin(), videoBytes.end());
    } else {
      const auto audioBytes = bytes(audio[a++], audioIndex);
      sample.insert(sample.end(), audioBytes.begin(), audioBytes.end());
    }
    headerSent = true;
    out.insert(out.end(), sample.begin(), sample.end());
  }
  return out;
}

// Pictures are 400,000 units apart, and each payload has a different size (2000, 2037, …).
// Pictures 0, 4, 8 and so on are key frames.
std::vector<Packet> VideoPackets(int count) {
  std::vector<Packet> packets;
  for (int i = 0; i < count; ++i) packets.push_back({0, i * 400'000LL, Payload(2000 + 37 * i, i), i % 4 == 0});
  return packets;
}

std::vector<Packet> AudioPackets(int count) {
  std::vector<Packet> packets;
  // Audio starts at -5000 to exercise the clamping to 0. Every audio packet is a key packet, and
  // payload sizes alternate between 417 and 418 bytes.
  for (int i = 0; i < count; ++i) packets.push_back({1, i * 261'224LL - 5000, Payload(417 + i % 2, 500 + i), true});
  return packets;
}

// Every sample is stamped with its byte range in the file; empty samples do not move it.
void ExpectByteOffsetTimes(RecordingRenderer& sink) {
  REFERENCE_TIME position = 0;
  for (const RenderedSample& sample : sink.AllSamples()) {
    // Without a valid time on the sample, the start and stop checks below would mean nothing.
    ASSERT_EQ(sample.timeResult, S_OK);
    // Times are a running byte count: each sample starts where the one before it stopped,
    // beginning at 0.
    EXPECT_EQ(sample.start, position);
    EXPECT_EQ(sample.stop, position + static_cast<REFERENCE_TIME>(sample.bytes.size()));
    position = sample.stop;
  }
}

TEST(KveMuxFilter, InterleavesBothStreamsByTimeWithTheHeaderAtByteZero) {
  const std::vector<Packet> video = VideoPackets(30), audio = AudioPackets(45);
  MuxChain chain(video, audio);
  chain.Run();
  ASSERT_TRUE(chain.sink->WaitForEnd(10000));
  const std::vector<std::uint8_t> file = chain.sink->File();
  EXPECT_EQ(file, ExpectedOutput(video, audio));
  ExpectByteOffsetTimes(*chain.sink.Get());
  const ParsedStream parsed = ParseKve(file);
  EXPECT_EQ(parsed.firstHeaderOffset, 0u);
  // Key frames 0, 4, …, 28 each meet waiting audio, giving 8 header-bearing samples, the first of
  // them at byte 0.
  EXPECT_EQ(parsed.fileHeaders, 1 + 7) << "one copy before each later key frame";
  // Two inputs end, yet the sink must see only one end of stream.
  EXPECT_EQ(chain.sink->EndOfStreamCount(), 1);
}

TEST(KveMuxFilter, OneStreamAloneIsWrittenAsTheHeadersOnlyEntry) {
  const std::vector<Packet> video = VideoPackets(12), audio = AudioPackets(12);
  {
    MuxChain chain(video, std::nullopt);
    chain.Run();
    ASSERT_TRUE(chain.sink->WaitForEnd(10000));
    EXPECT_EQ(chain.sink->File(), ExpectedOutput(video, {}));
    EXPECT_EQ(ParseKve(chain.sink->File()).fileHeaders, 1) << "no header copies without audio";
    // With no audio waiting, no key frame is merged with other data, so each picture is exactly
    // one sample.
    EXPECT_EQ(chain.sink->Samples().size(), video.size());
  }
  {
    MuxChain chain(std::nullopt, audio);
    chain.Run();
    ASSERT_TRUE(chain.sink->WaitForEnd(10000));
    const std::vector<std::uint8_t> file = chain.sink->File();
    EXPECT_EQ(file, ExpectedOutput({}, audio));
    for (const Packet& packet : ParseKve(file).packets) EXPECT_EQ(packet.stream, 0u) << "audio alone is stream 0";
  }
}

TEST(KveMuxFilter, EachRunStartsAgainAtByteZeroWithANewHeader) {
  const std::vector<Packet> video = VideoPackets(8), audio = AudioPackets(10);
  MuxChain chain(video, audio);
  for (int run = 0; run < 2; ++run) {
    chain.Run();
    ASSERT_TRUE(chain.sink->WaitForEnd(10000)) << "run " << run;
    // Stopping between runs is what lets the second Run restart the multiplexer at byte zero.
    chain.Stop();
    // AllSamples keeps the samples of every run so far, so this run's samples have to be found
    // inside it.
    const std::vector<RenderedSample> samples = chain.sink->AllSamples();
    std::vector<std::uint8_t> file;
    bool started = false;
    // The samples of this run only: they start again at time 0.
    for (size_t i = samples.size(); i-- > 0;) {
      if (samples[i].start == 0 && !samples[i].bytes.empty()) {
        for (size_t k = i; k < samples.size(); ++k) file.insert(file.end(), samples[k].bytes.begin(), samples[k].bytes.end());
        started = true;
        break;
      }
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(file, ExpectedOutput(video, audio)) << "run " << run;
  }
}

TEST(KveMuxFilter, InputsTakeKveVideoAndAnyAudioAndTheOutputGivesTheKveStream) {
  HRESULT hr = S_OK;
  ComPtr<kve::CKveMuxFilter> mux = new kve::CKveMuxFilter(nullptr, &hr, IgnoreWarning);
  dshow::CMediaType other = Zbq1VideoType();
  // This is the accepted video type with only the compression code changed. Its refusal shows that
  // the inputs check the FOURCC, not just the major type.
  reinterpret_cast<VIDEOINFOHEADER*>(other.pbFormat)->bmiHeader.biCompression = MAKEFOURCC('H', '2', '6', '4');
  // Plain PCM with no format block is still accepted, so any audio subtype passes the inputs.
  dshow::CMediaType pcm;
  pcm.majortype = MEDIATYPE_Audio;
  pcm.subtype = MEDIASUBTYPE_PCM;
  dshow::CMediaType stream;
  stream.majortype = MEDIATYPE_Stream;
  const dshow::CMediaType zbq1 = Zbq1VideoType(), mp3 = Mp3AudioType();
  for (const wchar_t* id : {L"Input0", L"Input1"}) {
    IPin* input = PinOf(mux.Get(), id);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->QueryAccept(&zbq1), S_OK);
    EXPECT_NE(input->QueryAccept(&other), S_OK);
    EXPECT_EQ(input->QueryAccept(&mp3), S_OK);
    EXPECT_EQ(input->QueryAccept(&pcm), S_OK);
    EXPECT_NE(input->QueryAccept(&stream), S_OK);
  }
  IPin* output = PinOf(mux.Get(), L"Output");
  ComPtr<IEnumMediaTypes> types;
  ASSERT_HRESULT_SUCCEEDED(output->EnumMediaTypes(&types));
  AM_MEDIA_TYPE* type = nullptr;
  ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
  EXPECT_EQ(type->majortype, MEDIATYPE_Stream);
  EXPECT_EQ(type->subtype, MEDIASUBTYPE_KveContainer);
  EXPECT_EQ(type->formattype, FORMAT_None);
  dshow::DeleteMediaType(type);
  // The output offers exactly one media type.
  EXPECT_EQ(types->Next(1, &type, nullptr), S_FALSE);
  EXPECT_EQ(output->QueryAccept(&zbq1), S_FALSE);
  // The multiplexer has two inputs and one output, and no other pins.
  EXPECT_EQ(mux->GetPinCount(), 3);
}

// What the multiplexer writes, the demultiplexer splits back into the same pictures and frames.
TEST(KveMuxFilter, RoundTripThroughTheDemultiplexerGivesBackEveryPayloadAndTime) {
  std::vector<Packet> video = VideoPackets(25), audio = AudioPackets(40);
  audio[0].time = 0;  // the demultiplexer's times start at the file's first packet
  MuxChain mux(video, audio);
  mux.Run();
  ASSERT_TRUE(mux.sink->WaitForEnd(10000));
  mux.Stop();

  // The recorded file bytes become the demultiplexer's input.
  ComPtr<MemoryAsyncSource> source = new MemoryAsyncSource(mux.sink->File(), 1, MEDIASUBTYPE_KveContainer);
  HRESULT hr = S_OK;
  ComPtr<kve::CKveDemuxFilter> demux = new kve::CKveDemuxFilter(nullptr, &hr, IgnoreWarning);
  ComPtr<RecordingRenderer> videoSink = new RecordingRenderer, audioSink = new RecordingRenderer;
  ASSERT_HRESULT_SUCCEEDED(ConnectPins(source->Pin(), PinOf(demux.Get(), L"Input")));
  ASSERT_HRESULT_SUCCEEDED(ConnectPins(PinOf(demux.Get(), L"Output0"), videoSink->Pin()));
  ASSERT_HRESULT_SUCCEEDED(ConnectPins(PinOf(demux.Get(), L"Output1"), audioSink->Pin()));
  // The memory source is left out of Run and Stop. The demultiplexer is the one that reads its
  // bytes.
  for (IBaseFilter* filter : std::vector<IBaseFilter*>{videoSink.Get(), audioSink.Get(), demux.Get()})
    ASSERT_HRESULT_SUCCEEDED(filter->Run(0));
  EXPECT_TRUE(videoSink->WaitForEnd(10000));
  EXPECT_TRUE(audioSink->WaitForEnd(10000));
  for (IBaseFilter* filter : std::vector<IBaseFilter*>{videoSink.Get(), audioSink.Get(), demux.Get()})
    EXPECT_HRESULT_SUCCEEDED(filter->Stop());

  // Header copies repeat audio packets' positions, never the packets themselves.
  for (auto [sink, packets] : {std::pair{videoSink.Get(), &video}, std::pair{audioSink.Get(), &audio}}) {
    const std::vector<RenderedSample> samples = sink->Samples();
    // Each sink receives exactly one sample per packet, so the header copies add no samples.
    ASSERT_EQ(samples.size(), packets->size());
    for (size_t i = 0; i < samples.size(); ++i) {
      EXPECT_EQ(samples[i].bytes, (*packets)[i].payload) << i;
      // Times are compared after clamping to 0, matching how ExpectedOutput wrote them.
      EXPECT_EQ(samples[i].start, std::max<std::int64_t>((*packets)[i].time, 0)) << i;
    }
  }
  for (const wchar_t* id : {L"Input", L"Output0", L"Output1"}) PinOf(demux.Get(), id)->Disconnect();
}

}  // namespace
}  // namespace brennic_test
