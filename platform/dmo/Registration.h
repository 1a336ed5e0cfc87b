// Registration of a media object server: the COM class key, written the way a registry script
// describes it (the key replaced whole, a description, an optional MERIT value, the in-process
// server with ThreadingModel "Both"), and the entry in the media object categories.
#pragma once

#include <windows.h>
#include <dmoreg.h>

#include <span>

namespace dmo {

struct ClassKeySetup {
  const CLSID* clsid;
  const wchar_t* description;  // default value of the class key
  DWORD merit;                 // written as the DWORD value MERIT; 0 leaves it out
};

// Removes HKCR\CLSID\{clsid} with everything below it, then writes it for this module.
HRESULT RegisterClassKey(const ClassKeySetup& setup);
// Removes HKCR\CLSID\{clsid} with everything below it; a missing key is not an error.
HRESULT UnregisterClassKey(const ClassKeySetup& setup);

struct DmoSetup {
  const wchar_t* name;
  const CLSID* clsid;
  const GUID* category;
  DWORD flags;
  std::span<const DMO_PARTIAL_MEDIATYPE> inputTypes;
  std::span<const DMO_PARTIAL_MEDIATYPE> outputTypes;
};

HRESULT RegisterDmo(const DmoSetup& setup);
HRESULT UnregisterDmo(const DmoSetup& setup);

}  // namespace dmo
