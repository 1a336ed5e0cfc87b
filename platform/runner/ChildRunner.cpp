#include "ChildRunner.h"

#include "LineSplitter.h"

#include <vector>

namespace tovex::platform {

struct ChildRunner::Run {
  std::uint64_t id = 0;
  HWND receiver = nullptr;
  UINT message = 0;
  MessagePoster post = nullptr;
  UniqueHandle process;
  UniqueHandle readEnd;
  UniqueHandle job;  // empty when the system refused to put the child into a job
  UniqueHandle worker;
  std::atomic<bool> ended{false};
  std::atomic<bool> stopping{false};
  std::unique_ptr<RunnerPost> undeliveredEnd;  // written by the worker, read once it has ended
};

namespace {

constexpr UINT kPendingEndRetryMs = 10;

// A full message queue refuses posts; the worker waits for room rather than lose a line or the
// end of the run, unless the run is being stopped (the interface thread is then waiting for the
// worker and cannot make room) or the receiver is gone. Gives back what was not posted.
std::unique_ptr<RunnerPost> Post(ChildRunner::MessagePoster post, HWND receiver, UINT message,
                                 std::unique_ptr<RunnerPost> payload, const std::atomic<bool>& stopping) {
  for (;;) {
    if (post(receiver, message, 0, reinterpret_cast<LPARAM>(payload.get()))) {
      payload.release();
      return nullptr;
    }
    if (stopping || GetLastError() != ERROR_NOT_ENOUGH_QUOTA || !IsWindow(receiver)) return payload;
    Sleep(10);
  }
}

// The job that ties the child's descendants to the run: closing it ends them all.
UniqueHandle CreateKillOnCloseJob() {
  UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return {};
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits)) {
    return {};
  }
  return job;
}

// Lets the child inherit exactly the given handles, not every inheritable handle of this
// process (another thread may be starting a program of its own at the same moment).
class InheritList {
 public:
  explicit InheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list);
      return;
    }
    list_ = list;
  }
  ~InheritList() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

void CALLBACK EndLeftOvers(void* job, BOOLEAN /*timedOut*/) {
  // The child has ended: whatever it started goes with it and releases the pipe.
  TerminateJobObject(job, 0);
}

}  // namespace

std::string SystemErrorText(DWORD error) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length != 0 && buffer ? std::string(buffer, length) : std::string();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = "System error " + std::to_string(error) + ".";
  return text;
}

ChildRunner::ChildRunner(HWND receiver, UINT message, MessagePoster post)
    : receiver_(receiver), message_(message), post_(post) {}

ChildRunner::~ChildRunner() {
  Stop();
  DropPendingEnd();
  // Free what was posted but never received, so that no payload outlives the runner.
  MSG msg;
  while (PeekMessageW(&msg, receiver_, message_, message_, PM_REMOVE)) {
    delete reinterpret_cast<RunnerPost*>(msg.lParam);
  }
}

void ChildRunner::PostStartFailure(DWORD error) {
  auto post = std::make_unique<RunnerPost>();
  post->runId = runId_;
  post->kind = RunnerPost::Kind::End;
  post->started = false;
  post->errorText = SystemErrorText(error);
  const std::atomic<bool> noWait{true};  // the interface thread itself posts: it cannot wait
  if (auto undelivered = Post(post_, receiver_, message_, std::move(post), noWait)) DeliverEnd(std::move(undelivered));
}

void ChildRunner::DeliverEnd(std::unique_ptr<RunnerPost> end) {
  DropPendingEnd();
  pendingEnd_ = std::move(end);
  SetTimer(receiver_, reinterpret_cast<UINT_PTR>(this), kPendingEndRetryMs, &ChildRunner::PostPendingEnd);
}

void CALLBACK ChildRunner::PostPendingEnd(HWND receiver, UINT, UINT_PTR runner, DWORD) {
  auto* self = reinterpret_cast<ChildRunner*>(runner);
  if (self->pendingEnd_ &&
      !self->post_(receiver, self->message_, 0, reinterpret_cast<LPARAM>(self->pendingEnd_.get()))) {
    return;  // still no room: the next tick tries again
  }
  self->pendingEnd_.release();
  KillTimer(receiver, runner);
}

void ChildRunner::DropPendingEnd() {
  if (!pendingEnd_) return;
  KillTimer(receiver_, reinterpret_cast<UINT_PTR>(this));
  pendingEnd_.reset();
}

