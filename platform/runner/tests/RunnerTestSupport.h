// Helpers for tests that run the mp4box stand-in through the real runner: a hidden message-only
// receiver window with a pump, a scratch folder for scripts, and the stand-in's path.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "runner/ChildRunner.h"

namespace tovex::platform::testing {

inline constexpr UINT kRunnerMessage = WM_APP + 7;

class MessageWindow {
 public:
  MessageWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TovexRunnerTestReceiver";
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    hwnd_ = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, windowClass.hInstance, nullptr);
  }
  ~MessageWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Get() const { return hwnd_; }

  // Hands every runner message to handle until done() holds or the time is up; returns done().
  bool PumpUntil(const std::function<bool()>& done, const std::function<void(LPARAM)>& handle,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      MSG msg;
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == hwnd_ && msg.message == kRunnerMessage) handle(msg.lParam);
        else DispatchMessageW(&msg);
        continue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return done();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
    return true;
  }

 private:
  HWND hwnd_ = nullptr;
};

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tovex-runner-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(++counter));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Write(const std::string& name, const std::string& content) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// A message queue that a test declares full: posts are refused as the system refuses them at its
// limit, which Wine never reaches. Otherwise messages are posted as usual.
inline std::atomic<bool>& QueueFull() {
  static std::atomic<bool> full{false};
  return full;
}
inline BOOL WINAPI PostUnlessQueueFull(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (QueueFull()) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return PostMessageW(window, message, wParam, lParam);
}

// The stand-in, found beside this test program by the relative path the build gives.
inline std::filesystem::path StandInPath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / TOVEX_MP4BOX_STANDIN).lexically_normal();
}

inline std::wstring Quoted(const std::filesystem::path& path) {
  return L"\"" + path.wstring() + L"\"";
}

// Scripts and the argument file reach the stand-in through the environment it inherits.
inline void UseScript(const std::filesystem::path& script) {
  SetEnvironmentVariableW(L"TOVEX_MP4BOX_SCRIPT", script.wstring().c_str());
}
inline void UseArgumentFile(const std::filesystem::path& file) {
  SetEnvironmentVariableW(L"TOVEX_MP4BOX_ARGS", file.wstring().c_str());
}

}  // namespace tovex::platform::testing
