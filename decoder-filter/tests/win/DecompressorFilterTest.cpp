// Conformance of both decoder filters: created through COM from the registered DLL and driven
// through their pins with a mock upstream pin and a recording sink.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ContentPictures.h"
#include "FilterRig.h"
#include "ObjectsReleased.h"
#include "Zbq1Guids.h"
#include "core/Zbq1Decoder.h"
#include "kernels/converters.h"

namespace palinex_test {
namespace {

// Evaluated during static initialization, so the release check for the DLL is registered before
// any test runs; each test must leave no objects of the DLL alive.
const bool g_released = tovex_test::ExpectObjectsReleasedAfterEachTest({PALINEX_DLL});

constexpr DWORD kYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');

// One filter class under test; the suite runs every test once per entry of kFilters.
struct FilterKind {
  const char* name;
  const CLSID* clsid;
  const GUID* proposedFormat;  // the format block of the YUY2 type it proposes
};

// Lets gtest print the kind by its name in failure messages instead of as raw bytes.
void PrintTo(const FilterKind& kind, std::ostream* out) { *out << kind.name; }

// The two classes differ in the format block of the YUY2 type they propose: VIDEOINFOHEADER2 for
// the first and VIDEOINFOHEADER for the RGB one.
const FilterKind kFilters[] = {
    {"Decompressor", &CLSID_Zbq1Decompressor, &FORMAT_VideoInfo2},
    {"DecompressorRgb", &CLSID_Zbq1DecompressorRgb, &FORMAT_VideoInfo},
};

// The picture as the core decodes it, written by a converter called directly.
Bytes DirectlyConverted(const Bytes& picture, bool (*convert)(const uint8_t*, int, int, int, uint8_t*, size_t, ptrdiff_t, bool),
                        ptrdiff_t stride, bool topDown) {
  // Opens a fresh decoder on the picture itself, so width and height come from its header. It then
  // decodes one frame and converts it with the core's luma border. Any failing step returns an
  // empty buffer, which callers assert against.
  zbq1::Zbq1Decoder decoder;
  char text[256] = "";
  int width = 0, height = 0;
  if (!zbq1::Zbq1OpenDecoder(decoder, width, height, picture.data(), picture.size(), text, sizeof text)) return {};
  zbq1::Zbq1DecodedFrame frame;
  if (!zbq1::Zbq1DecodeFrame(decoder, picture.data(), picture.size(), frame, text, sizeof text)) return {};
  // The rows are packed to exactly `stride` bytes: for the 32 x 16 YUY2 case that is 64 x 16 =
  // 1024 bytes.
  Bytes out(static_cast<size_t>(stride * height));
  if (!convert(frame.data, width, height, zbq1::kZbq1LumaBorder, out.data(), out.size(), stride, topDown)) return {};
  return out;
}

HRESULT QueryAcceptOf(IPin* pin, const AM_MEDIA_TYPE& type) { return pin->QueryAccept(&type); }

class DecompressorTest : public ::testing::TestWithParam<FilterKind> {
 protected:
  // A filter that could not be created, or that lacks either pin, fails every test here before any
  // pin is used.
  void SetUp() override { ASSERT_TRUE(rig_.Created()); }

  // Input of 32 x 16 connected, output connected with `type`, running.
  void StartStreaming(const AM_MEDIA_TYPE& type) {
    // The input is connected first, because the filter proposes nothing for its output until the
    // input has a type.
    ASSERT_HRESULT_SUCCEEDED(rig_.ConnectInput(Zbq1InputType(32, 16)));
    ASSERT_HRESULT_SUCCEEDED(rig_.ConnectOutput(type));
    ASSERT_HRESULT_SUCCEEDED(rig_.Run());
  }

  // Start times of the samples the sink received, in arrival order, so a skipped or dropped
  // picture shows as a missing time.
  std::vector<REFERENCE_TIME> DeliveredTimes() const {
    std::vector<REFERENCE_TIME> times;
    for (const ReceivedSample& sample : rig_.sink.samples) times.push_back(sample.start);
    return times;
  }

