#pragma once
// The cindrel tool's process: started with the option string as its command line, its handle
// kept (and closed with the object) so that its end and exit code can be read.

#include <windows.h>

#include <string>

class ToolProcess {
 public:
  ToolProcess() = default;
  ~ToolProcess() { Close(); }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // Starts the tool (closing the handle of the one before); the system's error code when it cannot
  // be started, 0 when it runs. The command line is the option string itself, beginning with its
  // blank.
  DWORD Start(const std::string& toolPath, const std::string& optionString, bool ownConsole);
  void Close();

  HANDLE Handle() const { return m_info.hProcess; }
  DWORD ProcessId() const { return m_info.dwProcessId; }

 private:
  PROCESS_INFORMATION m_info{};
};

// True once the process has ended; its exit code is then stored.
bool ProcessEnded(HANDLE process, DWORD* exitCode);

// The system's text for an error code, on one line; empty when it has none.
std::string SystemErrorText(DWORD error);
