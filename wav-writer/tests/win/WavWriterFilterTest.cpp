// Conformance of the WAV writer filter: created through COM from the registered DLL and driven
// through its pins with a mock upstream pin and a mock file-writer pin.
#include <windows.h>
#include <mmreg.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MockPins.h"
#include "ObjectsReleased.h"
#include "TestEnvironment.h"

namespace pemcor_test {
namespace {

// Set up during static initialization for the Pemcor DLL, so it is in place before the first test
// runs.
const bool g_released = tovex_test::ExpectObjectsReleasedAfterEachTest({PEMCOR_DLL});

using Bytes = std::vector<std::uint8_t>;

// The 46- and 58-byte header sizes expected below rest on these struct sizes.
static_assert(sizeof(WAVEFORMATEX) == 18 && sizeof(MPEGLAYER3WAVEFORMAT) == 30);

std::uint32_t ReadLittleEndian32(const Bytes& bytes, size_t offset) {
  // The top byte is widened before the shift by 24, so it cannot shift into the sign bit of an
  // int.
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

// Checks the RIFF/WAVE header at the start of `file` for the given format block and data size.
void ExpectWaveHeader(const Bytes& file, const Bytes& format, std::uint32_t dataBytes) {
  // The header is the format block plus 28 bytes: 12 for RIFF, size and WAVE, 8 for the fmt tag
  // and size, and 8 for the data tag and size.
  const size_t f = format.size();
  ASSERT_GE(file.size(), f + 28);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  // The RIFF size is the file length less 8. For PCM, 5096 + 18 + 20 = 5134 = 46 + 5096 - 8.
  EXPECT_EQ(ReadLittleEndian32(file, 4), dataBytes + f + 20);
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(ReadLittleEndian32(file, 16), f);
  EXPECT_EQ(Bytes(file.begin() + 20, file.begin() + 20 + f), format);
  EXPECT_EQ(std::string(file.begin() + 20 + f, file.begin() + 24 + f), "data");
  EXPECT_EQ(ReadLittleEndian32(file, 24 + f), dataBytes);
}

Bytes Pattern(size_t length, std::uint8_t seed) {
  Bytes bytes(length);
  // Adding 7 per byte makes neighbouring bytes differ, so a shifted chunk shows as a mismatch; the
  // seed tells chunks apart.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

std::vector<std::string> Tail(const std::vector<std::string>& log, size_t count) {
  // Takes at most count entries, so a short log yields the whole log instead of an iterator before
  // begin.
  return std::vector<std::string>(log.end() - static_cast<long>(std::min(count, log.size())), log.end());
}

class WavWriterFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creates the filter through COM, then finds both pins and the input's IMemInputPin; a failure
    // ends the test before its body runs.
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WavWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter_)));
    ASSERT_HRESULT_SUCCEEDED(filter_->FindPin(L"In", &input_));
    ASSERT_HRESULT_SUCCEEDED(filter_->FindPin(L"Out", &output_));
    ASSERT_HRESULT_SUCCEEDED(input_.As(&memInput_));
  }

  void TearDown() override {
    // When creation failed there is nothing to undo. Otherwise the filter is stopped before its
    // pins are disconnected, so no streaming runs while they come apart.
    if (!filter_) return;
    filter_->Stop();
    output_->Disconnect();
    input_->Disconnect();
  }

  // Connects the input as an upstream filter would: the type, then the allocator it agreed on.
  void ConnectInput(const AM_MEDIA_TYPE& type, long bufferSize = 4096, long buffers = 4) {
    ASSERT_HRESULT_SUCCEEDED(input_->ReceiveConnection(&source_, &type));
    // The upstream asks the input for an allocator, sizes it, and hands it back through
    // NotifyAllocator; the filter learns the buffer size only at that last step.
    ASSERT_HRESULT_SUCCEEDED(memInput_->GetAllocator(&upstreamAllocator_));
    SetUpstreamBuffers(bufferSize, buffers);
    ASSERT_HRESULT_SUCCEEDED(memInput_->NotifyAllocator(upstreamAllocator_.Get(), FALSE));
  }

  void SetUpstreamBuffers(long bufferSize, long buffers) {
    // Field order is cBuffers, cbBuffer, cbAlign, cbPrefix: alignment 1 and no prefix.
    ALLOCATOR_PROPERTIES wanted = {buffers, bufferSize, 1, 0}, actual = {};
    ASSERT_HRESULT_SUCCEEDED(upstreamAllocator_->SetProperties(&wanted, &actual));
  }

  void ConnectOutput() { ASSERT_HRESULT_SUCCEEDED(output_->Connect(&sink_, nullptr)); }

  void Run() {
    ASSERT_HRESULT_SUCCEEDED(filter_->Run(0));
    // Committed after Run, because GetBuffer on an allocator that has not been committed fails.
    ASSERT_HRESULT_SUCCEEDED(upstreamAllocator_->Commit());  // the upstream output pin's part
  }

  // One upstream sample holding `bytes`, stamped with audio times as a source would.
  HRESULT Deliver(const Bytes& bytes, REFERENCE_TIME start = 0) {
    ComPtr<IMediaSample> sample;
    HRESULT hr = upstreamAllocator_->GetBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // The copy is skipped when the bytes would overrun the buffer, but the length is still set so
    // the filter sees the requested size.
    if (static_cast<long>(bytes.size()) <= sample->GetSize()) std::memcpy(data, bytes.data(), bytes.size());
    sample->SetActualDataLength(static_cast<long>(bytes.size()));
    // These times are whatever a source might stamp; the tests expect the filter to restamp
    // samples with byte offsets, so start does not move where the data lands.
    REFERENCE_TIME stop = start + 10000;
    sample->SetTime(&start, &stop);
    return memInput_->Receive(sample.Get());
  }

  // The mocks outlive the filter, which holds references to them while connected.
  MockSourcePin source_;
  MockFileWriterPin sink_;
  // Declared after the mocks, so it is destroyed before them and drops its references while the
  // mocks still exist.
  ComPtr<IBaseFilter> filter_;
  ComPtr<IPin> input_, output_;
  ComPtr<IMemInputPin> memInput_;
  ComPtr<IMemAllocator> upstreamAllocator_;
};

