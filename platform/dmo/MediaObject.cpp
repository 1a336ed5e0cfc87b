/*
 * Implements the IMediaObject calls for a media object with one input and one output. Each call
 * checks its arguments and the object's state, then hands the work to the derived Internal*
 * operations. Every public call except Lock(TRUE)'s take goes through a CAutoLock on lock_, so the
 * checks see a stable state and the Internal* operations never overlap. The input and output types
 * are kept as owned copies, each with a set flag; processing, flushing and discontinuity need both
 * flags set. Streaming resources are allocated on the first ProcessInput or ProcessOutput unless
 * the host calls AllocateStreamingResources first, and Lock lets one thread hold lock_ across
 * several calls.
 */
#include "MediaObject.h"

#include "MediaTypeRuntime.h"
#include <objbase.h>

namespace dmo {
namespace {

using dshow::CAutoLock;

// Stream index 0 is the only valid one in either direction, which matches the counts of 1 that
// GetStreamCount reports.
bool ValidStream(DWORD stream) { return stream == 0; }

}  // namespace

CMediaObject::CMediaObject(const wchar_t* name, IUnknown* outer) : CUnknown(name, outer) {}

// The types are copies made by MoCopyMediaType, so each is freed only while its set flag says a
// copy is held. An unset type is zeroed and has nothing to free.
CMediaObject::~CMediaObject() {
  if (inputSet_) MoFreeMediaType(&inputType_);
  if (outputSet_) MoFreeMediaType(&outputType_);
  if (freeThreadedMarshaler_) freeThreadedMarshaler_->Release();
}

HRESULT STDMETHODCALLTYPE CMediaObject::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IMediaObject) return dshow::GetInterface(static_cast<IMediaObject*>(this), ppv);
  // IMarshal is answered only after AggregateFreeThreadedMarshaler has succeeded. Before that, the
  // request falls through to CUnknown like any other interface.
  if (riid == IID_IMarshal && freeThreadedMarshaler_) return freeThreadedMarshaler_->QueryInterface(riid, ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// GetOwner is passed as the outer unknown, so the marshaler's IUnknown delegates to this object or
// its aggregator. That is what lets NonDelegatingQueryInterface hand out the marshaler's IMarshal.
// A second call finds the marshaler already held and returns S_OK without creating another.
HRESULT CMediaObject::AggregateFreeThreadedMarshaler() {
  if (freeThreadedMarshaler_) return S_OK;
  return CoCreateFreeThreadedMarshaler(GetOwner(), &freeThreadedMarshaler_);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetStreamCount(DWORD* inputs, DWORD* outputs) {
  CAutoLock guard(&lock_);
  if (!inputs || !outputs) return E_POINTER;
  *inputs = 1;
  *outputs = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetInputStreamInfo(DWORD stream, DWORD* flags) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!flags) return E_POINTER;
  return InternalGetInputStreamInfo(flags);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetOutputStreamInfo(DWORD stream, DWORD* flags) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!flags) return E_POINTER;
  return InternalGetOutputStreamInfo(flags);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetInputType(DWORD stream, DWORD index, DMO_MEDIA_TYPE* type) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  // type is not checked here. A null type is passed on, so the derived class can answer only
  // whether the index exists.
  return InternalGetInputType(index, type);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetOutputType(DWORD stream, DWORD index, DMO_MEDIA_TYPE* type) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  return InternalGetOutputType(index, type);
}

