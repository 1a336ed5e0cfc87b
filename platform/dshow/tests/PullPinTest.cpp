// The pull reader against an in-memory IAsyncReader that uses the system memory allocator, the
// way a file source does.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PullPin.h"

namespace dshow {
namespace {

// Serves a byte vector through IAsyncReader. Only RequestAllocator, SyncReadAligned and Length do
// any work; the queued Request and WaitForNext, and SyncRead, return E_NOTIMPL, so the only reads
// that can succeed are synchronous aligned reads of whole samples.
class MemoryReader : public IAsyncReader {
 public:
  explicit MemoryReader(std::vector<BYTE> data) : data_(std::move(data)) {}
  // Gives back the reference kept from RequestAllocator. The reference handed to the caller is the
  // caller's to release.
  ~MemoryReader() {
    if (allocator_) allocator_->Release();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IAsyncReader) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Counts down without ever deleting, since the reader lives on the stack; refs lets a test check
  // that every reference the puller took was given back.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }

  // Ignores the proposed allocator and creates a system memory allocator. The caller's buffer
  // count and prefix are kept, but this reader picks the buffer size and alignment. One reference
  // stays in allocator_ and a second goes out through out.
  HRESULT STDMETHODCALLTYPE RequestAllocator(IMemAllocator*, ALLOCATOR_PROPERTIES* props, IMemAllocator** out) override {
    HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                  reinterpret_cast<void**>(&allocator_));
    if (FAILED(hr)) return hr;
    ALLOCATOR_PROPERTIES wanted = *props, actual = {};
    wanted.cbBuffer = pieceBytes;  // the reader decides the piece size and the alignment here
    wanted.cbAlign = alignment;
    if (FAILED(hr = allocator_->SetProperties(&wanted, &actual))) return hr;
    *out = allocator_;
    allocator_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Request(IMediaSample*, DWORD_PTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WaitForNext(DWORD, IMediaSample**, DWORD_PTR*) override { return E_NOTIMPL; }
  // Turns the sample's times back into a byte range by dividing by kUnitsPerByte. Both ends must
  // fall on the alignment, and the copy is clipped at the end of the data. Example: a 2500-byte
  // file read in 1000-byte pieces ends with the range 2000..3000, which copies 500 bytes, sets the
  // length to 500 and returns S_FALSE for the short read.
  HRESULT STDMETHODCALLTYPE SyncReadAligned(IMediaSample* sample) override {
    REFERENCE_TIME start = 0, stop = 0;
    sample->GetTime(&start, &stop);
    LONGLONG from = start / CPullPin::kUnitsPerByte, to = stop / CPullPin::kUnitsPerByte;
    if (from % alignment != 0 || to % alignment != 0) return VFW_E_BADALIGN;
    // Only reads that pass the alignment check are recorded, by their first byte, for the tests to
    // compare.
    reads.push_back(from);
    LONGLONG end = to < static_cast<LONGLONG>(data_.size()) ? to : static_cast<LONGLONG>(data_.size());
    BYTE* target = nullptr;
    sample->GetPointer(&target);
    std::memcpy(target, data_.data() + from, static_cast<size_t>(end - from));
    sample->SetActualDataLength(static_cast<long>(end - from));
    return end == to ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE SyncRead(LONGLONG, LONG, BYTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Length(LONGLONG* total, LONGLONG* available) override {
    *total = *available = static_cast<LONGLONG>(data_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE BeginFlush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EndFlush() override { return S_OK; }

  // Starts at 1 for the test's own hold on the reader.
  ULONG refs = 1;
  // The buffer size the allocator is asked for, which is the size of each piece.
  long pieceBytes = 1000;
  // Both ends of every read must be a multiple of this, in bytes.
  long alignment = 1;
  std::vector<LONGLONG> reads;

 private:
  std::vector<BYTE> data_;
  IMemAllocator* allocator_ = nullptr;
};

// Records each piece's bytes and time stamps, and sets ended when the pulling stops: at end of
// stream, on an error, or when Receive refuses a piece.
class RecordingPuller : public CPullPin {
 public:
  // Manual reset and initially clear. PullToTheEnd clears it again before each run, so one puller
  // can be run several times.
  RecordingPuller() : ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~RecordingPuller() override {
    // Disconnecting here releases the reader, so a test can check its count once the puller is
    // gone.
    Disconnect();
    CloseHandle(ended);
  }
  HRESULT receiveResult = S_OK;
  std::vector<BYTE> received;
  std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> times;
  HANDLE ended;
  int endOfStreams = 0;
  HRESULT error = S_OK;  // what OnError was told

 protected:
  // Only the actual data length is kept, so the short last piece adds just its real bytes. A
  // refusal also sets ended, because the tests expect no EndOfStream after one.
  HRESULT Receive(IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    received.insert(received.end(), data, data + sample->GetActualDataLength());
    REFERENCE_TIME start = 0, stop = 0;
    sample->GetTime(&start, &stop);
    times.emplace_back(start, stop);
    if (receiveResult != S_OK) SetEvent(ended);
    return receiveResult;
  }
  HRESULT EndOfStream() override {
    ++endOfStreams;
    SetEvent(ended);
    return S_OK;
  }
  void OnError(HRESULT hr) override {
    error = hr;
    SetEvent(ended);
  }
};

// Byte i is (i * 31 + 7) mod 256, so a piece placed at the wrong offset shows as a mismatch. For
// example, byte 1 is 38 and byte 9 is 30.
std::vector<BYTE> FileBytes(size_t size) {
  std::vector<BYTE> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 31 + 7);
  return bytes;
}

class PullPinTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }
  void TearDown() override { CoUninitialize(); }
  // Waits up to ten seconds for the end before going inactive. A failed ASSERT here returns from
  // this helper only, not from the test.
  void PullToTheEnd(RecordingPuller& puller) {
    ResetEvent(puller.ended);
    ASSERT_HRESULT_SUCCEEDED(puller.Active());
    ASSERT_EQ(WaitForSingleObject(puller.ended, 10000), WAIT_OBJECT_0);
    ASSERT_HRESULT_SUCCEEDED(puller.Inactive());
  }
};

// 2500 bytes in 1000-byte pieces take three reads, at 0, 1000 and 2000. The second piece is
// stamped 1000..2000 bytes in time units.
TEST_F(PullPinTest, ReadsTheWholeFileInPiecesStampedWithTheirByteRange) {
  const std::vector<BYTE> file = FileBytes(2500);
  MemoryReader reader(file);
  {
    RecordingPuller puller;
    ASSERT_HRESULT_SUCCEEDED(puller.Connect(&reader));
    LONGLONG length = 0;
    ASSERT_HRESULT_SUCCEEDED(puller.Duration(&length));
    EXPECT_EQ(length, 2500);
    PullToTheEnd(puller);
    EXPECT_EQ(puller.received, file);
    EXPECT_EQ(reader.reads, (std::vector<LONGLONG>{0, 1000, 2000}));
    ASSERT_EQ(puller.times.size(), 3u);
    EXPECT_EQ(puller.times[1].first, 1000 * CPullPin::kUnitsPerByte);
    EXPECT_EQ(puller.times[1].second, 2000 * CPullPin::kUnitsPerByte);
    EXPECT_EQ(puller.endOfStreams, 1);
    // A second Connect is refused while the first connection holds.
    EXPECT_EQ(puller.Connect(&reader), VFW_E_ALREADY_CONNECTED);
  }
  // Back to 1 only if the puller released every reference when its destructor ran Disconnect.
  EXPECT_EQ(reader.refs, 1u) << "the reader is released on disconnection";
}

TEST_F(PullPinTest, SeekSetsTheRangeOfTheNextRunOnly) {
  const std::vector<BYTE> file = FileBytes(2500);
  MemoryReader reader(file);
  RecordingPuller puller;
  ASSERT_HRESULT_SUCCEEDED(puller.Connect(&reader));
  // A stop past the end of the file is cut to the file's 2500 bytes.
  ASSERT_HRESULT_SUCCEEDED(puller.Seek(1200, 1000000));
  PullToTheEnd(puller);
  EXPECT_EQ(puller.received, std::vector<BYTE>(file.begin() + 1200, file.end()));

  // The position stays at the end; a seek back to 0 reads the file again.
  puller.received.clear();
  PullToTheEnd(puller);
  EXPECT_TRUE(puller.received.empty());
  ASSERT_HRESULT_SUCCEEDED(puller.Seek(0, 1500));
  PullToTheEnd(puller);
  EXPECT_EQ(puller.received, std::vector<BYTE>(file.begin(), file.begin() + 1500));
  EXPECT_EQ(puller.Seek(-1, 10), E_INVALIDARG);
}

// A reader that reads whole sectors: the reads start and end on the alignment, the pieces still
// start exactly at the position sought.
TEST_F(PullPinTest, ASeekOffTheReadersAlignmentStartsExactlyAtItsByte) {
  // Seeking 1200 reads from 1024, the sector below it; the first piece still starts at byte 1200
  // and runs to 2048. The next read, 2048..3072, is clipped to 3000.
  const std::vector<BYTE> file = FileBytes(3000);
  MemoryReader reader(file);
  reader.pieceBytes = 1100;  // not a whole number of sectors: the pieces are 1024 bytes
  reader.alignment = 512;
  RecordingPuller puller;
  ASSERT_HRESULT_SUCCEEDED(puller.Connect(&reader));
  ASSERT_HRESULT_SUCCEEDED(puller.Seek(1200, 3000));
  PullToTheEnd(puller);
  EXPECT_EQ(puller.received, std::vector<BYTE>(file.begin() + 1200, file.end()));
  EXPECT_EQ(reader.reads, (std::vector<LONGLONG>{1024, 2048}));
  ASSERT_EQ(puller.times.size(), 2u);
  EXPECT_EQ(puller.times[0].first, 1200 * CPullPin::kUnitsPerByte);
  EXPECT_EQ(puller.times[0].second, 2048 * CPullPin::kUnitsPerByte);
  EXPECT_EQ(puller.times[1].second, 3000 * CPullPin::kUnitsPerByte);

  // A range that ends inside a sector ends at its byte too.
  puller.received.clear();
  ASSERT_HRESULT_SUCCEEDED(puller.Seek(100, 700));
  PullToTheEnd(puller);
  EXPECT_EQ(puller.received, std::vector<BYTE>(file.begin() + 100, file.begin() + 700));
}

// S_FALSE stops the pulling as asked; a failure stops it too, and goes to OnError like a failed read.
TEST_F(PullPinTest, StopsPullingWhenReceiveRefusesAPiece) {
  // A file of 5000 bytes leaves pieces still to read after the first, so a single received piece
  // shows the pulling stopped. Only the failure reaches OnError.
  for (HRESULT refusal : {S_FALSE, VFW_E_BUFFER_OVERFLOW}) {
    SCOPED_TRACE(refusal);
    MemoryReader reader(FileBytes(5000));
    RecordingPuller puller;
    ASSERT_HRESULT_SUCCEEDED(puller.Connect(&reader));
    puller.receiveResult = refusal;
    PullToTheEnd(puller);
    EXPECT_EQ(puller.times.size(), 1u);
    EXPECT_EQ(puller.endOfStreams, 0);
    EXPECT_EQ(puller.error, refusal == S_FALSE ? S_OK : refusal);
  }
  MemoryReader reader(FileBytes(5000));
  RecordingPuller puller;
  ASSERT_HRESULT_SUCCEEDED(puller.Connect(&reader));
  ASSERT_HRESULT_SUCCEEDED(puller.Active());
  // Seeking is refused while the pulling is active.
  EXPECT_EQ(puller.Seek(0, 10), VFW_E_WRONG_STATE) << "no seeking while pulling";
  ASSERT_HRESULT_SUCCEEDED(puller.Inactive());
}

TEST_F(PullPinTest, UpstreamWithoutReaderIsRefused) {
  // An upstream that offers no IAsyncReader. Its fixed counts suit an object on the stack. Connect
  // passes on E_NOINTERFACE, and the puller stays unconnected.
  struct NoReader : IUnknown {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
  } upstream;
  RecordingPuller puller;
  EXPECT_EQ(puller.Connect(&upstream), E_NOINTERFACE);
  EXPECT_EQ(puller.Active(), VFW_E_NOT_CONNECTED);
}

}  // namespace
}  // namespace dshow