  // A new rig per test, made from the parameter's class ID; the per-format test below also builds
  // its own rigs.
  FilterRig rig_{*GetParam().clsid};
};

INSTANTIATE_TEST_SUITE_P(Both, DecompressorTest, ::testing::ValuesIn(kFilters),
                         [](const auto& test) { return std::string(test.param.name); });

// The rig finds these pins by name through FindPin, so the names must stay XForm In and XForm Out.
TEST_P(DecompressorTest, HasTheTransformPinsAndItsClassId) {
  PIN_INFO info = {};
  ASSERT_HRESULT_SUCCEEDED(rig_.input->QueryPinInfo(&info));
  EXPECT_STREQ(info.achName, L"XForm In");
  EXPECT_EQ(info.dir, PINDIR_INPUT);
  // QueryPinInfo adds a reference to the owning filter; releasing it here lets the release check
  // pass.
  info.pFilter->Release();
  ASSERT_HRESULT_SUCCEEDED(rig_.output->QueryPinInfo(&info));
  EXPECT_STREQ(info.achName, L"XForm Out");
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  info.pFilter->Release();
  CLSID clsid = {};
  ASSERT_HRESULT_SUCCEEDED(rig_.filter->GetClassID(&clsid));
  EXPECT_EQ(clsid, *GetParam().clsid);
}

TEST_P(DecompressorTest, InputTakesOnlyZbq1InAVideoInfoHeader) {
  dshow::CMediaType anySubtype = Zbq1InputType(32, 16);
  anySubtype.subtype = GUID_NULL;  // the compression code decides, not the subtype
  EXPECT_HRESULT_SUCCEEDED(rig_.input->ReceiveConnection(&rig_.source, &anySubtype));
  // The connection is dropped again so that the refusal cases below meet an unconnected pin.
  ASSERT_HRESULT_SUCCEEDED(rig_.input->Disconnect());

  struct Refused {
    const char* what;
    dshow::CMediaType type;
  };
  std::vector<Refused> refused;
  // Each case differs from an accepted ZBQ1 type in one respect: the format block type, the
  // compression code, the major type, a format one byte short, or no format block at all.
  refused.push_back({"VIDEOINFOHEADER2", VideoType(FORMAT_VideoInfo2, MAKEFOURCC('Z', 'B', 'Q', '1'), 24, 32, 16)});
  refused.push_back({"other compression", VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16)});
  refused.push_back({"audio", Zbq1InputType(32, 16)});
  refused.back().type.majortype = MEDIATYPE_Audio;
  refused.push_back({"short format block", Zbq1InputType(32, 16)});
  refused.back().type.cbFormat = sizeof(VIDEOINFOHEADER) - 1;
  refused.push_back({"no format block", Zbq1InputType(32, 16)});
  refused.back().type.SetFormat(nullptr, 0);
  for (Refused& item : refused) {
    // Sets the ZBQ1 subtype on every case so that the subtype cannot be the cause of a refusal.
    item.type.subtype = FourccSubtype(MAKEFOURCC('Z', 'B', 'Q', '1'));
    // The pin answers a refused query with S_FALSE but a refused connection with
    // VFW_E_TYPE_NOT_ACCEPTED.
    EXPECT_EQ(rig_.input->QueryAccept(&item.type), S_FALSE) << item.what;
    EXPECT_EQ(rig_.input->ReceiveConnection(&rig_.source, &item.type), VFW_E_TYPE_NOT_ACCEPTED) << item.what;
  }
}

TEST_P(DecompressorTest, ProposesOneYuy2TypeBuiltFromTheInput) {
  ComPtr<IEnumMediaTypes> types;
  AM_MEDIA_TYPE* proposed = nullptr;
  ASSERT_HRESULT_SUCCEEDED(rig_.output->EnumMediaTypes(&types));
  // Before the input has a type the enumerator yields nothing; the test only requires that Next
  // does not return S_OK.
  EXPECT_NE(types->Next(1, &proposed, nullptr), S_OK) << "nothing before the input is connected";

  ASSERT_HRESULT_SUCCEEDED(rig_.ConnectInput(Zbq1InputType(176, 144)));
  // A new enumerator is taken after connecting, since the old one was made before any type
  // existed.
  types.Reset();
  ASSERT_HRESULT_SUCCEEDED(rig_.output->EnumMediaTypes(&types));
  ASSERT_EQ(types->Next(1, &proposed, nullptr), S_OK);
  AM_MEDIA_TYPE* more = nullptr;
  // S_FALSE from a second Next confirms that there is exactly one proposal.
  EXPECT_EQ(types->Next(1, &more, nullptr), S_FALSE);

  EXPECT_EQ(proposed->majortype, MEDIATYPE_Video);
  EXPECT_EQ(proposed->subtype, MEDIASUBTYPE_YUY2);
  ASSERT_EQ(proposed->formattype, *GetParam().proposedFormat);
  const BITMAPINFOHEADER& header = BitmapHeader(*proposed);
  EXPECT_EQ(header.biCompression, kYuy2);
  EXPECT_EQ(header.biBitCount, 16);
  EXPECT_EQ(header.biWidth, 176);
  EXPECT_EQ(header.biHeight, 144);
  if (proposed->formattype == FORMAT_VideoInfo2) {
    const auto* format = reinterpret_cast<const VIDEOINFOHEADER2*>(proposed->pbFormat);
    // 400000 is 40 ms in 100 ns units, the same duration the rig stamps on each input sample.
    EXPECT_EQ(format->AvgTimePerFrame, 400000);
    EXPECT_EQ(format->dwBitRate, 1500000u);
    EXPECT_EQ(format->rcSource.right, 176);
    // The picture aspect ratio is the picture size itself, 176:144.
    EXPECT_EQ(format->dwPictAspectRatioX, 176u);
    EXPECT_EQ(format->dwPictAspectRatioY, 144u);
  } else {
    const auto* format = reinterpret_cast<const VIDEOINFOHEADER*>(proposed->pbFormat);
    EXPECT_EQ(format->AvgTimePerFrame, 400000);
    EXPECT_EQ(format->dwBitRate, 1500000u);
    EXPECT_EQ(format->rcTarget.bottom, 144);
  }
  // The enumerator allocated both the type and its format block; DeleteMediaType frees both.
  dshow::DeleteMediaType(proposed);
}

TEST_P(DecompressorTest, OutputTakesTheFormatsItCanWrite) {
  ASSERT_HRESULT_SUCCEEDED(rig_.ConnectInput(Zbq1InputType(32, 16)));
  struct Case {
    const char* what;
    dshow::CMediaType type;
    HRESULT accepted;
  };
  const GUID& vih = FORMAT_VideoInfo;
  const GUID& vih2 = FORMAT_VideoInfo2;
  // In VIDEOINFOHEADER the output size need not match the 32 x 16 input, as the 640 x -480 case
  // shows. RGB in VIDEOINFOHEADER2 is refused here only because no picture has been decoded yet.
  Case cases[] = {
      {"YUY2", VideoType(vih, kYuy2, 16, 640, 480), S_OK},
      {"RGB32 of any size", VideoType(vih, BI_RGB, 32, 640, -480), S_OK},
      {"RGB24", VideoType(vih, BI_RGB, 24, 32, 16), S_OK},
      {"RGB555", VideoType(vih, BI_RGB, 16, 32, 16), S_OK},
      {"RGB565", VideoType(vih, BI_BITFIELDS, 16, 32, 16), S_OK},
      {"RGB8 has no converter", VideoType(vih, BI_RGB, 8, 32, 16), S_FALSE},
      {"BITFIELDS 32 has no converter", VideoType(vih, BI_BITFIELDS, 32, 32, 16), S_FALSE},
      {"UYVY", VideoType(vih, MAKEFOURCC('U', 'Y', 'V', 'Y'), 16, 32, 16), S_FALSE},
      {"YUY2 in VIDEOINFOHEADER2", VideoType(vih2, kYuy2, 16, 32, 16), S_OK},
      {"RGB in VIDEOINFOHEADER2 before the first picture", VideoType(vih2, BI_RGB, 32, 32, 16), S_FALSE},
      {"another format block", VideoType(FORMAT_MPEGVideo, kYuy2, 16, 32, 16), S_FALSE},
  };
  for (Case& item : cases) EXPECT_EQ(QueryAcceptOf(rig_.output.Get(), item.type), item.accepted) << item.what;
}

// With no sink requirements the allocator gets two buffers of the fixed size. A sink asking for
// three gets three, and a format whose picture is larger than the fixed size raises the buffer
// size to that picture's size.
TEST_P(DecompressorTest, AsksForTwoBuffersOfTheFixedSizeUnlessTheSinkWantsMore) {
  ASSERT_HRESULT_SUCCEEDED(rig_.ConnectInput(Zbq1InputType(32, 16)));
  ASSERT_HRESULT_SUCCEEDED(rig_.ConnectOutput(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16)));
  ALLOCATOR_PROPERTIES properties = {};
  ASSERT_TRUE(rig_.sink.allocator);
  ASSERT_HRESULT_SUCCEEDED(rig_.sink.allocator->GetProperties(&properties));
  EXPECT_EQ(properties.cBuffers, 2);
  EXPECT_EQ(properties.cbBuffer, 2027520);
  ASSERT_HRESULT_SUCCEEDED(rig_.output->Disconnect());

