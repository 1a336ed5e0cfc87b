/*
 * Registers the freshly built server once before any test runs, finds its module and calls its
 * exports, builds VIDEOINFOHEADER media types for ZBQ1 input and for uncompressed output, and
 * supplies an IMediaBuffer that the tests own. MakeBuffer hands out a TestMediaBuffer that holds
 * its own copy of the bytes. BufferBytes reads back only the valid length of any buffer.
 */
#include "TestEnvironment.h"

#include "ComServerEnvironment.h"

#include <gtest/gtest.h>
#include <dshow.h>

#include "QuorvelGuids.h"

namespace quorvel_test {
namespace {

// This is a namespace-scope constant, so the registration call runs during static initialisation,
// before the test framework starts any test.
const bool g_registered = tovex_test::RegisterServersBeforeTests({QUORVEL_DLL});

// MoInitMediaType allocates a format block the size of a VIDEOINFOHEADER. The header is then
// zeroed and only the bitmap fields are set, so AvgTimePerFrame stays zero unless the caller fills
// it in.
void MakeVideoType(MediaType& type, const GUID& subtype, DWORD compression, WORD bitCount, LONG width, LONG height) {
  ASSERT_HRESULT_SUCCEEDED(MoInitMediaType(&type, sizeof(VIDEOINFOHEADER)));
  type->majortype = MEDIATYPE_Video;
  type->subtype = subtype;
  type->formattype = FORMAT_VideoInfo;
  VIDEOINFOHEADER* info = type.VideoInfo();
  *info = {};
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = bitCount;
  info->bmiHeader.biCompression = compression;
}

class TestMediaBuffer final : public IMediaBuffer {
 public:
  // The capacity is maxLength and any bytes beyond it are dropped: maxLength 4 with six bytes
  // keeps the first four, with a valid length of 4.
  TestMediaBuffer(DWORD maxLength, const std::vector<std::uint8_t>& bytes) : bytes_(maxLength) {
    std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), maxLength), bytes_.begin());
    length_ = static_cast<DWORD>(std::min<size_t>(bytes.size(), maxLength));
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IMediaBuffer) {
      *ppv = static_cast<IMediaBuffer*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG count = InterlockedDecrement(&refs_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }
  HRESULT STDMETHODCALLTYPE SetLength(DWORD length) override {
    // The valid length can never go past the capacity fixed at construction.
    if (length > bytes_.size()) return E_INVALIDARG;
    length_ = length;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* maxLength) override {
    *maxLength = static_cast<DWORD>(bytes_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** data, DWORD* length) override {
    if (data) *data = bytes_.data();
    if (length) *length = length_;
    return S_OK;
  }

 private:
  ~TestMediaBuffer() = default;
  // The count starts at one because the creator holds the first reference, which MakeBuffer adopts
  // with Attach instead of adding another.
  volatile LONG refs_ = 1;
  std::vector<BYTE> bytes_;
  DWORD length_ = 0;
};

}  // namespace

HMODULE QuorvelModule() { return tovex_test::ServerModule(QUORVEL_DLL); }

HRESULT CallExport(const char* name) { return tovex_test::CallServerExport(QuorvelModule(), name); }

void MakeZbq1Type(MediaType& type, LONG width, LONG height, REFERENCE_TIME frameDuration) {
  MakeVideoType(type, MEDIASUBTYPE_Zbq1, kZbq1FourCC, 24, width, height);
  type.VideoInfo()->AvgTimePerFrame = frameDuration;
}

void MakeOutputType(MediaType& type, const GUID& subtype, DWORD compression, WORD bitCount, LONG width, LONG height) {
  MakeVideoType(type, subtype, compression, bitCount, width, height);
}

ComPtr<IMediaBuffer> MakeBuffer(DWORD maxLength, const std::vector<std::uint8_t>& bytes) {
  ComPtr<IMediaBuffer> buffer;
  buffer.Attach(new TestMediaBuffer(maxLength, bytes));
  return buffer;
}

std::vector<std::uint8_t> BufferBytes(IMediaBuffer* buffer) {
  BYTE* data = nullptr;
  DWORD length = 0;
  buffer->GetBufferAndLength(&data, &length);
  return std::vector<std::uint8_t>(data, data + length);
}

}  // namespace quorvel_test
