// The Quorvel COM server: the ZBQ1 decoder media object, listed among the video decoder media
// objects and registered as a COM class.
#include <windows.h>
#include <dmoreg.h>
#include <dshow.h>

#include "QuorvelGuids.h"
#include "Registration.h"
#include "Server.h"
#include "Zbq1DecoderDmo.h"

namespace {

const dshow::CFactoryTemplate g_Templates[] = {
    {L"ZBQ1 Decoder DMO", &CLSID_Zbq1DecoderDmo, CZbq1DecoderDmo::CreateInstance, nullptr},
};

const DMO_PARTIAL_MEDIATYPE g_InputTypes[] = {{MEDIATYPE_Video, MEDIASUBTYPE_Zbq1}};
const DMO_PARTIAL_MEDIATYPE g_OutputTypes[] = {{MEDIATYPE_Video, MEDIASUBTYPE_YUY2}};

const dmo::DmoSetup g_DmoSetup = {L"ZBQ1 Decoder DMO", &CLSID_Zbq1DecoderDmo, &DMOCATEGORY_VIDEO_DECODER, 0,
                                  g_InputTypes, g_OutputTypes};

// The class key as the server has always written it (the description keeps its leading blank).
const dmo::ClassKeySetup g_ClassKey = {&CLSID_Zbq1DecoderDmo, L" DMO Sample Class", 0x00600000};

// The media object listing is best effort; the COM class decides the result. Unregistration
// removes what is there and reports success.
HRESULT RegisterServer(BOOL doRegister) {
  if (doRegister) {
    dmo::RegisterDmo(g_DmoSetup);
    return dmo::RegisterClassKey(g_ClassKey);
  }
  dmo::UnregisterDmo(g_DmoSetup);
  dmo::UnregisterClassKey(g_ClassKey);
  return S_OK;
}

}  // namespace

const dshow::ComServer dshow::g_Server = {g_Templates, RegisterServer};
