// Quorvel hosted by the system's media object wrapper filter, as a graph builder inserts it.
#include <gtest/gtest.h>
#include <dshow.h>
#include <dmodshow.h>
#include <dmoreg.h>

#include "QuorvelGuids.h"
#include "TestEnvironment.h"

namespace quorvel_test {
namespace {

TEST(QuorvelInWrapperFilter, OffersOnePinEachWayAndAcceptsZbq1Input) {
  ComPtr<IBaseFilter> filter;
  HRESULT hr = CoCreateInstance(CLSID_DMOWrapperFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter));
  if (FAILED(hr)) GTEST_SKIP() << "no media object wrapper filter here: " << std::hex << hr;
  ComPtr<IDMOWrapperFilter> wrapper;
  ASSERT_HRESULT_SUCCEEDED(filter.As(&wrapper));
  ASSERT_HRESULT_SUCCEEDED(wrapper->Init(CLSID_Zbq1DecoderDmo, DMOCATEGORY_VIDEO_DECODER));

  ComPtr<IEnumPins> pins;
  ASSERT_HRESULT_SUCCEEDED(filter->EnumPins(&pins));
  ComPtr<IPin> pin;
  ComPtr<IPin> input;
  int inputs = 0;
  int outputs = 0;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction;
    ASSERT_HRESULT_SUCCEEDED(pin->QueryDirection(&direction));
    if (direction == PINDIR_INPUT) {
      ++inputs;
      input = pin;
    } else {
      ++outputs;
    }
    pin.Reset();
  }
  EXPECT_EQ(inputs, 1);
  EXPECT_EQ(outputs, 1);
  ASSERT_TRUE(input);

  MediaType zbq1;
  MakeZbq1Type(zbq1, 352, 288, 400000);
  EXPECT_EQ(input->QueryAccept(reinterpret_cast<const AM_MEDIA_TYPE*>(&zbq1.Get())), S_OK);
  MediaType rgb;
  MakeOutputType(rgb, MEDIASUBTYPE_RGB24, BI_RGB, 24, 352, 288);
  EXPECT_NE(input->QueryAccept(reinterpret_cast<const AM_MEDIA_TYPE*>(&rgb.Get())), S_OK);
}

}  // namespace
}  // namespace quorvel_test
