// The media object driven as a host drives it: streams, type negotiation, sizes, processing of
// real pictures (compared with the core and the converter run directly), failure paths, flushing
// and the object lock.
#include <gtest/gtest.h>
#include <dshow.h>

#include <string>
#include <vector>

#include "ContentPictures.h"
#include "QuorvelGuids.h"
#include "TestEnvironment.h"
#include "core/Zbq1Decoder.h"
#include "kernels/converters.h"
#include "writer/Zbq1PictureWriter.h"

namespace quorvel_test {
namespace {

// REFERENCE_TIME counts 100-nanosecond units, so 400000 of them make 40 ms.
constexpr REFERENCE_TIME kFrameDuration = 400000;  // 25 pictures a second
// The header gives the code as an unsigned number.
constexpr HRESULT kNotAccepted = static_cast<HRESULT>(DMO_E_TYPE_NOT_ACCEPTED);

// Header fields for a picture of columns by rows macroblocks with picture type 1; the other fields
// keep HeaderFields' defaults.
zbq1::testing::HeaderFields Fields(int columns, int rows, int arithmetic = 0) {
  zbq1::testing::HeaderFields fields;
  fields.mbColumns = columns;
  fields.mbRows = rows;
  fields.pictureType = 1;
  fields.arithmeticMode = arithmetic;
  return fields;
}

// The bytes WriteAllSkipPicture writes for these fields. The tests use them as pictures that keep
// the previous picture's content.
std::vector<std::uint8_t> SkipPicture(int columns, int rows, int arithmetic = 0) {
  return zbq1::testing::WriteAllSkipPicture(Fields(columns, rows, arithmetic)).bytes;
}

// The YUY2 pictures the core and the converter give for a sequence, top row first.
std::vector<std::vector<std::uint8_t>> ReferenceYuy2(const std::vector<std::vector<std::uint8_t>>& pictures) {
  std::vector<std::vector<std::uint8_t>> out;
  zbq1::Zbq1Decoder decoder;
  char error[256];
  int width = 0;
  int height = 0;
  // The decoder is opened from the first picture, which also yields the width and height. Every
  // picture, the first included, is then decoded in turn.
  EXPECT_TRUE(zbq1::Zbq1OpenDecoder(decoder, width, height, pictures[0].data(), pictures[0].size(), error, sizeof error));
  for (const auto& picture : pictures) {
    zbq1::Zbq1DecodedFrame frame;
    EXPECT_GT(zbq1::Zbq1DecodeFrame(decoder, picture.data(), picture.size(), frame, error, sizeof error), 0) << error;
    // Two bytes a pixel, so a 352 by 288 picture needs 352 * 288 * 2 = 202752 bytes.
    std::vector<std::uint8_t> yuy2(static_cast<size_t>(frame.width) * frame.height * 2);
    // The destination pitch frame.width * 2 packs the rows with no padding between them. The 3 and
    // true are passed as they stand.
    EXPECT_TRUE(zbq1::ConvertYuv420ToYuy2(frame.data, frame.width, frame.height, 3, yuy2.data(), yuy2.size(),
                                          frame.width * 2, true));
    out.push_back(yuy2);
  }
  return out;
}

// Each test gets a fresh media object from COM, which object_ releases when the fixture goes away.
class Zbq1DecoderDmoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_Zbq1DecoderDmo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object_)));
  }

  // Negotiates as a host does: input type, the offered output type, that type set.
  void Negotiate(LONG width, LONG height) {
    // A failed ASSERT here returns only from Negotiate, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    MediaType input;
    MakeZbq1Type(input, width, height, kFrameDuration);
    ASSERT_EQ(object_->SetInputType(0, &input, 0), S_OK);
    MediaType output;
    // Index 0 is the only output type offered, and it is set back unchanged.
    ASSERT_EQ(object_->GetOutputType(0, 0, &output), S_OK);
    ASSERT_EQ(object_->SetOutputType(0, &output, 0), S_OK);
  }

  HRESULT Input(const std::vector<std::uint8_t>& picture, REFERENCE_TIME time, DWORD flags = 0) {
    // By the DMO rules, an object that keeps the input holds its own reference to the buffer.
    // Releasing this one on return therefore does not drop a held picture.
    ComPtr<IMediaBuffer> buffer = MakeBuffer(static_cast<DWORD>(picture.size()), picture);
    // The time is passed whatever the flags say; the duration argument is always 0.
    return object_->ProcessInput(0, buffer.Get(), flags, time, 0);
  }

  HRESULT Output(IMediaBuffer* buffer, DMO_OUTPUT_DATA_BUFFER& record) {
    // The record is zeroed so that dwStatus and the times cannot carry over from a previous call.
    record = {};
    record.pBuffer = buffer;
    DWORD status = 0;
    // One output buffer for the single output stream. The overall status is not checked.
    return object_->ProcessOutput(0, 1, &record, &status);
  }

  ComPtr<IMediaObject> object_;
};

