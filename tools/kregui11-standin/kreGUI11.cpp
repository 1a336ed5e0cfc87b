// Test stand-in for the next-version update library: its rundll32 entry records the command line
// it was given into the file named by KREGUI11_RECORD. Not shipped.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

extern "C" void CALLBACK kreRunDllXML(HWND, HINSTANCE, LPSTR commandLine, int) {
  const char* path = std::getenv("KREGUI11_RECORD");
  if (!path) return;
  if (FILE* f = std::fopen(path, "wb")) {
    std::fputs(commandLine ? commandLine : "", f);
    std::fclose(f);
  }
}
