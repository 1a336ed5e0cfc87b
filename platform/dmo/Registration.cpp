/*
 * Writes and removes a media object server's registry entries: the COM class key under
 * HKEY_CLASSES_ROOT, and the category entry made through DMORegister. The class key is always
 * deleted before it is written, so no value from an earlier registration survives.
 */
#include "Registration.h"

#include "RegistryKey.h"

namespace dmo {

using dshow::ClassKeyPath;
using dshow::RegKey;

HRESULT UnregisterClassKey(const ClassKeySetup& setup) { return dshow::DeleteClassKey(*setup.clsid); }

HRESULT RegisterClassKey(const ClassKeySetup& setup) {
  HRESULT hr = UnregisterClassKey(setup);
  if (FAILED(hr)) return hr;
  RegKey classKey;
  if (FAILED(hr = classKey.Create(HKEY_CLASSES_ROOT, ClassKeyPath(*setup.clsid).c_str()))) return hr;
  if (FAILED(hr = classKey.SetString(nullptr, setup.description))) return hr;
  // A merit of 0 writes no MERIT value at all.
  if (setup.merit != 0 && FAILED(hr = classKey.SetDword(L"MERIT", setup.merit))) return hr;
  return dshow::WriteInprocServer(classKey);
}

HRESULT RegisterDmo(const DmoSetup& setup) {
  // The span sizes are narrowed to the DWORD counts that DMORegister takes.
  return DMORegister(setup.name, *setup.clsid, *setup.category, setup.flags,
                     static_cast<DWORD>(setup.inputTypes.size()), setup.inputTypes.data(),
                     static_cast<DWORD>(setup.outputTypes.size()), setup.outputTypes.data());
}

HRESULT UnregisterDmo(const DmoSetup& setup) { return DMOUnregister(*setup.clsid, *setup.category); }

}  // namespace dmo
