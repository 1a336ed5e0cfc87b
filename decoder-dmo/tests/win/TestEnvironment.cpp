#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <dshow.h>

#include "QuorvelGuids.h"

namespace quorvel_test {
namespace {

HMODULE g_module = nullptr;

class QuorvelEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    g_module = LoadLibraryA(QUORVEL_DLL);
    ASSERT_NE(g_module, nullptr) << "cannot load " << QUORVEL_DLL;
    ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    CoUninitialize();
  }
};

const auto* g_environment = ::testing::AddGlobalTestEnvironment(new QuorvelEnvironment);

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
  volatile LONG refs_ = 1;
  std::vector<BYTE> bytes_;
  DWORD length_ = 0;
};

}  // namespace

HMODULE QuorvelModule() { return g_module; }

HRESULT CallExport(const char* name) {
  using Export = HRESULT(STDAPICALLTYPE*)();
  auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(g_module, name)));
  return function ? function() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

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
