// Quorvel hosted by the system's media object wrapper filter, as a graph builder inserts it: a
// push source of ZBQ1 pictures -> the wrapper with Quorvel -> a renderer that keeps the YUY2 samples.
// Both test filters are the shared ones built on our own DirectShow layer.
#include <gtest/gtest.h>
#include <dshow.h>
#include <dmodshow.h>
#include <dmoreg.h>

#include <vector>

#include "BasePins.h"
#include "ContentPictures.h"
#include "PushSource.h"
#include "RecordingRenderer.h"
#include "QuorvelGuids.h"
#include "TestEnvironment.h"
#include "core/Zbq1Decoder.h"
#include "kernels/converters.h"
#include "writer/Zbq1PictureWriter.h"

namespace quorvel_test {
namespace {

using dshow::CMediaType;

// These give five macroblock columns by three rows (80/16 and 48/16), the sizes Picture writes
// into every header.
constexpr LONG kWidth = 80;
constexpr LONG kHeight = 48;
// The duration is in 100-nanosecond units, so 40 ms per picture; sample i starts at i times this,
// giving 0, 400000, 800000 and 1200000.
constexpr REFERENCE_TIME kFrameDuration = 400000;
constexpr int kPictureCount = 4;

// A picture with content first, then pictures that keep it in both entropy modes.
std::vector<std::uint8_t> Picture(int index) {
  if (index == 0) return zbq1_test::ContentPicture(kWidth / 16, kHeight / 16, 5);
  zbq1::testing::HeaderFields fields;
  fields.mbColumns = kWidth / 16;
  fields.mbRows = kHeight / 16;
  fields.pictureType = 1;
  // Pictures after the first alternate entropy mode by parity: indices 1 and 3 get mode 1, and
  // index 2 gets mode 0.
  fields.arithmeticMode = index % 2;
  return zbq1::testing::WriteAllSkipPicture(fields).bytes;
}

// This is the type the source offers and the wrapper's input pin is asked about: video, the ZBQ1
// subtype, and a whole VIDEOINFOHEADER whose compression is the ZBQ1 FOURCC, which is the field
// the decoder's input check tests.
CMediaType Zbq1Type() {
  VIDEOINFOHEADER info = {};
  info.AvgTimePerFrame = kFrameDuration;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = kZbq1FourCC;
  CMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.subtype = MEDIASUBTYPE_Zbq1;
  type.formattype = FORMAT_VideoInfo;
  type.SetFormat(reinterpret_cast<BYTE*>(&info), sizeof info);
  return type;
}

tovex_test::PushSourceConfig PictureSourceConfig() {
  tovex_test::PushSourceConfig config;
  config.type = Zbq1Type();
  // The source pin connects only to a video type with the ZBQ1 subtype; the format block is not
  // examined.
  config.accepts = [](const AM_MEDIA_TYPE& type) {
    return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_Zbq1;
  };
  config.bufferBytes = 4096;
  for (int i = 0; i < kPictureCount; ++i) {
    const REFERENCE_TIME start = i * kFrameDuration;
    config.samples.push_back({Picture(i), start, start + kFrameDuration, /*syncPoint=*/true});
  }
  return config;
}

class PushSource : public tovex_test::PushSourceFilter {
 public:
  PushSource() : PushSourceFilter(L"picture source", PictureSourceConfig()) {}
};

bool IsYuy2(const AM_MEDIA_TYPE& type) {
  return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_YUY2;
}

// Returns the first pin of the wanted direction. It returns null when there is none, or when
// EnumPins failed and left no enumerator; a pin of the other direction is released before the next
// one is fetched.
ComPtr<IPin> PinOf(IBaseFilter* filter, PIN_DIRECTION wanted) {
  ComPtr<IEnumPins> pins;
  EXPECT_HRESULT_SUCCEEDED(filter->EnumPins(&pins));
  ComPtr<IPin> pin;
  while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction;
    if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted) return pin;
    pin.Reset();
  }
  return nullptr;
}

// The wrapper filter holding Quorvel, or null when the system has no wrapper.
ComPtr<IBaseFilter> WrappedQuorvel() {
  ComPtr<IBaseFilter> filter;
  if (FAILED(CoCreateInstance(CLSID_DMOWrapperFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter))))
    return nullptr;
  ComPtr<IDMOWrapperFilter> wrapper;
  EXPECT_HRESULT_SUCCEEDED(filter.As(&wrapper));
  // Binds the wrapper to the Quorvel class in the video decoder category before any pin is looked
  // at.
  EXPECT_HRESULT_SUCCEEDED(wrapper->Init(CLSID_Zbq1DecoderDmo, DMOCATEGORY_VIDEO_DECODER));
  return filter;
}