TEST_F(Zbq1DecoderDmoTest, OneStreamEachWay) {
  DWORD inputs = 0;
  DWORD outputs = 0;
  ASSERT_EQ(object_->GetStreamCount(&inputs, &outputs), S_OK);
  EXPECT_EQ(inputs, 1u);
  EXPECT_EQ(outputs, 1u);
  // flags starts at 99, so a call that left it untouched could not pass as 0.
  DWORD flags = 99;
  EXPECT_EQ(object_->GetInputStreamInfo(0, &flags), S_OK);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(object_->GetOutputStreamInfo(0, &flags), S_OK);
  EXPECT_EQ(flags, 7u);
  EXPECT_EQ(object_->GetInputStreamInfo(1, &flags), DMO_E_INVALIDSTREAMINDEX);
  EXPECT_EQ(object_->GetOutputStreamInfo(0, nullptr), E_POINTER);
  MediaType type;
  // No input types are offered at all; index 0 already reports no more items.
  EXPECT_EQ(object_->GetInputType(0, 0, &type), DMO_E_NO_MORE_ITEMS);
  REFERENCE_TIME latency = 0;
  EXPECT_EQ(object_->GetInputMaxLatency(0, &latency), E_NOTIMPL);
  EXPECT_EQ(object_->SetInputMaxLatency(0, 0), E_NOTIMPL);
  ComPtr<IMarshal> marshal;
  EXPECT_HRESULT_SUCCEEDED(object_.As(&marshal)) << "the free-threaded marshaler is aggregated";
}

TEST_F(Zbq1DecoderDmoTest, InputTypesAcceptedAndRefused) {
  struct Case {
    const char* name;
    void (*change)(MediaType&);
    HRESULT expected;
  };
  // Each case changes one thing in a valid ZBQ1 type. The subtype is ignored, while the major
  // type, format type, format size and FOURCC are checked.
  const Case cases[] = {
      {"ZBQ1 video info", [](MediaType&) {}, S_OK},
      {"any subtype", [](MediaType& t) { t->subtype = MEDIASUBTYPE_RGB24; }, S_OK},
      {"audio", [](MediaType& t) { t->majortype = MEDIATYPE_Audio; }, kNotAccepted},
      {"video info 2", [](MediaType& t) { t->formattype = FORMAT_VideoInfo2; }, kNotAccepted},
      {"short format", [](MediaType& t) { t->cbFormat = sizeof(VIDEOINFOHEADER) - 1; }, kNotAccepted},
      {"other FOURCC", [](MediaType& t) { t.VideoInfo()->bmiHeader.biCompression = MAKEFOURCC('Z', 'B', 'Q', '2'); },
       kNotAccepted},
  };
  for (const Case& c : cases) {
    MediaType type;
    MakeZbq1Type(type, 352, 288, kFrameDuration);
    c.change(type);
    // Test-only and real setting must agree. A refused type leaves the last accepted one set, as
    // the check after the loop shows.
    EXPECT_EQ(object_->SetInputType(0, &type, DMO_SET_TYPEF_TEST_ONLY), c.expected) << c.name;
    EXPECT_EQ(object_->SetInputType(0, &type, 0), c.expected) << c.name;
  }
  MediaType current;
  EXPECT_EQ(object_->GetInputCurrentType(0, &current), S_OK) << "the accepted type stays set";
  // A null type is allowed only with the clear flag; without it, the call reports a pointer error.
  EXPECT_EQ(object_->SetInputType(0, nullptr, DMO_SET_TYPEF_CLEAR), S_OK);
  EXPECT_EQ(object_->GetInputCurrentType(0, &current), DMO_E_TYPE_NOT_SET);
  EXPECT_EQ(object_->SetInputType(0, nullptr, 0), E_POINTER);
}

