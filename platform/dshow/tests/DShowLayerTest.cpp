// The parts of the DirectShow layer that the filter tests do not reach through COM: media type
// ownership and conversion, and the worker thread's request protocol.
#include <windows.h>
#include <dshow.h>
#include <dvdmedia.h>
#include <gtest/gtest.h>

#include <cstring>

#include "AMThread.h"
#include "MediaType.h"
#include "ObjectsReleased.h"

namespace dshow {
namespace {

// Initialised at namespace scope, so the call runs when the test binary loads, before any test.
const bool g_released = tovex_test::ExpectObjectsReleasedAfterEachTest();

// An IUnknown that never deletes itself. refs starts at 1 for the stack object, so tests can read
// exact reference counts.
class CountedUnknown : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  ULONG refs = 1;
};

TEST(MediaType, CopiesOwnTheirFormatAndReferenceTheirUnknown) {
  CountedUnknown unknown;
  const BYTE format[] = {1, 2, 3, 4, 5};
  CMediaType original;
  original.majortype = MEDIATYPE_Audio;
  original.formattype = FORMAT_WaveFormatEx;
  ASSERT_TRUE(original.SetFormat(format, sizeof format));
  original.pUnk = &unknown;
  // This reference belongs to original.pUnk: refs becomes 2. The copy raises it to 3, and
  // CreateMediaType raises it to 4.
  unknown.AddRef();
  {
    CMediaType copy = original;
    EXPECT_EQ(unknown.refs, 3u);
    ASSERT_NE(copy.pbFormat, original.pbFormat);
    EXPECT_TRUE(MediaTypesEqual(copy, original));
    AM_MEDIA_TYPE* created = CreateMediaType(&copy);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(unknown.refs, 4u);
    DeleteMediaType(created);
    // Changing one byte of the copy shows that the two format buffers are separate and that
    // MediaTypesEqual compares format bytes.
    copy.pbFormat[0] = 9;
    EXPECT_FALSE(MediaTypesEqual(copy, original));
  }
  // Destroying the copy, after DeleteMediaType already gave back its own reference, leaves
  // original's single reference.
  EXPECT_EQ(unknown.refs, 2u);
  original.Reset();
  EXPECT_EQ(unknown.refs, 1u);
  EXPECT_EQ(original.pbFormat, nullptr);
  // Reset drops the format and the unknown, and sets the sample size to 1.
  EXPECT_EQ(original.lSampleSize, 1u);
}

TEST(MediaType, PartialTypesMatchOnTheirSetFields) {
  CMediaType full;
  full.majortype = MEDIATYPE_Video;
  full.subtype = MEDIASUBTYPE_YUY2;
  full.formattype = FORMAT_VideoInfo;
  struct Case {
    GUID major, sub, format;
    bool matches;
  };
  // GUID_NULL in a partial type acts as a wildcard, and every set field must equal the full
  // type's. So major type Video alone matches, while Audio fails on the major type.
  const Case cases[] = {
      {GUID_NULL, GUID_NULL, GUID_NULL, true},
      {MEDIATYPE_Video, GUID_NULL, GUID_NULL, true},
      {MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo, true},
      {MEDIATYPE_Audio, GUID_NULL, GUID_NULL, false},
      {GUID_NULL, MEDIASUBTYPE_RGB24, GUID_NULL, false},
      {GUID_NULL, GUID_NULL, FORMAT_VideoInfo2, false},
  };
  for (const Case& c : cases) {
    CMediaType partial;
    partial.majortype = c.major;
    partial.subtype = c.sub;
    partial.formattype = c.format;
    EXPECT_EQ(MatchesPartialType(partial, full), c.matches);
  }
}

TEST(MediaType, VideoInfoBecomesVideoInfo2WithTrailingBytesKept) {
  struct {
    VIDEOINFOHEADER header;
    DWORD masks[3];
  } block = {};
  const ULONG blockLength = sizeof(VIDEOINFOHEADER) + sizeof block.masks;  // without tail padding
  block.header.rcSource = {0, 0, 320, 240};
  block.header.rcTarget = {0, 0, 640, 480};
  block.header.dwBitRate = 1234;
  block.header.AvgTimePerFrame = 400000;
  block.header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  block.header.bmiHeader.biWidth = 320;
  block.header.bmiHeader.biHeight = -240;
  block.header.bmiHeader.biBitCount = 16;
  block.header.bmiHeader.biCompression = BI_BITFIELDS;
  block.masks[0] = 0xF800;
  block.masks[1] = 0x07E0;
  block.masks[2] = 0x001F;
  CMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.formattype = FORMAT_VideoInfo;
  ASSERT_TRUE(type.SetFormat(&block, blockLength));

  ASSERT_EQ(ConvertVideoInfoToVideoInfo2(&type), S_OK);
  EXPECT_EQ(type.formattype, FORMAT_VideoInfo2);
  // The converted block is VIDEOINFOHEADER2 followed by the same trailing bytes as the source
  // block.
  ASSERT_EQ(type.cbFormat, sizeof(VIDEOINFOHEADER2) + sizeof block.masks);
  const auto* converted = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
  EXPECT_EQ(converted->rcTarget.right, 640);
  EXPECT_EQ(converted->dwBitRate, 1234u);
  EXPECT_EQ(converted->AvgTimePerFrame, 400000);
  EXPECT_EQ(converted->dwInterlaceFlags, 0u);
  // The expected ratio stays unreduced at 320:240 and is positive, although biHeight is -240.
  EXPECT_EQ(converted->dwPictAspectRatioX, 320u);
  EXPECT_EQ(converted->dwPictAspectRatioY, 240u);
  EXPECT_EQ(std::memcmp(&converted->bmiHeader, &block.header.bmiHeader, sizeof(BITMAPINFOHEADER)), 0);
  EXPECT_EQ(std::memcmp(type.pbFormat + sizeof(VIDEOINFOHEADER2), block.masks, sizeof block.masks), 0);

  // The type is now FORMAT_VideoInfo2, so a second conversion is refused.
  EXPECT_EQ(ConvertVideoInfoToVideoInfo2(&type), E_INVALIDARG) << "already converted";
  CMediaType truncated;
  truncated.formattype = FORMAT_VideoInfo;
  // One byte short of a whole VIDEOINFOHEADER.
  ASSERT_TRUE(truncated.SetFormat(&block, sizeof(VIDEOINFOHEADER) - 1));
  EXPECT_EQ(ConvertVideoInfoToVideoInfo2(&truncated), E_INVALIDARG);
}

// A worker in the shape of a streaming pin's thread: init, then a busy loop that polls for the
// next request and leaves "stop" and "exit" to the outer loop.
class Worker : public CAMThread {
 public:
  // The values run from 0 to 3, so kInit is 0, and 42 names no request.
  enum : DWORD { kInit, kRun, kStop, kExit };
  ~Worker() override {
    if (ThreadExists()) {
      CallWorker(kExit);
      Close();
    }
  }
  // Incremented by the worker with InterlockedIncrement and read by the test thread.
  volatile LONG busyLoops = 0;