TEST(QuorvelInWrapperFilter, OffersOnePinEachWayAndAcceptsZbq1Input) {
  ComPtr<IBaseFilter> filter = WrappedQuorvel();
  if (!filter) GTEST_SKIP() << "no media object wrapper filter here";
  ComPtr<IPin> input = PinOf(filter.Get(), PINDIR_INPUT);
  ASSERT_TRUE(input);
  EXPECT_TRUE(PinOf(filter.Get(), PINDIR_OUTPUT));
  CMediaType zbq1 = Zbq1Type();
  EXPECT_EQ(input->QueryAccept(&zbq1), S_OK);
  CMediaType rgb = Zbq1Type();
  // This is the same type with only the compression changed to BI_RGB. The subtype still says
  // ZBQ1, so the rejection rests on the FOURCC in the format block.
  reinterpret_cast<VIDEOINFOHEADER*>(rgb.pbFormat)->bmiHeader.biCompression = BI_RGB;
  EXPECT_NE(input->QueryAccept(&rgb), S_OK);
}

TEST(QuorvelInWrapperFilter, DecodesAStreamInARealGraph) {
  ComPtr<IBaseFilter> quorvel = WrappedQuorvel();
  if (!quorvel) GTEST_SKIP() << "no media object wrapper filter here";
  ComPtr<IGraphBuilder> graph;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)));
  ComPtr<PushSource> source = new PushSource;
  // The renderer accepts only YUY2 video, so the wrapper's output pin has to settle on the one
  // output type the decoder offers.
  ComPtr<tovex_test::RecordingRenderer> sink = new tovex_test::RecordingRenderer(IsYuy2);
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(source.Get(), L"source"));
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(quorvel.Get(), L"Quorvel"));
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(sink.Get(), L"sink"));
  // A null media type lets each pair of pins negotiate a type on its own.
  ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(PinOf(source.Get(), PINDIR_OUTPUT).Get(),
                                                PinOf(quorvel.Get(), PINDIR_INPUT).Get(), nullptr));
  ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(PinOf(quorvel.Get(), PINDIR_OUTPUT).Get(),
                                                PinOf(sink.Get(), PINDIR_INPUT).Get(), nullptr));

  ComPtr<IMediaControl> control;
  ASSERT_HRESULT_SUCCEEDED(graph.As(&control));
  ASSERT_HRESULT_SUCCEEDED(control->Run());
  // The test waits up to ten seconds for the end of the stream; a timeout is reported, but the
  // test still stops the graph and checks what arrived.
  EXPECT_TRUE(sink->WaitForEnd(10000)) << "end of stream never arrived";
  ASSERT_HRESULT_SUCCEEDED(control->Stop());

  // What the core and the converter give for the same pictures.
  zbq1::Zbq1Decoder decoder;
  char error[256];
  int width = 0;
  int height = 0;
  const auto first = Picture(0);
  // The decoder is opened from the first picture, as the media object opens its decoder from the
  // first input it gets, so both decode the same pictures in the same order.
  ASSERT_TRUE(zbq1::Zbq1OpenDecoder(decoder, width, height, first.data(), first.size(), error, sizeof error));
  const std::vector<tovex_test::RenderedSample> samples = sink->Samples();
  ASSERT_EQ(samples.size(), static_cast<size_t>(kPictureCount));
  for (int i = 0; i < kPictureCount; ++i) {
    const auto picture = Picture(i);
    zbq1::Zbq1DecodedFrame frame;
    ASSERT_GT(zbq1::Zbq1DecodeFrame(decoder, picture.data(), picture.size(), frame, error, sizeof error), 0);
    // YUY2 uses two bytes per pixel: 80 x 48 x 2 = 7680 bytes, with a row stride of 160.
    std::vector<std::uint8_t> expected(kWidth * kHeight * 2);
    // Border 3 and top-down true match what the media object passes to the same converter.
    ASSERT_TRUE(zbq1::ConvertYuv420ToYuy2(frame.data, kWidth, kHeight, 3, expected.data(), expected.size(),
                                          kWidth * 2, true));
    EXPECT_EQ(samples[i].bytes, expected) << i;
    // Each input time stamp has to come through the wrapper unchanged.
    EXPECT_EQ(samples[i].start, i * kFrameDuration) << i;
  }

  // Each filter leaves the graph before the test's own references are released.
  for (IBaseFilter* filter : {static_cast<IBaseFilter*>(source.Get()), quorvel.Get(), static_cast<IBaseFilter*>(sink.Get())})
    graph->RemoveFilter(filter);
}

}  // namespace
}  // namespace quorvel_test
