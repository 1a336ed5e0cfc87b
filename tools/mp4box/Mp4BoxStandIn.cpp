// mp4box.exe for tests: a console program that behaves as the runner and the tasks of Tovex
// expect the muxing tool to behave, driven by a script instead of media files.
//
//   TOVEX_MP4BOX_ARGS    file that receives the argument vector, one UTF-8 argument per line
//   TOVEX_MP4BOX_RUNS    file to which every run appends its argument vector the same way, then an
//                        empty line (a task of several runs)
//   TOVEX_MP4BOX_ANSI_RUNS  the same for the arguments as the muxing tool, a program of the system's
//                        code page, gets them from its C run-time: the bytes of each argument in
//                        hexadecimal, one argument per line
//   TOVEX_MP4BOX_SCRIPT  script of what to do, one command per line:
//     line TEXT   TEXT and CR LF on standard output
//     cr TEXT     TEXT and CR alone (a progress update)
//     part TEXT   TEXT with no line end, written at once (a line split over two writes)
//     err TEXT    TEXT and CR LF on standard error
//     sleep MS    wait
//     spawn FILE  start a copy of this program running the script FILE; prints "spawned PID n"
//     priority    prints "priority N", N being this process's priority class in hexadecimal
//     startup     prints "show S flags F stdin N": the window state and flags it was started
//                 with, and how many bytes standard input gave before its end
//     exit N      end with exit code N (the end of the script ends with 0)
// With " -aviraw video INPUT" the raw stream file is written beside INPUT, named like it with
// "_video.h264" in place of its extension.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineSplit.h"

namespace {

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
  return length > 0 && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

void Write(DWORD stream, const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::vector<std::wstring> Arguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args;
  for (int i = 0; argv && i < count; ++i) args.emplace_back(argv[i]);
  if (argv) LocalFree(argv);
  return args;
}

// The 8-bit command line cut by the C run-time's rules, in which a lead byte of a double-byte code
// page takes the byte after it, whatever that byte is.
std::vector<std::string> AnsiArguments() {
  return tovex::test::SplitCommandLine(GetCommandLineA(), [](unsigned char b) { return IsDBCSLeadByte(b) != FALSE; });
}

std::string HexBytes(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xF];
  }
  return hex;
}

void RecordArguments(const std::vector<std::wstring>& args) {
  if (const std::wstring file = Environment(L"TOVEX_MP4BOX_ARGS"); !file.empty()) {
    std::ofstream out(file.c_str(), std::ios::binary);
    for (const auto& arg : args) out << ToUtf8(arg) << '\n';
  }
  if (const std::wstring file = Environment(L"TOVEX_MP4BOX_RUNS"); !file.empty()) {
    std::ofstream out(file.c_str(), std::ios::binary | std::ios::app);
    for (const auto& arg : args) out << ToUtf8(arg) << '\n';
    out << '\n';
  }
  if (const std::wstring file = Environment(L"TOVEX_MP4BOX_ANSI_RUNS"); !file.empty()) {
    std::ofstream out(file.c_str(), std::ios::binary | std::ios::app);
    for (const auto& arg : AnsiArguments()) out << HexBytes(arg) << '\n';
    out << '\n';
  }
}

// " -aviraw video INPUT": the raw stream beside the input, its extension (last dot on) replaced.
void WriteRawVideo(const std::vector<std::wstring>& args) {
  for (size_t i = 1; i + 2 < args.size(); ++i) {
    if (args[i] != L"-aviraw" || args[i + 1] != L"video") continue;
    std::wstring name = args[i + 2];
    const size_t slash = name.find_last_of(L"\\/:");
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) name.resize(dot);
    std::ofstream out((name + L"_video.h264").c_str(), std::ios::binary);
    out << std::string("\0\0\0\x01raw", 7);
  }
}

DWORD Spawn(const std::string& script) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  SetEnvironmentVariableW(L"TOVEX_MP4BOX_SCRIPT", FromUtf8(script).c_str());
  SetEnvironmentVariableW(L"TOVEX_MP4BOX_ARGS", nullptr);
  SetEnvironmentVariableW(L"TOVEX_MP4BOX_RUNS", nullptr);
  SetEnvironmentVariableW(L"TOVEX_MP4BOX_ANSI_RUNS", nullptr);
  std::wstring line = L"\"" + std::wstring(self) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Inherits the standard handles, so the grandchild holds the output pipe as well.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return 0;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
}

std::string Hex(DWORD value) {
  char text[16];
  wsprintfA(text, "%lX", static_cast<unsigned long>(value));
  return text;
}

std::string StartupText() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  char buffer[256];
  DWORD read = 0, total = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
         read > 0) {
    total += read;
  }
  return "show " + std::to_string(startup.wShowWindow) + " flags " + Hex(startup.dwFlags) +
         " stdin " + std::to_string(total);
}

int RunScript(const std::wstring& file) {
  std::ifstream in(file.c_str(), std::ios::binary);
  std::string command;
  while (std::getline(in, command)) {
    if (!command.empty() && command.back() == '\r') command.pop_back();
    const size_t blank = command.find(' ');
    const std::string verb = command.substr(0, blank);
    const std::string text = blank == std::string::npos ? std::string() : command.substr(blank + 1);
    if (verb == "line") Write(STD_OUTPUT_HANDLE, text + "\r\n");
    else if (verb == "cr") Write(STD_OUTPUT_HANDLE, text + "\r");
    else if (verb == "part") Write(STD_OUTPUT_HANDLE, text);
    else if (verb == "err") Write(STD_ERROR_HANDLE, text + "\r\n");
    else if (verb == "sleep") Sleep(static_cast<DWORD>(std::stoul(text)));
    else if (verb == "spawn") Write(STD_OUTPUT_HANDLE, "spawned PID " + std::to_string(Spawn(text)) + "\r\n");
    else if (verb == "priority") Write(STD_OUTPUT_HANDLE, "priority " + Hex(GetPriorityClass(GetCurrentProcess())) + "\r\n");
    else if (verb == "startup") Write(STD_OUTPUT_HANDLE, StartupText() + "\r\n");
    else if (verb == "exit") return std::stoi(text);
  }
  return 0;
}

}  // namespace

int wmain() {
  const std::vector<std::wstring> args = Arguments();
  RecordArguments(args);
  WriteRawVideo(args);
  const std::wstring script = Environment(L"TOVEX_MP4BOX_SCRIPT");
  return script.empty() ? 0 : RunScript(script);
}