// Shared body of SetInputType and SetOutputType, called with lock_ held. Example: flags
// CLEAR|TEST_ONLY pass the mask test but are refused with E_INVALIDARG in the clear branch. CLEAR
// alone drops the held type and succeeds even when no type was set.
HRESULT CMediaObject::SetType(bool input, const DMO_MEDIA_TYPE* type, DWORD flags) {
  if (flags & ~(DMO_SET_TYPEF_TEST_ONLY | DMO_SET_TYPEF_CLEAR)) return E_INVALIDARG;
  DMO_MEDIA_TYPE& current = input ? inputType_ : outputType_;
  bool& isSet = input ? inputSet_ : outputSet_;
  if (flags & DMO_SET_TYPEF_CLEAR) {
    if (flags & DMO_SET_TYPEF_TEST_ONLY) return E_INVALIDARG;
    if (isSet) MoFreeMediaType(&current);
    current = {};
    isSet = false;
    return S_OK;
  }
  if (!type) return E_POINTER;
  HRESULT hr = input ? InternalCheckInputType(type) : InternalCheckOutputType(type);
  // A failure code from the check is passed on unchanged. S_FALSE, or any other success code that
  // is not S_OK, becomes DMO_E_TYPE_NOT_ACCEPTED.
  if (hr != S_OK) return FAILED(hr) ? hr : DMO_E_TYPE_NOT_ACCEPTED;
  if (flags & DMO_SET_TYPEF_TEST_ONLY) return S_OK;

  // The new type is copied before the old one is freed, so a failed copy leaves the current type
  // and its flag untouched.
  DMO_MEDIA_TYPE copy = {};
  if (FAILED(hr = MoCopyMediaType(&copy, type))) return hr;
  if (isSet) MoFreeMediaType(&current);
  current = copy;
  isSet = true;
  // Only setting the input type notifies the derived class. Setting the output type, a test or a
  // clear does not.
  if (input) InternalInputTypeSet();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaObject::SetInputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  return SetType(true, type, flags);
}

HRESULT STDMETHODCALLTYPE CMediaObject::SetOutputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  return SetType(false, type, flags);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetInputCurrentType(DWORD stream, DMO_MEDIA_TYPE* type) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!type) return E_POINTER;
  if (!inputSet_) return DMO_E_TYPE_NOT_SET;
  // The caller receives its own copy, which it must free; the held type stays with this object.
  return MoCopyMediaType(type, &inputType_);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetOutputCurrentType(DWORD stream, DMO_MEDIA_TYPE* type) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!type) return E_POINTER;
  if (!outputSet_) return DMO_E_TYPE_NOT_SET;
  return MoCopyMediaType(type, &outputType_);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetInputSizeInfo(DWORD stream, DWORD* size, DWORD* lookahead,
                                                         DWORD* alignment) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!size || !lookahead || !alignment) return E_POINTER;
  // Size information depends on the negotiated type, so it is refused until that direction's type
  // is set. The pointer checks come first, so null pointers give E_POINTER even when no type is
  // set.
  if (!inputSet_) return DMO_E_TYPE_NOT_SET;
  return InternalGetInputSizeInfo(size, lookahead, alignment);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetOutputSizeInfo(DWORD stream, DWORD* size, DWORD* alignment) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!size || !alignment) return E_POINTER;
  if (!outputSet_) return DMO_E_TYPE_NOT_SET;
  return InternalGetOutputSizeInfo(size, alignment);
}

HRESULT STDMETHODCALLTYPE CMediaObject::GetInputMaxLatency(DWORD stream, REFERENCE_TIME* latency) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!latency) return E_POINTER;
  return InternalGetInputMaxLatency(latency);
}

HRESULT STDMETHODCALLTYPE CMediaObject::SetInputMaxLatency(DWORD stream, REFERENCE_TIME latency) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  return InternalSetInputMaxLatency(latency);
}

HRESULT STDMETHODCALLTYPE CMediaObject::Flush() {
  CAutoLock guard(&lock_);
  if (!TypesSet()) return DMO_E_TYPE_NOT_SET;
  return InternalFlush();
}

HRESULT STDMETHODCALLTYPE CMediaObject::Discontinuity(DWORD stream) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!TypesSet()) return DMO_E_TYPE_NOT_SET;
  return InternalDiscontinuity();
}

// The flag is set only when the derived allocation succeeds. A failed allocation is therefore
// tried again on the next AllocateStreamingResources, ProcessInput or ProcessOutput.
HRESULT CMediaObject::EnsureStreamingResources() {
  if (resourcesAllocated_) return S_OK;
  HRESULT hr = InternalAllocateStreamingResources();
  if (SUCCEEDED(hr)) resourcesAllocated_ = true;
  return hr;
}

