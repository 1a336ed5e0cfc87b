// Lists a filter graph in the running object table while it lives, under the name that graph
// editors look for ("FilterGraph <address> pid <process>"), so the running graph can be inspected.
#pragma once

#include <windows.h>
// windows.h first: the COM header builds on it.
#include <objbase.h>

#include <string>

namespace player {

class RotRegistration {
 public:
  RotRegistration() = default;
  // Registers the graph; a failure leaves the object unregistered (the graph works without it).
  explicit RotRegistration(IUnknown* graph);
  ~RotRegistration() { Revoke(); }
  RotRegistration(RotRegistration&& other) noexcept;
  RotRegistration& operator=(RotRegistration&& other) noexcept;
  RotRegistration(const RotRegistration&) = delete;
  RotRegistration& operator=(const RotRegistration&) = delete;

  bool Registered() const { return cookie_ != 0; }
  void Revoke();

  // The item name of a graph of this process.
  static std::wstring ItemName(const IUnknown* graph);

 private:
  DWORD cookie_ = 0;
};

}  // namespace player