  // Makes the sink's GetAllocatorRequirements report three buffers.
  rig_.sink.requiredBuffers = 3;
  // The largest picture in 32-bit RGB needs more than the fixed size.
  ASSERT_HRESULT_SUCCEEDED(rig_.ConnectOutput(VideoType(FORMAT_VideoInfo, BI_RGB, 32, 1024, 592)));
  ASSERT_HRESULT_SUCCEEDED(rig_.sink.allocator->GetProperties(&properties));
  EXPECT_EQ(properties.cBuffers, 3);
  // 1024 x 4 x 592 = 2424832 bytes, which is more than the fixed 2027520, so the buffer takes the
  // picture's size.
  EXPECT_EQ(properties.cbBuffer, 1024 * 4 * 592);
}

// Once the first picture has fixed the size at 32 x 16, RGB in VIDEOINFOHEADER2 is accepted only
// with that width and a positive height.
TEST_P(DecompressorTest, RgbInVideoInfoHeader2NeedsThePictureSizeOnceKnown) {
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  ASSERT_EQ(rig_.Deliver(AllSkipPicture(2, 1)), S_OK);
  EXPECT_EQ(QueryAcceptOf(rig_.output.Get(), VideoType(FORMAT_VideoInfo2, BI_RGB, 32, 32, 16)), S_OK);
  EXPECT_EQ(QueryAcceptOf(rig_.output.Get(), VideoType(FORMAT_VideoInfo2, BI_RGB, 32, 32, -16)), S_FALSE);
  EXPECT_EQ(QueryAcceptOf(rig_.output.Get(), VideoType(FORMAT_VideoInfo2, BI_RGB, 32, 64, 16)), S_FALSE);
}

