#include "ui/ToolProcess.h"

#include <vector>

bool ToolProcess::Start(const std::string& toolPath, const std::string& optionString, bool ownConsole) {
  Close();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // CreateProcessA may write into the command line, so it gets a copy of its own.
  std::vector<char> commandLine(optionString.begin(), optionString.end());
  commandLine.push_back('\0');
  if (!::CreateProcessA(toolPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        ownConsole ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW, nullptr, nullptr, &startup, &m_info)) {
    m_info = PROCESS_INFORMATION{};
    return false;
  }
  ::CloseHandle(m_info.hThread);  // only the process is followed
  m_info.hThread = nullptr;
  return true;
}

void ToolProcess::Close() {
  if (m_info.hThread != nullptr) ::CloseHandle(m_info.hThread);
  if (m_info.hProcess != nullptr) ::CloseHandle(m_info.hProcess);
  m_info = PROCESS_INFORMATION{};
}

bool ProcessEnded(HANDLE process, DWORD* exitCode) {
  if (process == nullptr || ::WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
  if (!::GetExitCodeProcess(process, exitCode)) *exitCode = 0;
  return true;
}
