// Runs one console program at a time, hidden, and hands its output to the interface thread.
//
// A worker thread per run reads the child's standard output and error (one pipe) and posts, to
// the receiver window, one message per line, one for the unfinished end of each read and one
// for the end of the run. Each message carries a RunnerPost in lParam (wParam is 0); the
// receiver passes lParam to Receive, which hands over the payload and drops the messages of
// runs that are no longer the current one. A failed start arrives the same way, as an end.
//
// The child and everything it starts live in a job object: Stop ends them all, and so does the
// end of the child itself, so that a left-over grandchild cannot keep the run open.
//
// The end of a run always arrives. When a full message queue refuses it while the run is being
// stopped (the lines then are dropped), the runner keeps it and posts it from a timer of the
// receiver window: the system delivers timers only once the posted messages have been taken, so
// the end then finds room and still comes behind the lines of its run.
#pragma once

#include "UniqueHandle.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tovex::platform {

struct RunnerPost {
  enum class Kind { Line, UnfinishedLine, End };
  std::uint64_t runId = 0;
  Kind kind = Kind::Line;
  std::string text;         // Line and UnfinishedLine: the output text without its line end
  bool started = true;      // End: false when the program could not be started
  DWORD exitCode = 0;       // End of a started run
  std::string errorText;    // End of a failed start: the system's text of the error
};

class ChildRunner {
 public:
  // The exit code a stopped run reports.
  static constexpr DWORD kStoppedExitCode = 1;

  // How messages reach the receiver: PostMessageW, or a test's stand-in for a queue that is full
  // (the limit of the system's queues is not reached under every system).
  using MessagePoster = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

  ChildRunner(HWND receiver, UINT message, MessagePoster post = &PostMessageW);
  ~ChildRunner();
  ChildRunner(const ChildRunner&) = delete;
  ChildRunner& operator=(const ChildRunner&) = delete;

  // Starts the command line (program path first, quoted as needed) with its own hidden console,
  // input from NUL, and the given priority class from its first instruction on. A run still in
  // progress is stopped first.
  void Start(const std::wstring& commandLine, DWORD priorityClass = NORMAL_PRIORITY_CLASS);

  // Ends the child and everything it started, then waits for the worker. The end message of the
  // run follows. Nothing happens when no run is held.
  void Stop();

  // From Start until the child has ended and its output has been read.
  bool IsRunning() const;

  // Takes over the payload of a posted message; null for a message of an earlier run.
  std::unique_ptr<RunnerPost> Receive(LPARAM lParam) const;

 private:
  struct Run;
  static DWORD WINAPI ReadOutput(void* run);
  static void CALLBACK PostPendingEnd(HWND receiver, UINT, UINT_PTR runner, DWORD);
  void PostStartFailure(DWORD error);
  void DeliverEnd(std::unique_ptr<RunnerPost> end);
  void DropPendingEnd();

  HWND receiver_;
  UINT message_;
  MessagePoster post_;
  std::uint64_t runId_ = 0;
  std::unique_ptr<Run> run_;
  std::unique_ptr<RunnerPost> pendingEnd_;  // the end of a stopped run that found no room yet
};

// The system's text of an error code, in the ANSI code page, without its line end.
std::string SystemErrorText(DWORD error);

}  // namespace tovex::platform
