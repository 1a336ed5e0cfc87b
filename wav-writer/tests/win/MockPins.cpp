/*
 * Implements the two mock peers. The source pin only answers QueryInterface. The file-writer pin
 * does more: it logs each call by name, keeps a copy of the connection type, holds the allocator
 * the filter chose, and assembles file from what arrives. Receive places sample bytes at the
 * sample's start time, taken as a byte offset. IStream Write places bytes at streamPosition, which
 * only an absolute Seek moves. Both paths go through Place, so after Stop a test reads header and
 * data from one vector.
 */
#include "MockPins.h"

#include <cstring>

#include "MediaType.h"

namespace pemcor_test {

HRESULT STDMETHODCALLTYPE MockSourcePin::QueryInterface(REFIID riid, void** ppv) {
  // Only IUnknown and IPin are answered. A successful answer takes a reference, as COM requires of
  // QueryInterface.
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *ppv = static_cast<IPin*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

MockFileWriterPin::~MockFileWriterPin() {
  // Frees the format block copied in ReceiveConnection and drops the reference taken in
  // NotifyAllocator.
  dshow::FreeMediaType(connectionType);
  if (allocator) allocator->Release();
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::QueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *ppv = static_cast<IPin*>(this);
  } else if (riid == IID_IMemInputPin) {
    *ppv = static_cast<IMemInputPin*>(this);
  } else if (riid == IID_IStream) {
    // The log tells an offered IStream apart from a refused one, so tests can assert that the
    // filter asked even when the answer was no.
    log.push_back(offerStream ? "QueryInterface(IStream)" : "QueryInterface(IStream) refused");
    if (!offerStream) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IStream*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Every branch that did not return falls through to this single AddRef.
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE* type) {
  log.push_back("ReceiveConnection");
  // Frees the type of any earlier connection first, so a reconnection does not leak the earlier
  // format block.
  dshow::FreeMediaType(connectionType);
  return dshow::CopyMediaType(&connectionType, type);
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::Disconnect() {
  log.push_back("Disconnect");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::EnumMediaTypes(IEnumMediaTypes**) {
  log.push_back("EnumMediaTypes");
  return E_NOTIMPL;  // a file writer proposes nothing
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::EndOfStream() {
  log.push_back("EndOfStream");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE MockFileWriterPin::BeginFlush() {
  log.push_back("BeginFlush");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE MockFileWriterPin::EndFlush() {
  log.push_back("EndFlush");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE MockFileWriterPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) {
  log.push_back("NewSegment");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::GetAllocator(IMemAllocator** result) {
  log.push_back("GetAllocator");
  *result = ownAllocator;
  // *result is already null when no allocator is set, so the caller gets null together with the
  // failure.
  if (!ownAllocator) return VFW_E_NO_ALLOCATOR;  // the filter then uses an allocator of its own
  ownAllocator->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::NotifyAllocator(IMemAllocator* notified, BOOL) {
  log.push_back("NotifyAllocator");
  // Takes the new reference before releasing the old one, so notifying the same allocator twice
  // never lets its count reach zero in between.
  notified->AddRef();
  if (allocator) allocator->Release();
  allocator = notified;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) {
  log.push_back("GetAllocatorRequirements");
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::Receive(IMediaSample* sample) {
  log.push_back("Receive");
  ReceivedSample received;
  // The time result is kept even on failure, so tests can check whether the filter stamped the
  // sample.
  received.timeResult = sample->GetTime(&received.start, &received.stop);
  received.length = sample->GetActualDataLength();
  samples.push_back(received);
  // Bytes are copied only for an accepted sample with a time, and only when keepSampleBytes is
  // set; the start time serves as the file offset.
  if (receiveResult == S_OK && keepSampleBytes && received.timeResult == S_OK) {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    Place(static_cast<ULONGLONG>(received.start), data, static_cast<size_t>(received.length));
  }
  return receiveResult;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::Write(const void* data, ULONG size, ULONG* written) {
  log.push_back("Write(" + std::to_string(size) + ")");
  Place(streamPosition, data, size);
  streamPosition += size;
  if (written) *written = size;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockFileWriterPin::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
  log.push_back("Seek(" + std::to_string(move.QuadPart) + "," + std::to_string(origin) + ")");
  // Only absolute seeks are modelled; any other origin returns E_NOTIMPL and leaves the position
  // unchanged.
  if (origin != STREAM_SEEK_SET) return E_NOTIMPL;
  streamPosition = static_cast<ULONGLONG>(move.QuadPart);
  if (position) position->QuadPart = streamPosition;
  return S_OK;
}

void MockFileWriterPin::Place(ULONGLONG offset, const void* data, size_t size) {
  // Grows the vector to cover the write. Bytes that resize adds are zero, so a gap such as a
  // header that was never written reads back as zeros.
  if (file.size() < offset + size) file.resize(offset + size);
  std::memcpy(file.data() + offset, data, size);
}

}  // namespace pemcor_test