// Each output format holds what the core decoded, written by the matching converter in the row
// order of the format. The picture has content, so rows written in the wrong order would show.
TEST_P(DecompressorTest, EachOutputFormatHoldsTheConvertedPictureInItsRowOrder) {
  using Convert = bool (*)(const uint8_t*, int, int, int, uint8_t*, size_t, ptrdiff_t, bool);
  // Per case: the format to connect, the converter that should have produced the output, its bytes
  // per pixel for the stride, and the row order expected for that format.
  struct Case {
    const char* what;
    const GUID* formatType;
    DWORD compression;
    WORD bitCount;
    LONG height;
    Convert convert;
    int bytesPerPixel;
    bool topDown;
  };
  const Case cases[] = {
      {"YUY2", &FORMAT_VideoInfo, kYuy2, 16, 16, zbq1::ConvertYuv420ToYuy2, 2, true},
      {"YUY2 negative height", &FORMAT_VideoInfo, kYuy2, 16, -16, zbq1::ConvertYuv420ToYuy2, 2, true},
      {"YUY2 in VIDEOINFOHEADER2", &FORMAT_VideoInfo2, kYuy2, 16, 16, zbq1::ConvertYuv420ToYuy2, 2, true},
      {"RGB32 top-down", &FORMAT_VideoInfo, BI_RGB, 32, -16, zbq1::ConvertYuv420ToRgb32, 4, true},
      {"RGB24 bottom-up", &FORMAT_VideoInfo, BI_RGB, 24, 16, zbq1::ConvertYuv420ToRgb24, 3, false},
      {"RGB555", &FORMAT_VideoInfo, BI_RGB, 16, 16, zbq1::ConvertYuv420ToRgb555, 2, false},
      {"RGB565", &FORMAT_VideoInfo, BI_BITFIELDS, 16, 16, zbq1::ConvertYuv420ToRgb565, 2, false},
  };
  // 2 x 1 macroblocks, the 32 x 16 picture the input type announces; seed 7 fixes its content.
  const Bytes picture = zbq1_test::ContentPicture(2, 1, 7);
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    // A fresh rig per case, so each output format is connected on a filter that has not streamed
    // before.
    FilterRig rig(*GetParam().clsid);
    ASSERT_HRESULT_SUCCEEDED(rig.ConnectInput(Zbq1InputType(32, 16)));
    ASSERT_HRESULT_SUCCEEDED(rig.ConnectOutput(VideoType(*item.formatType, item.compression, item.bitCount, 32, item.height)));
    ASSERT_HRESULT_SUCCEEDED(rig.Run());
    ASSERT_EQ(rig.Deliver(picture, 800000), S_OK);
    ASSERT_EQ(rig.sink.samples.size(), 1u);
    const ReceivedSample& sample = rig.sink.samples[0];
    // The expected stride is 32 pixels times the bytes per pixel, for example 96 for RGB24 and 64
    // for RGB555. Each of these is already a multiple of four, so no row padding enters the
    // comparison.
    const Bytes expected = DirectlyConverted(picture, item.convert, 32 * item.bytesPerPixel, item.topDown);
    ASSERT_FALSE(expected.empty());
    // This guards the test itself: if the picture looked the same when flipped, a wrong row order
    // would go unnoticed.
    ASSERT_NE(expected, DirectlyConverted(picture, item.convert, 32 * item.bytesPerPixel, !item.topDown));
    EXPECT_EQ(sample.bytes, expected);
    EXPECT_EQ(sample.timeResult, S_OK);
    EXPECT_EQ(sample.start, 800000);
    // This equals the input's stop time, 800000 + 400000.
    EXPECT_EQ(sample.stop, 1200000);
    // Deliver marks its input as not a sync point, so the flag seen here is set by the filter.
    EXPECT_TRUE(sample.syncPoint) << "every picture is delivered as a sync point";
  }
}

