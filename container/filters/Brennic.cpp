// The Brennic COM server: the KVE multiplexer (inserted by class identifier only) and the KVE
// demultiplexer (a candidate of automatic graph building).
#include <windows.h>
#include <dshow.h>

#include "KveDemuxFilter.h"
#include "KveGuids.h"
#include "KveMuxFilter.h"
#include "Server.h"

namespace {

constexpr DWORD kMeritKveMux = MERIT_DO_NOT_USE;    // 0x00200000
constexpr DWORD kMeritKveDemux = MERIT_NORMAL + 1;  // 0x00600001

const REGPINTYPES kElementaryTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}, {&MEDIATYPE_Audio, &GUID_NULL}};
const REGPINTYPES kContainerType[] = {{&MEDIATYPE_Stream, &MEDIASUBTYPE_KveContainer}};

// Registered pins: rendered no, output, zero allowed no, many, connects to no filter or pin.
REGFILTERPINS Pin(const wchar_t* name, BOOL output, BOOL many, const REGPINTYPES* types, UINT typeCount) {
  return {const_cast<LPWSTR>(name), FALSE, output, FALSE, many, &CLSID_NULL, const_cast<LPWSTR>(L""), typeCount,
          types};
}

const REGFILTERPINS kMuxPins[] = {
    Pin(L"Input 1", FALSE, TRUE, kElementaryTypes, 2),
    Pin(L"Input 2", FALSE, TRUE, kElementaryTypes, 2),
    Pin(L"Output", TRUE, FALSE, kContainerType, 1),
};

const REGFILTERPINS kDemuxPins[] = {
    Pin(L"Input", FALSE, FALSE, kContainerType, 1),
    Pin(L"Output 1", TRUE, TRUE, kElementaryTypes, 2),
    Pin(L"Output", TRUE, FALSE, kElementaryTypes, 2),
};

const dshow::FilterSetup g_SetupKveMux = {L"KVE Mux", &CLSID_KveMux, kMeritKveMux, 3, kMuxPins};
const dshow::FilterSetup g_SetupKveDemux = {L"KVE Demux", &CLSID_KveDemux, kMeritKveDemux, 3, kDemuxPins};

const dshow::CFactoryTemplate g_Templates[] = {
    {L"KVE Mux", &CLSID_KveMux, dshow::CreateInstance<kve::CKveMuxFilter>, &g_SetupKveMux},
    {L"KVE DeMux", &CLSID_KveDemux, dshow::CreateInstance<kve::CKveDemuxFilter>, &g_SetupKveDemux},
};

}  // namespace

// Version 1.0 build 1.
const dshow::ComServer dshow::g_Server = {g_Templates, nullptr, {1, 0, 1}};
