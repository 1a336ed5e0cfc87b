// Base of a media object with one input and one output stream.
//
// The base implements IMediaObject: it checks stream indexes and pointers, keeps the current input
// and output types, requires both types where processing needs them, allocates streaming
// resources on first use and takes the object's lock around every call. A derived class supplies
// the Internal* operations, which therefore never run at the same time.
//
// The object is a CUnknown (aggregatable); AggregateFreeThreadedMarshaler lets it answer IMarshal
// through the free-threaded marshaler, for objects registered with ThreadingModel "Both".
#pragma once

#include <windows.h>
#include <mediaerr.h>
#include <mediaobj.h>

#include "ComBase.h"
#include "CritSec.h"

namespace dmo {

// Output stream flags that the mingw-w64 headers leave out.
inline constexpr DWORD kOutputStreamWholeSamples = 0x1;
inline constexpr DWORD kOutputStreamSingleSamplePerBuffer = 0x2;
inline constexpr DWORD kOutputStreamFixedSampleSize = 0x4;

class CMediaObject : public dshow::CUnknown, public IMediaObject {
 public:
  CMediaObject(const wchar_t* name, IUnknown* outer);
  ~CMediaObject() override;

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // Creates the free-threaded marshaler inside this object (call once, right after construction).
  HRESULT AggregateFreeThreadedMarshaler();

  // IMediaObject
  HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* inputs, DWORD* outputs) override;
  HRESULT STDMETHODCALLTYPE GetInputStreamInfo(DWORD stream, DWORD* flags) override;
  HRESULT STDMETHODCALLTYPE GetOutputStreamInfo(DWORD stream, DWORD* flags) override;
  HRESULT STDMETHODCALLTYPE GetInputType(DWORD stream, DWORD index, DMO_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetOutputType(DWORD stream, DWORD index, DMO_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE SetInputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE SetOutputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE GetInputCurrentType(DWORD stream, DMO_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetOutputCurrentType(DWORD stream, DMO_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetInputSizeInfo(DWORD stream, DWORD* size, DWORD* lookahead, DWORD* alignment) override;
  HRESULT STDMETHODCALLTYPE GetOutputSizeInfo(DWORD stream, DWORD* size, DWORD* alignment) override;
  HRESULT STDMETHODCALLTYPE GetInputMaxLatency(DWORD stream, REFERENCE_TIME* latency) override;
  HRESULT STDMETHODCALLTYPE SetInputMaxLatency(DWORD stream, REFERENCE_TIME latency) override;
  HRESULT STDMETHODCALLTYPE Flush() override;
  HRESULT STDMETHODCALLTYPE Discontinuity(DWORD stream) override;
  HRESULT STDMETHODCALLTYPE AllocateStreamingResources() override;
  HRESULT STDMETHODCALLTYPE FreeStreamingResources() override;
  HRESULT STDMETHODCALLTYPE GetInputStatus(DWORD stream, DWORD* flags) override;
  HRESULT STDMETHODCALLTYPE ProcessInput(DWORD stream, IMediaBuffer* buffer, DWORD flags, REFERENCE_TIME time,
                                         REFERENCE_TIME length) override;
  HRESULT STDMETHODCALLTYPE ProcessOutput(DWORD flags, DWORD count, DMO_OUTPUT_DATA_BUFFER* buffers,
                                          DWORD* status) override;
  // Takes (TRUE) or releases (FALSE) the object's lock for the calling thread; the host may hold
  // it across several calls.
  HRESULT STDMETHODCALLTYPE Lock(LONG lock) override;

 protected:
  // The current types; null while not set. Called from the Internal* operations (lock held).
  const DMO_MEDIA_TYPE* InputType() const { return inputSet_ ? &inputType_ : nullptr; }
  const DMO_MEDIA_TYPE* OutputType() const { return outputSet_ ? &outputType_ : nullptr; }

  virtual HRESULT InternalGetInputStreamInfo(DWORD* flags) = 0;
  virtual HRESULT InternalGetOutputStreamInfo(DWORD* flags) = 0;
  virtual HRESULT InternalCheckInputType(const DMO_MEDIA_TYPE* type) = 0;
  virtual HRESULT InternalCheckOutputType(const DMO_MEDIA_TYPE* type) = 0;
  // Called after a type has been set (not for a test or a clear).
  virtual void InternalInputTypeSet() {}
  // type may be null: the answer then only says whether the index exists.
  virtual HRESULT InternalGetInputType(DWORD index, DMO_MEDIA_TYPE* type) = 0;
  virtual HRESULT InternalGetOutputType(DWORD index, DMO_MEDIA_TYPE* type) = 0;
  virtual HRESULT InternalGetInputSizeInfo(DWORD* size, DWORD* lookahead, DWORD* alignment) = 0;
  virtual HRESULT InternalGetOutputSizeInfo(DWORD* size, DWORD* alignment) = 0;
  virtual HRESULT InternalGetInputMaxLatency(REFERENCE_TIME* latency) = 0;
  virtual HRESULT InternalSetInputMaxLatency(REFERENCE_TIME latency) = 0;
  virtual HRESULT InternalFlush() = 0;
  virtual HRESULT InternalDiscontinuity() = 0;
  virtual HRESULT InternalAllocateStreamingResources() = 0;
  virtual HRESULT InternalFreeStreamingResources() = 0;
  // S_OK when a new input is accepted now.
  virtual HRESULT InternalAcceptingInput() = 0;
  virtual HRESULT InternalProcessInput(IMediaBuffer* buffer, DWORD flags, REFERENCE_TIME time,
                                       REFERENCE_TIME length) = 0;
  virtual HRESULT InternalProcessOutput(DWORD flags, DMO_OUTPUT_DATA_BUFFER* output) = 0;

 private:
  HRESULT SetType(bool input, const DMO_MEDIA_TYPE* type, DWORD flags);
  bool TypesSet() const { return inputSet_ && outputSet_; }
  // Allocates the streaming resources when the host has not done so itself.
  HRESULT EnsureStreamingResources();

  dshow::CCritSec lock_;
  DWORD explicitLockOwner_ = 0;  // the thread holding Lock(TRUE), and how often
  LONG explicitLockDepth_ = 0;
  DMO_MEDIA_TYPE inputType_ = {};
  DMO_MEDIA_TYPE outputType_ = {};
  bool inputSet_ = false;
  bool outputSet_ = false;
  bool resourcesAllocated_ = false;
  IUnknown* freeThreadedMarshaler_ = nullptr;
};

}  // namespace dmo
