// The Palinex COM server: the two ZBQ1 decoder filters, registered above the preferred merit for
// every video subtype so that automatic graph building offers them each video pin first (they
// refuse everything but ZBQ1 themselves).
#include <windows.h>
#include <dshow.h>

#include "Server.h"
#include "Zbq1Decompressor.h"
#include "Zbq1Guids.h"

namespace {

// GUID_NULL as the subtype matches every video subtype.
const REGPINTYPES g_AnyVideo = {&MEDIATYPE_Video, &GUID_NULL};

const REGFILTERPINS g_Pins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, const_cast<LPWSTR>(L""), 1, &g_AnyVideo},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, const_cast<LPWSTR>(L""), 1, &g_AnyVideo},
};

constexpr DWORD kMeritDecompressor = 0x00800002;
constexpr DWORD kMeritDecompressorRgb = 0x00800001;

const dshow::FilterSetup g_SetupDecompressor = {L"ZBQ1 Decompressor", &CLSID_Zbq1Decompressor, kMeritDecompressor, 2,
                                                g_Pins};
const dshow::FilterSetup g_SetupDecompressorRgb = {L"ZBQ1 DecompressorRGB", &CLSID_Zbq1DecompressorRgb,
                                                   kMeritDecompressorRgb, 2, g_Pins};

const dshow::CFactoryTemplate g_Templates[] = {
    {L"ZBQ1 Decompressor", &CLSID_Zbq1Decompressor, dshow::CreateInstance<CZbq1Decompressor>, &g_SetupDecompressor},
    {L"ZBQ1 DecompressorRGB", &CLSID_Zbq1DecompressorRgb, dshow::CreateInstance<CZbq1DecompressorRgb>,
     &g_SetupDecompressorRgb},
};

}  // namespace

// Version 1.4 build 1.
const dshow::ComServer dshow::g_Server = {g_Templates, nullptr, {1, 4, 1}};