TEST_F(Zbq1DecoderDmoTest, OutputTypesAcceptedAndRefused) {
  MediaType yuy2;
  MakeOutputType(yuy2, MEDIASUBTYPE_YUY2, MAKEFOURCC('Y', 'U', 'Y', '2'), 16, 352, 288);
  // An output type can only be set once an input type is.
  EXPECT_EQ(object_->SetOutputType(0, &yuy2, 0), DMO_E_TYPE_NOT_ACCEPTED) << "no input type yet";

  MediaType input;
  MakeZbq1Type(input, 352, 288, kFrameDuration);
  ASSERT_EQ(object_->SetInputType(0, &input, 0), S_OK);
  MediaType rgb24;
  MakeOutputType(rgb24, MEDIASUBTYPE_RGB24, BI_RGB, 24, 352, 288);
  EXPECT_EQ(object_->SetOutputType(0, &rgb24, 0), DMO_E_TYPE_NOT_ACCEPTED);
  MediaType noFormat;
  MakeOutputType(noFormat, MEDIASUBTYPE_YUY2, MAKEFOURCC('Y', 'U', 'Y', '2'), 16, 352, 288);
  // A YUY2 subtype with no format block is still refused.
  noFormat->cbFormat = 0;
  EXPECT_EQ(object_->SetOutputType(0, &noFormat, 0), DMO_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(object_->SetOutputType(0, &yuy2, 0), S_OK);
}

TEST_F(Zbq1DecoderDmoTest, OfferedOutputTypeAndSizes) {
  MediaType type;
  // Before an input type is set there is nothing to offer, so the offer reports the type as not
  // set.
  EXPECT_EQ(object_->GetOutputType(0, 0, &type), DMO_E_TYPE_NOT_SET);
  DWORD size = 0;
  DWORD lookahead = 9;
  DWORD alignment = 0;
  EXPECT_EQ(object_->GetInputSizeInfo(0, &size, &lookahead, &alignment), DMO_E_TYPE_NOT_SET);

  MediaType input;
  MakeZbq1Type(input, 352, 288, kFrameDuration);
  ASSERT_EQ(object_->SetInputType(0, &input, 0), S_OK);
  EXPECT_EQ(object_->GetOutputType(0, 1, &type), DMO_E_NO_MORE_ITEMS);
  // A null type pointer only asks whether index 0 exists.
  EXPECT_EQ(object_->GetOutputType(0, 0, nullptr), S_OK);
  ASSERT_EQ(object_->GetOutputType(0, 0, &type), S_OK);
  EXPECT_EQ(type->majortype, MEDIATYPE_Video);
  EXPECT_EQ(type->subtype, MEDIASUBTYPE_YUY2);
  EXPECT_TRUE(type->bFixedSizeSamples);
  EXPECT_FALSE(type->bTemporalCompression);
  // 352 * 288 * 2 = 202752, the packed YUY2 size.
  EXPECT_EQ(type->lSampleSize, 202752u);
  EXPECT_EQ(type->formattype, FORMAT_VideoInfo);
  EXPECT_EQ(type->pUnk, nullptr);
  // 88 bytes is the size of VIDEOINFOHEADER with nothing after it.
  ASSERT_EQ(type->cbFormat, 88u);
  const VIDEOINFOHEADER& info = *type.VideoInfo();
  EXPECT_EQ(info.AvgTimePerFrame, kFrameDuration);
  EXPECT_EQ(info.dwBitRate, 0u);
  EXPECT_EQ(info.bmiHeader.biSize, 40u);
  EXPECT_EQ(info.bmiHeader.biWidth, 352);
  EXPECT_EQ(info.bmiHeader.biHeight, 288);
  EXPECT_EQ(info.bmiHeader.biPlanes, 1);
  EXPECT_EQ(info.bmiHeader.biBitCount, 16);
  EXPECT_EQ(info.bmiHeader.biCompression, MAKEFOURCC('Y', 'U', 'Y', '2'));
  EXPECT_EQ(info.bmiHeader.biSizeImage, 202752u);

  ASSERT_EQ(object_->SetOutputType(0, &type, 0), S_OK);
  ASSERT_EQ(object_->GetInputSizeInfo(0, &size, &lookahead, &alignment), S_OK);
  // A minimum of 1 byte, no lookahead and an alignment of 1 let input buffers of any size through.
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(lookahead, 0u);
  EXPECT_EQ(alignment, 1u);
  ASSERT_EQ(object_->GetOutputSizeInfo(0, &size, &alignment), S_OK);
  EXPECT_EQ(size, 202752u);
  EXPECT_EQ(alignment, 1u);
}

TEST_F(Zbq1DecoderDmoTest, DecodesPicturesToTheConvertersYuy2) {
  ASSERT_NO_FATAL_FAILURE(Negotiate(352, 288));
  // A picture with content, then pictures that keep it: rows written in the wrong order would show.
  const std::vector<std::vector<std::uint8_t>> pictures = {zbq1_test::ContentPicture(22, 18, 1), SkipPicture(22, 18, 1),
                                                           SkipPicture(22, 18)};
  const auto expected = ReferenceYuy2(pictures);
  ASSERT_EQ(object_->AllocateStreamingResources(), S_OK);
  for (size_t i = 0; i < pictures.size(); ++i) {
    // The time stamp is passed on whatever the flags say about it.
    const REFERENCE_TIME time = 1000 + static_cast<REFERENCE_TIME>(i) * kFrameDuration;
    ASSERT_EQ(Input(pictures[i], time, i == 1 ? 0 : DMO_INPUT_DATA_BUFFERF_TIME), S_OK);
    ComPtr<IMediaBuffer> out = MakeBuffer(202752);
    DMO_OUTPUT_DATA_BUFFER record;
    ASSERT_EQ(Output(out.Get(), record), S_OK) << i;
    EXPECT_EQ(record.dwStatus, 7u);
    EXPECT_EQ(record.rtTimestamp, time);
    EXPECT_EQ(record.rtTimelength, kFrameDuration);
    EXPECT_EQ(BufferBytes(out.Get()), expected[i]) << i;
    // The same buffer is offered again; S_FALSE shows the input has been used up.
    EXPECT_EQ(Output(out.Get(), record), S_FALSE) << "one input gives one picture";
  }
  EXPECT_EQ(object_->FreeStreamingResources(), S_OK);
}

TEST_F(Zbq1DecoderDmoTest, OutputRowsFollowTheOutputTypesStride) {
  // 40 pixels of 16 bits: 80 bytes a row; a 42-pixel-wide output type rounds 84 bytes to 84.
  MediaType input;
  MakeZbq1Type(input, 32, 16, kFrameDuration);
  ASSERT_EQ(object_->SetInputType(0, &input, 0), S_OK);
  MediaType output;
  MakeOutputType(output, MEDIASUBTYPE_YUY2, MAKEFOURCC('Y', 'U', 'Y', '2'), 16, 33, 16);
  ASSERT_EQ(object_->SetOutputType(0, &output, 0), S_OK);
  const auto picture = zbq1_test::ContentPicture(2, 1, 2);
  const auto expected = ReferenceYuy2({picture})[0];
  ASSERT_EQ(Input(picture, 0), S_OK);
  // The output type is 33 pixels wide. (33 * 16 + 7) >> 3 is 66 bytes, +3 makes 69, and clearing
  // the low two bits leaves 68 bytes a row for 16 rows.
  ComPtr<IMediaBuffer> out = MakeBuffer(68 * 16);
  DMO_OUTPUT_DATA_BUFFER record;
  ASSERT_EQ(Output(out.Get(), record), S_OK);
  const auto bytes = BufferBytes(out.Get());
  ASSERT_EQ(bytes.size(), 68u * 16) << "((33 * 16 + 7) >> 3) + 3, low two bits cleared: 68";
  for (int row = 0; row < 16; ++row)
    EXPECT_TRUE(std::equal(expected.begin() + row * 64, expected.begin() + row * 64 + 64, bytes.begin() + row * 68))
        << row;
}

TEST_F(Zbq1DecoderDmoTest, FailurePaths) {
  ASSERT_NO_FATAL_FAILURE(Negotiate(80, 48));
  ComPtr<IMediaBuffer> out = MakeBuffer(80 * 48 * 2);
  DMO_OUTPUT_DATA_BUFFER record;
  EXPECT_EQ(Output(out.Get(), record), S_FALSE) << "no input";

  // A first picture that cannot open the decoder fails; the next input opens it.
  zbq1::testing::HeaderFields damaged = Fields(5, 3);
  // With the marker zeroed, this picture cannot open the decoder.
  damaged.marker = 0;
  ASSERT_EQ(Input(zbq1::testing::WriteAllSkipPicture(damaged).bytes, 0), S_OK);
  // The failure shows only at output; ProcessInput accepted the damaged picture.
  EXPECT_EQ(Output(out.Get(), record), E_FAIL);
  EXPECT_EQ(Output(out.Get(), record), S_FALSE) << "the failed input is gone";

  ASSERT_EQ(Input(SkipPicture(5, 3), 0), S_OK);
  // The null buffer is refused before the held input is touched, so the next call still decodes
  // it.
  EXPECT_EQ(Output(nullptr, record), E_POINTER) << "no output buffer";
  EXPECT_EQ(Output(out.Get(), record), S_OK) << "the input is still held";

  // A wrong header after the open gives no output and leaves the decoder usable.
  ASSERT_EQ(Input(zbq1::testing::WriteAllSkipPicture(damaged).bytes, 0), S_OK);
  // Once the decoder is open, a bad picture gives S_FALSE instead of E_FAIL.
  EXPECT_EQ(Output(out.Get(), record), S_FALSE);
  ASSERT_EQ(Input(SkipPicture(5, 3), 0), S_OK);
  EXPECT_EQ(Output(out.Get(), record), S_OK);

  // A buffer smaller than a picture is not written past; nor is a picture of another size
  // converted into the negotiated one.
  ComPtr<IMediaBuffer> small = MakeBuffer(80 * 48 * 2 - 1);
  ASSERT_EQ(Input(SkipPicture(5, 3), 0), S_OK);
  // S_FALSE, and the buffer's length stays 0.
  EXPECT_EQ(Output(small.Get(), record), S_FALSE);
  EXPECT_EQ(BufferBytes(small.Get()).size(), 0u);

  // Calls out of order or with bad arguments.
  DWORD status = 0;
  // Two output buffers are offered to an object that has one output stream.
  EXPECT_EQ(object_->ProcessOutput(0, 2, &record, &status), E_INVALIDARG);
  EXPECT_EQ(object_->ProcessInput(1, out.Get(), 0, 0, 0), DMO_E_INVALIDSTREAMINDEX);
  EXPECT_EQ(object_->ProcessInput(0, nullptr, 0, 0, 0), E_POINTER);
  ComPtr<IMediaObject> fresh;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_Zbq1DecoderDmo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&fresh)));
  // A fresh object has no types set, so input, flushing and allocating streaming resources all
  // report that.
  EXPECT_EQ(fresh->ProcessInput(0, out.Get(), 0, 0, 0), DMO_E_TYPE_NOT_SET);
  EXPECT_EQ(fresh->Flush(), DMO_E_TYPE_NOT_SET);
  EXPECT_EQ(fresh->AllocateStreamingResources(), DMO_E_TYPE_NOT_SET);
}

