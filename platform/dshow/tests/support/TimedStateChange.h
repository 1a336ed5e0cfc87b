// State changes of filters and graphs under a bound: the change runs on a thread of its own, and
// the caller learns how many milliseconds it took. One that has not returned after kHangMs has
// hung for good: nothing can be cleaned up after that, so the test program ends at once and says
// which change it was.
#pragma once

#include <windows.h>

#include <functional>

namespace tovex_test {

inline constexpr DWORD kHangMs = 20'000;

DWORD TimedStateChange(const char* what, const std::function<HRESULT()>& change, HRESULT* result);

}  // namespace tovex_test
