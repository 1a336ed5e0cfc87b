/*
 * Registers a graph in the running object table under an item moniker built from the graph's
 * address and the process id. The returned cookie is the only state kept, and 0 means nothing is
 * registered. A move hands the cookie over and zeroes the source, so only one object revokes each
 * registration.
 */
#include "RunningObjectTable.h"

#include <objbase.h>
#include <wrl/client.h>

#include <cstdint>
#include <utility>

#include "HexText.h"

namespace player {

using Microsoft::WRL::ComPtr;

std::wstring RotRegistration::ItemName(const IUnknown* graph) {
  // For example, a graph at 0x1a2b30 in process 0x4d8 is named "FilterGraph 001a2b30 pid
  // 000004d8".
  return L"FilterGraph " + HexText(reinterpret_cast<std::uintptr_t>(graph), 8) + L" pid " +
         HexText(GetCurrentProcessId(), 8);
}

RotRegistration::RotRegistration(IUnknown* graph) {
  ComPtr<IRunningObjectTable> table;
  ComPtr<IMoniker> moniker;
  if (FAILED(GetRunningObjectTable(0, &table))) return;
  if (FAILED(CreateItemMoniker(L"!", ItemName(graph).c_str(), &moniker))) return;
  DWORD cookie = 0;
  // On a failed Register, cookie_ stays 0 and the destructor does nothing.
  if (SUCCEEDED(table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, graph, moniker.Get(), &cookie))) cookie_ = cookie;
}

RotRegistration::RotRegistration(RotRegistration&& other) noexcept : cookie_(std::exchange(other.cookie_, 0)) {}

RotRegistration& RotRegistration::operator=(RotRegistration&& other) noexcept {
  if (this != &other) {
    Revoke();
    cookie_ = std::exchange(other.cookie_, 0);
  }
  return *this;
}

void RotRegistration::Revoke() {
  if (cookie_ == 0) return;
  ComPtr<IRunningObjectTable> table;
  if (SUCCEEDED(GetRunningObjectTable(0, &table))) table->Revoke(cookie_);
  cookie_ = 0;
}

}  // namespace player