void ChildRunner::Start(const std::wstring& commandLine, DWORD priorityClass) {
  Stop();
  DropPendingEnd();  // an earlier run is over for the receiver once another starts
  ++runId_;

  UniqueHandle readEnd, writeEnd;
  {
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, nullptr, 0)) return PostStartFailure(GetLastError());
    readEnd.Reset(r);
    writeEnd.Reset(w);
  }
  if (!SetHandleInformation(writeEnd.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    return PostStartFailure(GetLastError());
  }
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  UniqueHandle nul(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!nul) return PostStartFailure(GetLastError());

  InheritList inherit({writeEnd.Get(), nul.Get()});
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = nul.Get();
  startup.StartupInfo.hStdOutput = writeEnd.Get();
  startup.StartupInfo.hStdError = writeEnd.Get();
  startup.lpAttributeList = inherit.Get();
  DWORD flags = CREATE_NEW_CONSOLE | CREATE_SUSPENDED | priorityClass;
  if (inherit.Get()) flags |= EXTENDED_STARTUPINFO_PRESENT;
  else startup.StartupInfo.cb = sizeof(STARTUPINFOW);

  std::wstring mutableLine = commandLine;  // CreateProcessW may write into it
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                      nullptr, &startup.StartupInfo, &info)) {
    return PostStartFailure(GetLastError());
  }
  UniqueHandle process(info.hProcess);
  UniqueHandle mainThread(info.hThread);
  // Set again while the child is suspended: not every system honours the creation flag.
  SetPriorityClass(process.Get(), priorityClass);
  writeEnd.Reset();  // the child holds the only write end now: its end closes the pipe
  nul.Reset();

  auto run = std::make_unique<Run>();
  run->id = runId_;
  run->receiver = receiver_;
  run->message = message_;
  run->post = post_;
  run->job = CreateKillOnCloseJob();
  // The child is still suspended: in the job before it can start anything of its own.
  if (run->job && !AssignProcessToJobObject(run->job.Get(), process.Get())) run->job.Reset();
  run->process = std::move(process);
  run->readEnd = std::move(readEnd);

  run->worker.Reset(CreateThread(nullptr, 0, &ChildRunner::ReadOutput, run.get(), 0, nullptr));
  if (!run->worker) {
    const DWORD error = GetLastError();
    TerminateProcess(run->process.Get(), kStoppedExitCode);
    return PostStartFailure(error);
  }
  ResumeThread(mainThread.Get());
  run_ = std::move(run);
}

DWORD WINAPI ChildRunner::ReadOutput(void* parameter) {
  Run& run = *static_cast<Run*>(parameter);
  HANDLE exitWait = nullptr;
  if (run.job) {
    RegisterWaitForSingleObject(&exitWait, run.process.Get(), &EndLeftOvers, run.job.Get(),
                                INFINITE, WT_EXECUTEONLYONCE);
  }

  const auto postLine = [&run](std::string_view line, bool complete) {
    auto post = std::make_unique<RunnerPost>();
    post->runId = run.id;
    post->kind = complete ? RunnerPost::Kind::Line : RunnerPost::Kind::UnfinishedLine;
    post->text = std::string(line);
    Post(run.post, run.receiver, run.message, std::move(post), run.stopping);  // a stopped run's lines may go
  };
  LineSplitter splitter;
  char buffer[4096];
  DWORD read = 0;
  // Ends when every holder of the write end (the child and what it started) is gone.
  while (ReadFile(run.readEnd.Get(), buffer, sizeof buffer, &read, nullptr)) {
    splitter.Feed(std::string_view(buffer, read), postLine);
  }
  splitter.Finish(postLine);

  WaitForSingleObject(run.process.Get(), INFINITE);
  if (exitWait) UnregisterWaitEx(exitWait, INVALID_HANDLE_VALUE);
  auto end = std::make_unique<RunnerPost>();
  end->runId = run.id;
  end->kind = RunnerPost::Kind::End;
  if (!GetExitCodeProcess(run.process.Get(), &end->exitCode)) end->exitCode = kStoppedExitCode;
  run.ended = true;
  run.undeliveredEnd = Post(run.post, run.receiver, run.message, std::move(end), run.stopping);
  return 0;
}

void ChildRunner::Stop() {
  if (!run_) return;
  run_->stopping = true;
  if (!run_->ended) {
    if (run_->job) TerminateJobObject(run_->job.Get(), kStoppedExitCode);
    else TerminateProcess(run_->process.Get(), kStoppedExitCode);
  }
  WaitForSingleObject(run_->worker.Get(), INFINITE);
  std::unique_ptr<RunnerPost> end = std::move(run_->undeliveredEnd);
  run_.reset();  // closing the job ends anything of the run that is still alive
  if (end) DeliverEnd(std::move(end));
}

bool ChildRunner::IsRunning() const { return run_ && !run_->ended; }

std::unique_ptr<RunnerPost> ChildRunner::Receive(LPARAM lParam) const {
  std::unique_ptr<RunnerPost> post(reinterpret_cast<RunnerPost*>(lParam));
  if (!post || post->runId != runId_) return nullptr;
  return post;
}

}  // namespace tovex::platform