// The stamping allocator attaches the 64-pixel-wide type to the first output buffer only. The
// second sample shows that the filter keeps the new 128-byte stride after that.
TEST_P(DecompressorTest, ATypeOnTheOutputSampleChangesTheStride) {
  rig_.UseStampingAllocator();
  TypeStampingAllocator& allocator = rig_.stampingAllocator;
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  dshow::CMediaType wider = VideoType(FORMAT_VideoInfo, kYuy2, 16, 64, 16);
  allocator.pendingType = &wider;
  const Bytes picture = zbq1_test::ContentPicture(2, 1, 3);
  ASSERT_EQ(rig_.Deliver(picture, 0), S_OK);
  ASSERT_EQ(rig_.Deliver(picture, 400000), S_OK);

  // A packed 32-pixel YUY2 picture has 64 bytes per row; each of those rows must begin every 128
  // bytes in the sample.
  const Bytes row = DirectlyConverted(picture, zbq1::ConvertYuv420ToYuy2, 64, true);
  ASSERT_EQ(rig_.sink.samples.size(), 2u);
  for (const ReceivedSample& sample : rig_.sink.samples) {
    ASSERT_EQ(sample.bytes.size(), 16u * 128) << "picture height times the wider surface's stride";
    for (size_t y = 0; y < 16; ++y)
      EXPECT_TRUE(std::equal(row.begin() + y * 64, row.begin() + y * 64 + 64, sample.bytes.begin() + y * 128))
          << "row " << y;
  }
}

