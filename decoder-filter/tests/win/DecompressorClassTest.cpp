// The filter class's own answers where the pins fold them into S_OK / S_FALSE, and the output row
// geometry taken from a format block.
#include <windows.h>
#include <gtest/gtest.h>

#include "OutputGeometry.h"
#include "TestEnvironment.h"
#include "Zbq1Decompressor.h"
#include "Zbq1Guids.h"

namespace palinex_test {
namespace {

// A filter object made directly, without its class factory.
class DirectFilter {
 public:
  // Creates the filter with no outer object; this one NonDelegatingAddRef is balanced by the
  // NonDelegatingRelease in the destructor.
  DirectFilter() {
    HRESULT hr = S_OK;
    filter_ = new CZbq1Decompressor(nullptr, &hr);
    filter_->NonDelegatingAddRef();
  }
  ~DirectFilter() { filter_->NonDelegatingRelease(); }
  CZbq1Decompressor* operator->() { return filter_; }

 private:
  CZbq1Decompressor* filter_;
};

// Each refusal keeps its own code: a wrong input gives VFW_E_TYPE_NOT_ACCEPTED, a wrong output
// format block gives E_INVALIDARG, and a known format block with an unwritable compression gives
// VFW_E_TYPE_NOT_ACCEPTED.
TEST(Zbq1DecompressorClass, RefusalsCarryTheirOwnResults) {
  DirectFilter filter;
  const dshow::CMediaType zbq1 = Zbq1InputType(32, 16);
  const dshow::CMediaType yuy2 = VideoType(FORMAT_VideoInfo, kFourccYuy2, 16, 32, 16);
  EXPECT_EQ(filter->CheckInputType(&zbq1), S_OK);
  EXPECT_EQ(filter->CheckInputType(&yuy2), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(filter->CheckTransform(&yuy2, &yuy2), VFW_E_TYPE_NOT_ACCEPTED) << "the input is checked first";
  EXPECT_EQ(filter->CheckTransform(&zbq1, &yuy2), S_OK);
  // This is the same YUY2 header under a format type other than VideoInfo, so the format block
  // itself is what gets refused.
  dshow::CMediaType mpeg = yuy2;
  mpeg.formattype = FORMAT_MPEGVideo;
  EXPECT_EQ(filter->CheckTransform(&zbq1, &mpeg), E_INVALIDARG);
  const dshow::CMediaType uyvy = VideoType(FORMAT_VideoInfo, MAKEFOURCC('U', 'Y', 'V', 'Y'), 16, 32, 16);
  EXPECT_EQ(filter->CheckTransform(&zbq1, &uyvy), VFW_E_TYPE_NOT_ACCEPTED);

  dshow::CMediaType proposed;
  // Index -1 is below the range and index 1 is past the single proposed type.
  EXPECT_EQ(filter->GetMediaType(-1, &proposed), E_INVALIDARG);
  EXPECT_EQ(filter->GetMediaType(1, &proposed), VFW_S_NO_MORE_ITEMS);

  ALLOCATOR_PROPERTIES properties = {};
  ComPtr<IMemAllocator> allocator;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&allocator)));
  // The allocator is a real one, so the expected E_UNEXPECTED comes from the input having no type
  // yet.
  EXPECT_EQ(filter->DecideBufferSize(allocator.Get(), &properties), E_UNEXPECTED) << "input not connected";
}

// The cases bracket both bounds. Only Famine is taken, and only with a proportion below 960 and a
// lateness above 1000: 959/1001 passes, while 960 and 1000 each fail.
TEST(Zbq1DecompressorClass, OnlyALateStarvingRendererSetsTheDrop) {
  DirectFilter filter;
  EXPECT_EQ(filter->AlterQuality({Famine, 959, 1001, 0}), S_OK);
  EXPECT_EQ(filter->AlterQuality({Famine, 960, 5000, 0}), S_FALSE);
  EXPECT_EQ(filter->AlterQuality({Famine, 500, 1000, 0}), S_FALSE);
  EXPECT_EQ(filter->AlterQuality({Flood, 500, 5000, 0}), S_FALSE);
}

// The stride is the row's bytes rounded up to a multiple of four: 5 pixels at 24 bits are 15
// bytes, giving 16, and 3 pixels at 16 bits are 6 bytes, giving 8. YUY2 rows are top-down for
// either sign of the height; RGB rows are top-down only for a negative height.
TEST(OutputGeometry, RowsAreRoundedToFourBytesAndOrderedByFormat) {
  struct Case {
    DWORD compression;
    WORD bitCount;
    LONG width, height;
    LONG stride;
    bool topDown;
  };
  const Case cases[] = {
      {kFourccYuy2, 16, 32, 16, 64, true},   // YUY2 is top-down whatever the sign
      {kFourccYuy2, 16, 32, -16, 64, true},
      {BI_RGB, 24, 32, 16, 96, false},       // positive height: bottom row first
      {BI_RGB, 32, 32, -16, 128, true},      // negative height: top row first
      {BI_RGB, 24, 5, 2, 16, false},         // 15 bytes rounded up
      {BI_BITFIELDS, 16, 3, -2, 8, true},
      {BI_RGB, 32, 0x40000000, 1, 0, false},  // a row beyond 32 bits is unusable, not wrapped
  };
  // Each header sets only compression, bit count, width and height, and every other field stays
  // zero, so the geometry must come from these four alone.
  for (const Case& item : cases) {
    BITMAPINFOHEADER header = {};
    header.biCompression = item.compression;
    header.biBitCount = item.bitCount;
    header.biWidth = item.width;
    header.biHeight = item.height;
    const palinex::OutputGeometry geometry = palinex::GeometryOf(header);
    EXPECT_EQ(geometry.stride, item.stride) << item.width << "x" << item.height << " " << item.bitCount;
    EXPECT_EQ(geometry.topDown, item.topDown) << item.width << "x" << item.height << " " << item.bitCount;
  }
}

}  // namespace
}  // namespace palinex_test
