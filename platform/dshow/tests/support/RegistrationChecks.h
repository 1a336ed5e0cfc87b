// Checks every COM server test makes: what registration wrote into HKEY_CLASSES_ROOT, what the
// DirectShow filter category lists (as the system device enumerator reads it), the exports and
// their version, and that an object can be aggregated as hosts aggregate it.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace tovex_test {

std::optional<std::wstring> ReadClassesRootString(const std::wstring& key, const wchar_t* value);
std::optional<DWORD> ReadClassesRootDword(const std::wstring& key, const wchar_t* value);

// The class key's description, and its in-process server: a path ending in moduleFileName
// (compared without case) and ThreadingModel "Both".
void ExpectComClassKey(const CLSID& clsid, const wchar_t* description, const wchar_t* moduleFileName);
bool HasComClassKey(const CLSID& clsid);

struct FilterCategoryEntry {
  std::wstring name;
  DWORD merit = 0;
  DWORD pinCount = 0;
};
// The class's entry in the legacy DirectShow filter category, or none.
std::optional<FilterCategoryEntry> FindFilterCategoryEntry(const CLSID& clsid);
void ExpectFilterRegistered(const CLSID& clsid, const wchar_t* name, DWORD merit, DWORD pinCount);

void ExpectExports(HMODULE module, std::initializer_list<const char*> names);
// DllGetVersion with a record whose size field is 0: hosts pass records of several sizes.
void ExpectDllVersion(HMODULE module, DWORD major, DWORD minor, DWORD build);

// Created with an outer unknown, the object answers for it: a request for anything but its inner
// IUnknown is refused, references to `iid` are the outer object's, the interface's IUnknown is the
// outer one, and the server stays loaded while the object lives.
void ExpectAggregatable(const CLSID& clsid, REFIID iid, HMODULE module);

}  // namespace tovex_test