 protected:
  DWORD ThreadProc() override {
    // Any first request other than kInit ends the thread without a Reply, which the last test
    // relies on.
    if (GetRequest() != kInit) return 1;
    Reply(S_OK);
    for (;;) {
      DWORD request = GetRequest();
      if (request == kExit) {
        Reply(S_OK);
        return 0;
      }
      Reply(request == kRun || request == kStop ? S_OK : E_NOTIMPL);
      if (request != kRun) continue;
      DWORD waiting = 0;
      // CheckRequest only looks at the waiting request. The busy loop spins until one arrives and
      // then leaves it for GetRequest at the top of the loop.
      while (!CheckRequest(&waiting)) {
        InterlockedIncrement(&busyLoops);
        Sleep(1);
      }
      EXPECT_TRUE(CheckRequest(&waiting)) << "checking leaves the request waiting";
    }
  }
};

TEST(AMThread, RequestsAreAnsweredAndPollingLeavesThemForTheLoop) {
  Worker worker;
  EXPECT_EQ(worker.CallWorker(Worker::kInit), static_cast<DWORD>(E_FAIL)) << "no thread yet";
  ASSERT_TRUE(worker.Create());
  EXPECT_FALSE(worker.Create()) << "one thread at a time";
  EXPECT_EQ(worker.CallWorker(Worker::kInit), static_cast<DWORD>(S_OK));
  EXPECT_EQ(worker.CallWorker(Worker::kRun), static_cast<DWORD>(S_OK));
  while (worker.busyLoops < 3) Sleep(1);
  EXPECT_EQ(worker.CallWorker(Worker::kStop), static_cast<DWORD>(S_OK));  // ends the busy loop
  // Answered by the outer loop, since no busy loop runs after kStop.
  EXPECT_EQ(worker.CallWorker(42), static_cast<DWORD>(E_NOTIMPL));
  EXPECT_EQ(worker.CallWorker(Worker::kExit), static_cast<DWORD>(S_OK));
  // After kExit the thread returns, and Close leaves no thread for the destructor to end.
  worker.Close();
  EXPECT_FALSE(worker.ThreadExists());
}

TEST(AMThread, CallingAWorkerThatEndedDoesNotHang) {
  Worker worker;
  ASSERT_TRUE(worker.Create());
  // Refused before init: the thread ends without a reply, and the caller hears E_FAIL.
  EXPECT_EQ(worker.CallWorker(Worker::kRun), static_cast<DWORD>(E_FAIL));
}

}  // namespace
}  // namespace dshow