TEST_F(WavWriterFilterTest, HasAnInputAndAnOutputPin) {
  ComPtr<IEnumPins> pins;
  ASSERT_HRESULT_SUCCEEDED(filter_->EnumPins(&pins));
  IPin* found[3] = {};
  ULONG fetched = 0;
  // Asking for three pins when only two exist returns S_FALSE with fetched 2, which shows there is
  // no third pin.
  EXPECT_EQ(pins->Next(3, found, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  const wchar_t* names[] = {L"In", L"Out"};
  const PIN_DIRECTION directions[] = {PINDIR_INPUT, PINDIR_OUTPUT};
  for (int i = 0; i < 2; ++i) {
    PIN_INFO info = {};
    ASSERT_HRESULT_SUCCEEDED(found[i]->QueryPinInfo(&info));
    EXPECT_STREQ(info.achName, names[i]);
    EXPECT_EQ(info.dir, directions[i]);
    EXPECT_EQ(info.pFilter, filter_.Get());
    // QueryPinInfo adds a reference to pFilter, which must be released along with the enumerated
    // pin.
    info.pFilter->Release();
    found[i]->Release();
  }
  CLSID clsid = {};
  ASSERT_HRESULT_SUCCEEDED(filter_->GetClassID(&clsid));
  EXPECT_EQ(clsid, CLSID_WavWriter);
}

TEST_F(WavWriterFilterTest, InputAcceptsAnyWaveFormatExAndRefusesOtherFormats) {
  dshow::CMediaType videoMajor = PcmType();
  videoMajor.majortype = MEDIATYPE_Video;  // the major type is not examined
  EXPECT_EQ(input_->QueryAccept(&videoMajor), S_OK);

  struct Refused {
    const char* what;
    GUID formatType;
    bool dropFormatBlock;
  };
  const Refused refused[] = {
      {"video format", FORMAT_VideoInfo, false},
      {"no format type", GUID_NULL, false},
      {"FORMAT_None", FORMAT_None, false},
      {"format block announced but missing", FORMAT_WaveFormatEx, true},
  };
  for (const Refused& c : refused) {
    dshow::CMediaType type = PcmType();
    type.formattype = c.formatType;
    BYTE* block = type.pbFormat;
    // The block pointer is saved and put back after the case, so CMediaType frees the block it
    // owns.
    if (c.dropFormatBlock) type.pbFormat = nullptr;
    EXPECT_EQ(input_->QueryAccept(&type), S_FALSE) << c.what;
    EXPECT_EQ(input_->ReceiveConnection(&source_, &type), VFW_E_TYPE_NOT_ACCEPTED) << c.what;
    type.pbFormat = block;
  }
  ComPtr<IPin> connected;
  // None of the refused types left the input connected.
  EXPECT_EQ(input_->ConnectedTo(&connected), VFW_E_NOT_CONNECTED);
}

TEST_F(WavWriterFilterTest, OutputOffersOnlyTheWaveByteStream) {
  // Nothing can go out before the input knows its format.
  EXPECT_HRESULT_FAILED(output_->Connect(&sink_, nullptr));
  ConnectInput(PcmType());

  ComPtr<IEnumMediaTypes> types;
  ASSERT_HRESULT_SUCCEEDED(output_->EnumMediaTypes(&types));
  AM_MEDIA_TYPE* offered[2] = {};
  ULONG fetched = 0;
  // Asking for two and getting S_FALSE with one shows that the wave stream is the only type
  // offered.
  EXPECT_EQ(types->Next(2, offered, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(offered[0]->majortype, MEDIATYPE_Stream);
  EXPECT_EQ(offered[0]->subtype, MEDIASUBTYPE_WAVE);
  EXPECT_EQ(offered[0]->cbFormat, 0u);
  dshow::DeleteMediaType(offered[0]);

  dshow::CMediaType stream;
  stream.majortype = MEDIATYPE_Stream;
  stream.subtype = MEDIASUBTYPE_WAVE;
  EXPECT_EQ(output_->QueryAccept(&stream), S_OK);
  stream.subtype = MEDIASUBTYPE_Avi;
  EXPECT_EQ(output_->QueryAccept(&stream), S_FALSE);
  dshow::CMediaType pcm = PcmType();
  // A proposed PCM type is turned down before the sink's ReceiveConnection is ever called.
  EXPECT_EQ(output_->Connect(&sink_, &pcm), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(std::count(sink_.log.begin(), sink_.log.end(), "ReceiveConnection"), 0);
}

TEST_F(WavWriterFilterTest, OutputAllocatorMatchesUpstreamBuffersWithOneBuffer) {
  ConnectInput(PcmType(), 6000);
  ConnectOutput();
  // The order in which the filter drives the sink: enumerate, connect, ask requirements, ask for
  // an allocator, then notify the one chosen.
  EXPECT_EQ(sink_.log, (std::vector<std::string>{"EnumMediaTypes", "ReceiveConnection", "GetAllocatorRequirements",
                                                 "GetAllocator", "NotifyAllocator"}));
  EXPECT_EQ(sink_.connectionType.majortype, MEDIATYPE_Stream);
  EXPECT_EQ(sink_.connectionType.subtype, MEDIASUBTYPE_WAVE);
  ASSERT_NE(sink_.allocator, nullptr);
  ALLOCATOR_PROPERTIES properties = {};
  ASSERT_HRESULT_SUCCEEDED(sink_.allocator->GetProperties(&properties));
  // The output copies the upstream buffer size of 6000 but asks for a single buffer.
  EXPECT_EQ(properties.cBuffers, 1);
  EXPECT_EQ(properties.cbBuffer, 6000);
  EXPECT_EQ(properties.cbAlign, 1);
}

TEST_F(WavWriterFilterTest, UsesTheDownstreamAllocatorWhenOffered) {
  ComPtr<IMemAllocator> downstream;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&downstream)));
  // The mock does not own ownAllocator; the downstream ComPtr keeps it alive for the whole test.
  sink_.ownAllocator = downstream.Get();
  ConnectInput(PcmType(), 2048);
  ConnectOutput();
  EXPECT_EQ(sink_.allocator, downstream.Get());
  ALLOCATOR_PROPERTIES properties = {};
  ASSERT_HRESULT_SUCCEEDED(downstream->GetProperties(&properties));
  // The filter sizes the sink's allocator to the upstream buffer of 2048.
  EXPECT_EQ(properties.cbBuffer, 2048);
}

TEST_F(WavWriterFilterTest, PcmStreamIsPlacedBehindTheHeaderWhichIsWrittenAtStop) {
  const dshow::CMediaType pcm = PcmType();
  ConnectInput(pcm);
  ConnectOutput();
  Run();
  const Bytes chunks[] = {Pattern(4000, 1), Pattern(1000, 2), Pattern(96, 3)};
  // Every chunk carries start 5000, and the expected times below ignore it.
  for (const Bytes& chunk : chunks) ASSERT_EQ(Deliver(chunk, 5000), S_OK);

  ASSERT_EQ(sink_.samples.size(), 3u);
  // Each start is 46 plus the bytes before the sample, and each stop is that start plus the
  // sample's length: 46 + 4000 = 4046, + 1000 = 5046, + 96 = 5142.
  const REFERENCE_TIME expected[][2] = {{46, 4046}, {4046, 5046}, {5046, 5142}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sink_.samples[i].timeResult, S_OK);
    EXPECT_EQ(sink_.samples[i].start, expected[i][0]) << i;
    EXPECT_EQ(sink_.samples[i].stop, expected[i][1]) << i;
  }
  EXPECT_EQ(std::count(sink_.log.begin(), sink_.log.end(), "Write(46)"), 0) << "no header before the stop";

  ASSERT_EQ(filter_->Stop(), S_OK);
  // At Stop the filter asks for IStream, seeks to 0 (origin 0 is STREAM_SEEK_SET), and writes the
  // 46-byte header once.
  EXPECT_EQ(Tail(sink_.log, 3), (std::vector<std::string>{"QueryInterface(IStream)", "Seek(0,0)", "Write(46)"}));
  ASSERT_EQ(sink_.file.size(), 46u + 5096u);
  ExpectWaveHeader(sink_.file, FormatBytes(pcm), 5096);
  Bytes data;
  for (const Bytes& chunk : chunks) data.insert(data.end(), chunk.begin(), chunk.end());
  EXPECT_EQ(Bytes(sink_.file.begin() + 46, sink_.file.end()), data);
}

TEST_F(WavWriterFilterTest, EachRunCountsFromTheHeaderAgain) {
  const dshow::CMediaType pcm = PcmType();
  ConnectInput(pcm);
  ConnectOutput();
  Run();
  ASSERT_EQ(Deliver(Pattern(3000, 1)), S_OK);
  ASSERT_EQ(filter_->Stop(), S_OK);

  // Cleared, so the header check sees only what the second run writes.
  sink_.file.clear();
  Run();
  ASSERT_EQ(Deliver(Pattern(500, 9)), S_OK);
  ASSERT_EQ(filter_->Stop(), S_OK);
  // The second run starts again at 46 rather than at 46 + 3000, and ends at 46 + 500 = 546.
  EXPECT_EQ(sink_.samples.back().start, 46);
  EXPECT_EQ(sink_.samples.back().stop, 546);
  ExpectWaveHeader(sink_.file, FormatBytes(pcm), 500);
}

TEST_F(WavWriterFilterTest, FormatWithExtraBytesMakesA58ByteHeader) {
  const dshow::CMediaType mp3 = Mp3Type();
  ConnectInput(mp3);
  ConnectOutput();
  Run();
  const Bytes frame = Pattern(417, 5);
  ASSERT_EQ(Deliver(frame), S_OK);
  ASSERT_EQ(filter_->Stop(), S_OK);
  // The MPEG layer-3 header is 30 + 28 = 58 bytes, so the first frame starts there.
  EXPECT_EQ(sink_.samples[0].start, 58);
  EXPECT_EQ(sink_.samples[0].stop, 58 + 417);
  EXPECT_EQ(Tail(sink_.log, 1), std::vector<std::string>{"Write(58)"});
  ExpectWaveHeader(sink_.file, FormatBytes(mp3), 417);
  EXPECT_EQ(Bytes(sink_.file.begin() + 58, sink_.file.end()), frame);
}

TEST_F(WavWriterFilterTest, SampleRefusedDownstreamIsNotCounted) {
  ConnectInput(PcmType());
  ConnectOutput();
  Run();
  ASSERT_EQ(Deliver(Pattern(100, 1)), S_OK);
  // S_FALSE and E_FAIL from the sink go back to the upstream unchanged, and the 200 and 300 bytes
  // they carried are not counted.
  sink_.receiveResult = S_FALSE;
  EXPECT_EQ(Deliver(Pattern(200, 2)), S_FALSE);
  sink_.receiveResult = E_FAIL;
  EXPECT_EQ(Deliver(Pattern(300, 3)), E_FAIL);
  sink_.receiveResult = S_OK;
  ASSERT_EQ(Deliver(Pattern(50, 4)), S_OK);
  ASSERT_EQ(filter_->Stop(), S_OK);

  // 46 + 100 = 146, and the data size is 100 + 50 = 150.
  EXPECT_EQ(sink_.samples.back().start, 146) << "placed right behind the first sample";
  ExpectWaveHeader(sink_.file, FormatBytes(PcmType()), 150);
}

TEST_F(WavWriterFilterTest, WithoutDownstreamStreamStopReportsTheMissingHeader) {
  sink_.offerStream = false;
  ConnectInput(PcmType());
  ConnectOutput();
  Run();
  ASSERT_EQ(Deliver(Pattern(100, 1)), S_OK);
  // Stop returns the failure to get IStream, after it has still changed the state.
  EXPECT_EQ(filter_->Stop(), E_NOINTERFACE);
  EXPECT_EQ(Tail(sink_.log, 1), std::vector<std::string>{"QueryInterface(IStream) refused"});
  // The filter is stopped all the same and can run again.
  FILTER_STATE state = State_Running;
  ASSERT_HRESULT_SUCCEEDED(filter_->GetState(0, &state));
  EXPECT_EQ(state, State_Stopped);
  Run();
  EXPECT_EQ(Deliver(Pattern(10, 1)), S_OK);
}

TEST_F(WavWriterFilterTest, InputSampleLargerThanTheOutputBufferIsRefused) {
  ConnectInput(PcmType(), 4096);
  ConnectOutput();
  SetUpstreamBuffers(8192, 2);  // upstream changes its buffers after the output was sized
  Run();
  // 8192 bytes do not fit the 4096-byte output buffer sized when the output connected, so the
  // sample is refused before it reaches the sink.
  EXPECT_EQ(Deliver(Pattern(8192, 1)), VFW_E_BUFFER_OVERFLOW);
  EXPECT_TRUE(sink_.samples.empty());
  ASSERT_EQ(Deliver(Pattern(4096, 2)), S_OK);
  EXPECT_EQ(sink_.samples[0].start, 46);
}

TEST_F(WavWriterFilterTest, StopsTheSampleThatWouldPassFourGigabytes) {
  const long kMiB = 1 << 20;
  // Sample bytes are not kept, so the mock's file does not grow toward 4 GB and stays at the
  // header written at Stop.
  sink_.keepSampleBytes = false;
  ConnectInput(PcmType(), kMiB, 2);
  ConnectOutput();
  Run();
  const Bytes block(kMiB, 0x5A);
  HRESULT hr = S_OK;
  long delivered = 0;
  while ((hr = Deliver(block)) == S_OK && delivered < 5000) ++delivered;
  // 46 + 4095 MiB fits in 32 bits; one more MiB would not.
  EXPECT_EQ(hr, E_FAIL);
  // 46 + 4095 × 1048576 = 4293918766 fits in 0xFFFFFFFF; one more MiB gives 4294967342, which does
  // not. The loop cap of 5000 only keeps the loop bounded if nothing is ever refused.
  ASSERT_EQ(delivered, 4095);
  EXPECT_EQ(sink_.samples.back().stop, 46 + 4095LL * kMiB);
  ASSERT_EQ(filter_->Stop(), S_OK);
  // The header written at Stop still carries the 4095 MiB that were accepted.
  ExpectWaveHeader(sink_.file, FormatBytes(PcmType()), 4095u * kMiB);
}

TEST_F(WavWriterFilterTest, PassesEndOfStreamAndFlushDownstream) {
  ConnectInput(PcmType());
  ConnectOutput();
  Run();
  ASSERT_HRESULT_SUCCEEDED(input_->NewSegment(0, 1000, 1.0));
  ASSERT_HRESULT_SUCCEEDED(input_->BeginFlush());
  // Samples delivered between BeginFlush and EndFlush are dropped.
  EXPECT_EQ(Deliver(Pattern(10, 1)), S_FALSE) << "samples are dropped while flushing";
  ASSERT_HRESULT_SUCCEEDED(input_->EndFlush());
  ASSERT_HRESULT_SUCCEEDED(input_->EndOfStream());
  // Each of these calls is passed on to the sink in the order it arrived.
  EXPECT_EQ(Tail(sink_.log, 4), (std::vector<std::string>{"NewSegment", "BeginFlush", "EndFlush", "EndOfStream"}));
}

}  // namespace
}  // namespace pemcor_test
