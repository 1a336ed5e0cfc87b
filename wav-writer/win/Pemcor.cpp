// The Pemcor COM server: one filter, registered with the do-not-use merit so that hosts insert
// it by class identifier only.
#include <dshow.h>

#include "Server.h"
#include "WavWriterFilter.h"
#include "WavWriterGuids.h"

namespace {

const dshow::FilterSetup g_SetupWavWriter = {L"Pemcor", &CLSID_WavWriter, MERIT_DO_NOT_USE, 0, nullptr};

const dshow::CFactoryTemplate g_Templates[] = {
    {L"Pemcor", &CLSID_WavWriter, dshow::CreateInstance<CWavWriterFilter>, &g_SetupWavWriter},
};

}  // namespace

const dshow::ComServer dshow::g_Server = {g_Templates};
