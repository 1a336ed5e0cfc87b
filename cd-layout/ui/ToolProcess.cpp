/*
 * Starts the tool with CreateProcessA, keeps only its process handle, and reads a process's end
 * and exit code and an error code's system text. Start closes any earlier handles first and hands
 * its work to StartAgainWhileStartUpEnds, returning that call's result.
 */
#include "ui/ToolProcess.h"

#include <vector>

#include "core/ImageBuild.h"

DWORD ToolProcess::Start(const std::string& toolPath, const std::string& optionString, bool ownConsole) {
  Close();
  return cdlayout::StartAgainWhileStartUpEnds([&]() -> std::uint32_t {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> commandLine(optionString.begin(), optionString.end());
    commandLine.push_back('\0');
    if (!::CreateProcessA(toolPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          ownConsole ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW, nullptr, nullptr, &startup, &m_info)) {
      const DWORD error = ::GetLastError();
      // Clearing m_info on failure leaves Close no stale handles.
      m_info = PROCESS_INFORMATION{};
      // An error that reads 0 becomes ERROR_GEN_FAILURE, since 0 from Start means the tool runs.
      return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    ::CloseHandle(m_info.hThread);  // only the process is followed
    m_info.hThread = nullptr;
    return 0;
  });
}

void ToolProcess::Close() {
  if (m_info.hThread != nullptr) ::CloseHandle(m_info.hThread);
  if (m_info.hProcess != nullptr) ::CloseHandle(m_info.hProcess);
  m_info = PROCESS_INFORMATION{};
}

bool ProcessEnded(HANDLE process, DWORD* exitCode) {
  if (process == nullptr || ::WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
  // When the exit code cannot be read, 0 is stored.
  if (!::GetExitCodeProcess(process, exitCode)) *exitCode = 0;
  return true;
}

std::string SystemErrorText(DWORD error) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  // With no buffer, FormatMessageA returns a length of 0, which gives an empty string.
  std::string result(text != nullptr ? text : "", length);
  if (text != nullptr) ::LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) result.pop_back();
  return result;
}