TEST_F(Zbq1DecoderDmoTest, FlushDropsTheHeldInputAndDiscontinuityChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Negotiate(80, 48));
  ComPtr<IMediaBuffer> out = MakeBuffer(80 * 48 * 2);
  DMO_OUTPUT_DATA_BUFFER record;
  DWORD status = 0;
  ASSERT_EQ(Input(SkipPicture(5, 3), 0), S_OK);
  EXPECT_EQ(object_->GetInputStatus(0, &status), S_OK);
  EXPECT_EQ(status, DWORD{DMO_INPUT_STATUSF_ACCEPT_DATA}) << "input is accepted even while one is held";
  // Flush discards the held picture, so the output after it has nothing to give.
  EXPECT_EQ(object_->Flush(), S_OK);
  EXPECT_EQ(Output(out.Get(), record), S_FALSE);

  ASSERT_EQ(Input(SkipPicture(5, 3), 0), S_OK);
  // A discontinuity on stream 0 keeps the held picture, and the output after it still succeeds.
  EXPECT_EQ(object_->Discontinuity(0), S_OK);
  EXPECT_EQ(object_->Discontinuity(1), DMO_E_INVALIDSTREAMINDEX);
  EXPECT_EQ(Output(out.Get(), record), S_OK);
}

TEST_F(Zbq1DecoderDmoTest, ObjectsDecodeIndependently) {
  ComPtr<IMediaObject> other;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_Zbq1DecoderDmo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&other)));
  ASSERT_NO_FATAL_FAILURE(Negotiate(80, 48));
  ComPtr<IMediaBuffer> out = MakeBuffer(80 * 48 * 2);
  DMO_OUTPUT_DATA_BUFFER record;
  ASSERT_EQ(Input(SkipPicture(5, 3), 0), S_OK);
  ASSERT_EQ(Output(out.Get(), record), S_OK);
  // Destroying an object that opened its decoder leaves the other one decoding.
  object_.Swap(other);
  other.Reset();
  // The second object gets a different size: 2 by 1 macroblocks, or 32 by 16 pixels.
  ASSERT_NO_FATAL_FAILURE(Negotiate(32, 16));
  ASSERT_EQ(Input(SkipPicture(2, 1), 0), S_OK);
  EXPECT_EQ(Output(out.Get(), record), S_OK);
  // The reference is 32 * 16 * 2 = 1024 bytes, so out, sized for 80 by 48, must come back holding
  // just those bytes.
  EXPECT_EQ(BufferBytes(out.Get()), ReferenceYuy2({SkipPicture(2, 1)})[0]);
}

