/*
 * Drives a worker thread that pulls an IAsyncReader in aligned, synchronous reads and hands each
 * piece to the derived class's Receive. Connect takes the reader and its allocator and fixes the
 * alignment and buffer size. Seek sets position_ and stop_ while idle, and Active commits the
 * allocator and starts the thread with kRun. Inactive and Disconnect stop the thread with kExit
 * before touching the allocator or reader, since Process uses both without lock_. Process advances
 * position_ piece by piece, so the next Active resumes where pulling stopped.
 */
#include "PullPin.h"

#include <algorithm>
#include <cstring>

namespace dshow {
namespace {

// Pieces of 64 KiB: large enough to keep file reads efficient, small enough for a parser's buffer.
constexpr long kPieceBytes = 65536;
constexpr long kPieceBuffers = 2;

// AlignUp(7, 4) is 8 and AlignDown(7, 4) is 4; align must be positive, which Connect ensures.
LONGLONG AlignUp(LONGLONG value, LONG align) { return (value + align - 1) / align * align; }
LONGLONG AlignDown(LONGLONG value, LONG align) { return value / align * align; }

}  // namespace

CPullPin::~CPullPin() { Disconnect(); }

HRESULT CPullPin::Connect(IUnknown* upstreamPin) {
  if (!upstreamPin) return E_POINTER;
  CAutoLock lock(&lock_);
  if (reader_) return VFW_E_ALREADY_CONNECTED;
  HRESULT hr = upstreamPin->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&reader_));
  if (FAILED(hr)) {
    reader_ = nullptr;
    return hr;
  }
  ALLOCATOR_PROPERTIES wanted = {kPieceBuffers, kPieceBytes, 1, 0}, actual = {};
  // Null offers no preferred allocator, so the reader supplies one; actual then holds what it
  // granted.
  hr = reader_->RequestAllocator(nullptr, &wanted, &allocator_);
  if (SUCCEEDED(hr)) hr = allocator_->GetProperties(&actual);
  LONGLONG total = 0, available = 0;
  if (SUCCEEDED(hr)) hr = reader_->Length(&total, &available);
  if (FAILED(hr)) {
    if (allocator_) allocator_->Release();
    allocator_ = nullptr;
    reader_->Release();
    reader_ = nullptr;
    return hr;
  }
  align_ = actual.cbAlign > 0 ? actual.cbAlign : 1;
  // Aligned reads fill whole units of the alignment.
  bufferSize_ = static_cast<LONG>(AlignDown(actual.cbBuffer, align_));
  // A granted buffer smaller than one alignment unit, for example 1000 bytes at 4096, aligns down
  // to 0 and is refused.
  if (bufferSize_ <= 0) {
    allocator_->Release();
    allocator_ = nullptr;
    reader_->Release();
    reader_ = nullptr;
    return VFW_E_BADALIGN;
  }
  position_ = 0;
  stop_ = total;
  return S_OK;
}

HRESULT CPullPin::Disconnect() {
  // Stopped before the lock is taken and before the allocator and reader are released, since the
  // worker uses both.
  StopThread();
  CAutoLock lock(&lock_);
  if (allocator_) {
    allocator_->Decommit();
    allocator_->Release();
    allocator_ = nullptr;
  }
  if (reader_) {
    reader_->Release();
    reader_ = nullptr;
  }
  active_ = false;
  return S_OK;
}

HRESULT CPullPin::Active() {
  CAutoLock lock(&lock_);
  if (!reader_) return VFW_E_NOT_CONNECTED;
  if (active_) return S_OK;
  HRESULT hr = allocator_->Commit();
  if (FAILED(hr)) return hr;
  if (!Create()) {
    allocator_->Decommit();
    return E_FAIL;
  }
  active_ = true;
  return static_cast<HRESULT>(CallWorker(kRun));
}

HRESULT CPullPin::Inactive() {
  StopThread();
  CAutoLock lock(&lock_);
  active_ = false;
  return allocator_ ? allocator_->Decommit() : S_OK;
}

void CPullPin::StopThread() {
  if (!ThreadExists()) return;
  CallWorker(kExit);
  Close();
}

HRESULT CPullPin::Seek(LONGLONG start, LONGLONG stop) {
  CAutoLock lock(&lock_);
  if (!reader_) return VFW_E_NOT_CONNECTED;
  if (active_) return VFW_E_WRONG_STATE;
  LONGLONG total = 0, available = 0;
  HRESULT hr = reader_->Length(&total, &available);
  if (FAILED(hr)) return hr;
  if (start < 0 || start > stop) return E_INVALIDARG;
  // Exactly the byte asked for: the reads start on the alignment, the pieces at the position.
  position_ = start;
  stop_ = stop < total ? stop : total;
  return S_OK;
}

HRESULT CPullPin::Duration(LONGLONG* length) {
  if (!length) return E_POINTER;
  CAutoLock lock(&lock_);
  if (!reader_) return VFW_E_NOT_CONNECTED;
  LONGLONG available = 0;
  return reader_->Length(length, &available);
}

DWORD CPullPin::ThreadProc() {
  for (;;) {
    DWORD request = GetRequest();
    // Replies before pulling, so the controller's CallWorker returns while Process runs.
    Reply(S_OK);
    if (request == kExit) return 0;
    Process();
  }
}

void CPullPin::Process() {
  // Until the next request; the controller's lock is not taken here (it waits in CallWorker).
  while (!CheckRequest(nullptr)) {
    if (position_ >= stop_) {
      EndOfStream();
      return;
    }
    IMediaSample* sample = nullptr;
    HRESULT hr = allocator_->GetBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) {
      OnError(hr);
      return;
    }
    // The read covers whole units of the alignment; the piece is the part from the position on.
    const LONGLONG readFrom = AlignDown(position_, align_);
    const LONG skip = static_cast<LONG>(position_ - readFrom);
    // Example with align 512, position 1000, stop 100000 and buffer 65536: the read starts at 512
    // and skips 488 bytes. Its length rounds up to 99840 and is cut to 65536, so the piece is
    // bytes 1000 to 66048 and the next read starts at 66048.
    LONGLONG length = AlignUp(stop_ - readFrom, align_);
    if (length > bufferSize_) length = bufferSize_;
    REFERENCE_TIME start = readFrom * kUnitsPerByte, end = (readFrom + length) * kUnitsPerByte;
    sample->SetTime(&start, &end);
    hr = reader_->SyncReadAligned(sample);
    if (FAILED(hr)) {
      sample->Release();
      OnError(hr);
      return;
    }
    // At the end of the file the reader fills less than asked (S_FALSE).
    const LONGLONG wanted = std::min<LONGLONG>(sample->GetActualDataLength(), stop_ - readFrom);
    const LONG pieceLength = wanted > skip ? static_cast<LONG>(wanted - skip) : 0;
    BYTE* data = nullptr;
    if (skip > 0 && pieceLength > 0 && SUCCEEDED(sample->GetPointer(&data)))
      std::memmove(data, data + skip, pieceLength);
    sample->SetActualDataLength(pieceLength);
    start = position_ * kUnitsPerByte;
    end = (position_ + pieceLength) * kUnitsPerByte;
    sample->SetTime(&start, &end);
    // At end of file the position jumps to stop, so the next pass ends with EndOfStream.
    position_ = hr == S_FALSE ? stop_ : readFrom + length;
    hr = pieceLength > 0 ? Receive(sample) : S_OK;
    sample->Release();
    if (FAILED(hr)) OnError(hr);
    // S_FALSE from Receive stops quietly; failures stop after OnError.
    if (hr != S_OK) return;
  }
}

}  // namespace dshow
