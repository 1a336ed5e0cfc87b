// QueryInterface by an explicit interface identifier, for the interfaces whose mingw-w64
// declarations carry no compiler-known identifier (the automation interfaces of the graph).
#pragma once

#include <unknwn.h>
#include <wrl/client.h>

namespace player {

template <class Interface>
Microsoft::WRL::ComPtr<Interface> QueryAs(IUnknown* object, REFIID iid) {
  Microsoft::WRL::ComPtr<Interface> result;
  if (object) object->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf()));
  return result;
}

}  // namespace player