// Shared by the test thread and the calling thread. The event tells the test that the other thread
// is about to call, and done is set once the call has returned.
struct LockProbe {
  IMediaObject* object;
  HANDLE calling;  // set right before the call
  // Written with InterlockedExchange and read by the test thread with no lock; volatile keeps that
  // read from being cached.
  volatile LONG done = 0;
};

DWORD WINAPI CallFromAnotherThread(void* arg) {
  auto* probe = static_cast<LockProbe*>(arg);
  DWORD inputs = 0;
  DWORD outputs = 0;
  // The event is set before the call rather than after, because a call held back by the lock could
  // never set it.
  SetEvent(probe->calling);
  probe->object->GetStreamCount(&inputs, &outputs);
  InterlockedExchange(&probe->done, 1);
  return 0;
}

TEST_F(Zbq1DecoderDmoTest, LockIsHeldAcrossCallsAndKeepsOtherThreadsOut) {
  // Releasing a lock that is not held is refused.
  EXPECT_EQ(object_->Lock(FALSE), E_FAIL) << "nothing to release";
  ASSERT_EQ(object_->Lock(TRUE), S_OK);
  DWORD inputs = 0;
  DWORD outputs = 0;
  EXPECT_EQ(object_->GetStreamCount(&inputs, &outputs), S_OK) << "the holder may still call";

  // A manual-reset event, created unsignalled.
  LockProbe probe{object_.Get(), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  ASSERT_NE(probe.calling, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, CallFromAnotherThread, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(probe.calling, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  // Nothing signals a call that did not get in, so this one wait is bounded. The other thread is
  // already at the call when it starts: a lock that let it in would show unless that thread were
  // kept off the processor for the whole half second, and a working lock never fails here.
  EXPECT_EQ(WaitForSingleObject(thread, 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "another thread waits";
  // done is still 0, so the call has not returned while the lock was held.
  EXPECT_EQ(probe.done, 0);
  // Releasing the lock lets the waiting call through, so the thread should end well within the
  // ten-second wait.
  EXPECT_EQ(object_->Lock(FALSE), S_OK);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(thread);
  CloseHandle(probe.calling);
  EXPECT_EQ(probe.done, 1);
}

}  // namespace
}  // namespace quorvel_test