// Neither bad sample reaches the sink, yet Deliver still returns S_OK, so the stream upstream goes
// on; the third buffer, sized to fit, is delivered.
TEST_P(DecompressorTest, AnOutputSampleTooSmallForThePictureIsSkippedNotOverrun) {
  rig_.UseStampingAllocator();
  TypeStampingAllocator& allocator = rig_.stampingAllocator;
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  // A row narrower than the picture, then one so wide that the buffer cannot hold the picture.
  dshow::CMediaType narrow = VideoType(FORMAT_VideoInfo, kYuy2, 16, 16, 16);
  allocator.pendingType = &narrow;
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 0), S_OK);
  // 200000 pixels x 2 bytes is 400000 bytes per row, or 6400000 for 16 rows, far beyond a buffer
  // sized for 32 x 16.
  dshow::CMediaType huge = VideoType(FORMAT_VideoInfo, kYuy2, 16, 200000, 16);
  allocator.pendingType = &huge;
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 400000), S_OK);
  EXPECT_TRUE(rig_.sink.samples.empty());
  dshow::CMediaType fits = VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16);
  allocator.pendingType = &fits;
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 800000), S_OK);
  EXPECT_EQ(DeliveredTimes(), std::vector<REFERENCE_TIME>{800000});
}

// The damaged picture and the 3 x 1 one, whose size differs from the size the decoder opened with,
// are both dropped while Deliver keeps returning S_OK.
TEST_P(DecompressorTest, APictureThatCannotBeDecodedIsSkipped) {
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 0), S_OK);
  EXPECT_EQ(rig_.Deliver(DamagedPicture(2, 1), 400000), S_OK) << "the stream goes on";
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(3, 1), 800000), S_OK) << "another size than the open";
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 1200000), S_OK);
  ASSERT_EQ(DeliveredTimes(), (std::vector<REFERENCE_TIME>{0, 1200000}));
  EXPECT_TRUE(rig_.sink.samples[1].discontinuity) << "the gap is marked";
}

// Skipped, not failed: a failure would make the filter upstream end the stream there.
TEST_P(DecompressorTest, AFirstPictureThatCannotOpenIsSkippedAndTheNextOneOpens) {
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  // A damaged header, a picture larger than the decoder takes, one byte, nothing.
  for (const Bytes& unopenable : {DamagedPicture(2, 1), AllSkipPicture(2, 38), Bytes{0x00}, Bytes{}}) {
    // All four are delivered at time 0; none of them opens the decoder, so none reaches the sink.
    EXPECT_EQ(rig_.Deliver(unopenable, 0), S_OK);
  }
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 400000), S_OK);
  ASSERT_EQ(DeliveredTimes(), std::vector<REFERENCE_TIME>{400000});
  EXPECT_TRUE(rig_.sink.samples[0].discontinuity) << "the gap is marked";
}