HRESULT STDMETHODCALLTYPE CMediaObject::AllocateStreamingResources() {
  CAutoLock guard(&lock_);
  if (!TypesSet()) return DMO_E_TYPE_NOT_SET;
  return EnsureStreamingResources();
}

HRESULT STDMETHODCALLTYPE CMediaObject::FreeStreamingResources() {
  CAutoLock guard(&lock_);
  if (!resourcesAllocated_) return S_OK;
  // The flag is cleared before the derived free runs. Even after a failed free, the next
  // processing call allocates again.
  resourcesAllocated_ = false;
  return InternalFreeStreamingResources();
}

// Any answer from InternalAcceptingInput other than S_OK, including S_FALSE or a failure, is
// reported as flags 0. The call itself still returns S_OK.
HRESULT STDMETHODCALLTYPE CMediaObject::GetInputStatus(DWORD stream, DWORD* flags) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!flags) return E_POINTER;
  *flags = InternalAcceptingInput() == S_OK ? DMO_INPUT_STATUSF_ACCEPT_DATA : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaObject::ProcessInput(DWORD stream, IMediaBuffer* buffer, DWORD flags,
                                                     REFERENCE_TIME time, REFERENCE_TIME length) {
  CAutoLock guard(&lock_);
  if (!ValidStream(stream)) return DMO_E_INVALIDSTREAMINDEX;
  if (!buffer) return E_POINTER;
  if (!TypesSet()) return DMO_E_TYPE_NOT_SET;
  // Resources are allocated here when the host has not called AllocateStreamingResources. This
  // comes after the type check because allocation needs both types.
  HRESULT hr = EnsureStreamingResources();
  if (FAILED(hr)) return hr;
  if (InternalAcceptingInput() != S_OK) return DMO_E_NOTACCEPTING;
  return InternalProcessInput(buffer, flags, time, length);
}

HRESULT STDMETHODCALLTYPE CMediaObject::ProcessOutput(DWORD flags, DWORD count, DMO_OUTPUT_DATA_BUFFER* buffers,
                                                      DWORD* status) {
  CAutoLock guard(&lock_);
  // Only one output buffer is supported, and DISCARD_WHEN_NO_BUFFER is the only flag allowed. For
  // example, count 2 or any other flag bit gives E_INVALIDARG before either pointer is touched.
  if (count != 1 || (flags & ~DWORD{DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER})) return E_INVALIDARG;
  if (!buffers || !status) return E_POINTER;
  *status = 0;
  // Both status words are zeroed before the type check. The caller therefore reads zero status
  // even when the call fails with DMO_E_TYPE_NOT_SET or an allocation error.
  buffers[0].dwStatus = 0;
  if (!TypesSet()) return DMO_E_TYPE_NOT_SET;
  HRESULT hr = EnsureStreamingResources();
  if (FAILED(hr)) return hr;
  return InternalProcessOutput(flags, &buffers[0]);
}

// Lock(TRUE) takes lock_ and keeps it. The owner is recorded only on the outermost take, and the
// depth counts nested takes. Example: two Lock(TRUE) calls on one thread raise the depth to 2. The
// first Lock(FALSE) lowers it to 1 and releases one hold; the second lowers it to 0, clears the
// owner and releases the last hold.
HRESULT STDMETHODCALLTYPE CMediaObject::Lock(LONG lock) {
  DWORD self = GetCurrentThreadId();
  if (lock) {
    lock_.Lock();  // held until the matching Lock(FALSE)
    if (explicitLockDepth_ == 0) explicitLockOwner_ = self;
    ++explicitLockDepth_;
    return S_OK;
  }
  CAutoLock guard(&lock_);
  // A release without a matching take must not leave a section that this thread does not hold.
  if (explicitLockDepth_ == 0 || explicitLockOwner_ != self) return E_FAIL;
  if (--explicitLockDepth_ == 0) explicitLockOwner_ = 0;
  // Releases one hold taken by a Lock(TRUE); the guard's own hold is released when the guard
  // leaves scope.
  lock_.Unlock();
  return S_OK;
}

}  // namespace dmo
