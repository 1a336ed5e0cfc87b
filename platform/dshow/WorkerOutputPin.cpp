#include "WorkerOutputPin.h"

namespace dshow {

CWorkerOutputPin::CWorkerOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                                   const wchar_t* pinName)
    : CBaseOutputPin(objectName, filter, lock, result, pinName) {}

CWorkerOutputPin::~CWorkerOutputPin() { StopWorker(); }

HRESULT CWorkerOutputPin::Active() {
  CAutoLock lock(m_pLock);
  if (m_pFilter->IsActive()) return S_FALSE;
  if (!IsConnected()) return S_OK;
  HRESULT hr = CBaseOutputPin::Active();
  if (FAILED(hr)) return hr;
  if (!Create()) return E_FAIL;
  hr = static_cast<HRESULT>(CallWorker(kInit));
  if (FAILED(hr)) {
    StopWorker();
    return hr;
  }
  return static_cast<HRESULT>(CallWorker(kPause));
}

HRESULT CWorkerOutputPin::Inactive() {
  CAutoLock lock(m_pLock);
  // Decommitting first wakes a worker that waits for a buffer; the worker ends whatever it says.
  HRESULT hr = IsConnected() ? CBaseOutputPin::Inactive() : S_OK;
  StopWorker();
  return FAILED(hr) ? hr : S_OK;
}

void CWorkerOutputPin::StopWorker() {
  if (!ThreadExists()) return;
  CallWorker(kStop);
  CallWorker(kExit);
  Close();
}

DWORD CWorkerOutputPin::ThreadProc() {
  for (;;) {
    const DWORD request = GetRequest();
    if (request == kInit) break;
    Reply(static_cast<DWORD>(request == kExit ? S_OK : E_UNEXPECTED));
    if (request == kExit) return 0;
  }
  HRESULT hr = OnThreadCreate();
  if (FAILED(hr)) {
    OnThreadDestroy();
    Reply(static_cast<DWORD>(hr));
    return 1;
  }
  Reply(S_OK);
  bool ended = false;  // the end of the stream has been delivered in this run
  for (;;) {
    const DWORD request = GetRequest();
    if (request == kExit) {
      Reply(S_OK);
      break;
    }
    Reply(static_cast<DWORD>(request == kPause || request == kStop ? S_OK : E_NOTIMPL));
    // After the end of the stream a new pause has nothing more to deliver.
    if (request == kPause && !ended) ended = DoBufferProcessingLoop() == S_FALSE;
  }
  OnThreadDestroy();
  return 0;
}

HRESULT CWorkerOutputPin::DoBufferProcessingLoop() {
  OnThreadStartPlay();
  for (;;) {
    DWORD request = 0;
    if (CheckRequest(&request)) {
      if (request != kPause) return S_OK;  // stop and exit are ThreadProc's to answer
      GetRequest();
      Reply(S_OK);
      continue;
    }
    IMediaSample* sample = nullptr;
    if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
      // A decommitted allocator: the stop command is on its way.
      WaitForSingleObject(CommandEvent(), INFINITE);
      continue;
    }
    bool ended = false;
    HRESULT hr = FillBuffer(sample, &ended);
    if (hr == S_OK) {
      hr = Deliver(sample);
      sample->Release();
      if (hr == S_OK) continue;
      // A flush or a stop downstream: the command that goes with it is on its way.
      if (hr == S_FALSE || hr == VFW_E_WRONG_STATE) return S_OK;
      return Abort(hr);
    }
    sample->Release();
    if (FAILED(hr)) return Abort(hr);
    if (ended) {
      DeliverEndOfStream();
      return S_FALSE;
    }
  }
}

HRESULT CWorkerOutputPin::Abort(HRESULT failure) {
  DeliverEndOfStream();
  m_pFilter->NotifyEvent(EC_ERRORABORT, failure, 0);
  return S_FALSE;
}

}  // namespace dshow
