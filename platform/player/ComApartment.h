// COM on the calling thread for as long as the object lives: a single-threaded apartment, as a
// window thread wants. A thread that already joined the other apartment keeps it (COM still works
// there); only a successful join is undone.
#pragma once

#include <objbase.h>

namespace player {

class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT hr_;
};

}  // namespace player