// Only the Famine message with proportion 959 and lateness 1001 is taken. It drops exactly the
// next picture, at 800000, and the one after that is delivered again.
TEST_P(DecompressorTest, ALateStarvingRendererDropsOnePicture) {
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  const Bytes picture = AllSkipPicture(2, 1);
  ASSERT_EQ(rig_.Deliver(picture, 0), S_OK);

  // Not for this filter: passed upstream, where the mock source has no quality control.
  EXPECT_NE(rig_.SendQuality(Famine, 960, 5000), S_OK);
  EXPECT_NE(rig_.SendQuality(Flood, 500, 5000), S_OK);
  EXPECT_NE(rig_.SendQuality(Famine, 959, 1000), S_OK);
  ASSERT_EQ(rig_.Deliver(picture, 400000), S_OK);

  EXPECT_EQ(rig_.SendQuality(Famine, 959, 1001), S_OK);
  ASSERT_EQ(rig_.Deliver(picture, 800000), S_OK);
  ASSERT_EQ(rig_.Deliver(picture, 1200000), S_OK);
  EXPECT_EQ(DeliveredTimes(), (std::vector<REFERENCE_TIME>{0, 400000, 1200000}));
}

TEST_P(DecompressorTest, TheDecoderStaysOpenAcrossStopAndRun) {
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  ASSERT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 0), S_OK);
  // Stopping and running again leaves the decoder open, so the 3 x 1 picture is skipped as a size
  // mismatch rather than starting a new open.
  ASSERT_HRESULT_SUCCEEDED(rig_.Stop());
  ASSERT_HRESULT_SUCCEEDED(rig_.Run());
  // The picture size was fixed by the first open: a stream of another size is not reopened.
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(3, 1), 400000), S_OK);
  EXPECT_EQ(rig_.Deliver(AllSkipPicture(2, 1), 800000), S_OK);
  EXPECT_EQ(DeliveredTimes(), (std::vector<REFERENCE_TIME>{0, 800000}));
}

TEST_P(DecompressorTest, TwoFiltersDecodeIndependently) {
  // A second rig of the same class, alive for the whole test, with a 48 x 32 input that takes 3 x
  // 2 macroblock pictures.
  FilterRig other(*GetParam().clsid);
  StartStreaming(VideoType(FORMAT_VideoInfo, kYuy2, 16, 32, 16));
  ASSERT_HRESULT_SUCCEEDED(other.ConnectInput(Zbq1InputType(48, 32)));
  ASSERT_HRESULT_SUCCEEDED(other.ConnectOutput(VideoType(FORMAT_VideoInfo, kYuy2, 16, 48, 32)));
  ASSERT_HRESULT_SUCCEEDED(other.Run());
  // Pictures with content, decoded in turns: shared decoder state would mix them up.
  const Bytes mine[] = {zbq1_test::ContentPicture(2, 1, 11), zbq1_test::ContentPicture(2, 1, 12)};
  const Bytes theirs[] = {zbq1_test::ContentPicture(3, 2, 21), zbq1_test::ContentPicture(3, 2, 22)};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(rig_.Deliver(mine[i], i * 400000), S_OK);
    ASSERT_EQ(other.Deliver(theirs[i], i * 400000), S_OK);
  }
  ASSERT_EQ(rig_.sink.samples.size(), 2u);
  ASSERT_EQ(other.sink.samples.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // Each output must equal its own picture decoded alone; the strides are 64 and 96 bytes for 32
    // and 48 YUY2 pixels.
    EXPECT_EQ(rig_.sink.samples[i].bytes, DirectlyConverted(mine[i], zbq1::ConvertYuv420ToYuy2, 32 * 2, true)) << i;
    EXPECT_EQ(other.sink.samples[i].bytes, DirectlyConverted(theirs[i], zbq1::ConvertYuv420ToYuy2, 48 * 2, true)) << i;
  }
}

}  // namespace
}  // namespace palinex_test
