#include "runner/ChildRunner.h"

#include "RunnerTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tovex::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace tovex::platform::testing;

// Runs the stand-in and collects what the interface thread receives.
class ChildRunnerTest : public ::testing::Test {
 protected:
  MessageWindow window;
  // Posting through PostUnlessQueueFull lets a test refuse posts as a full queue would; while
  // QueueFull is false, it posts as usual.
  ChildRunner runner{window.Get(), kRunnerMessage, &PostUnlessQueueFull};
  ScratchFolder scratch;
  std::vector<std::string> lines;       // complete lines
  std::vector<std::string> unfinished;  // unfinished ends of reads
  std::vector<RunnerPost> ends;

  void SetUp() override {
    ASSERT_NE(window.Get(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(StandInPath())) << StandInPath();
    // The variable lives in this process's environment and is passed on to every child, so it is
    // cleared here; only a test that calls UseArgumentFile gets an argument file written.
    SetEnvironmentVariableW(L"TOVEX_MP4BOX_ARGS", nullptr);
  }
  // QueueFull is one static flag shared by every test, so it is reset here in case an assertion
  // ended a test before that test cleared it.
  void TearDown() override { QueueFull() = false; }

  void Handle(LPARAM lParam) {
    // Receive takes ownership of the payload; a message from an earlier run comes back as null and
    // is freed at once.
    const auto post = runner.Receive(lParam);
    if (!post) return;
    switch (post->kind) {
      case RunnerPost::Kind::Line: lines.push_back(post->text); break;
      case RunnerPost::Kind::UnfinishedLine: unfinished.push_back(post->text); break;
      case RunnerPost::Kind::End: ends.push_back(*post); break;
    }
  }
  bool PumpUntil(const std::function<bool()>& done) {
    return window.PumpUntil(done, [this](LPARAM lParam) { Handle(lParam); });
  }
  bool PumpUntilEnd() {
    return PumpUntil([this] { return !ends.empty(); });
  }
  void StartScript(const std::string& script, DWORD priority = NORMAL_PRIORITY_CLASS) {
    // Each script gets a new file name, so a second start within one test does not overwrite the
    // file that the earlier child may still be reading.
    UseScript(scratch.Write("script" + std::to_string(++scripts_) + ".txt", script));
    runner.Start(Quoted(StandInPath()), priority);
  }
  bool HasLineStartingWith(const std::string& start) const {
    for (const auto& line : lines) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }
  DWORD SpawnedPid() const {
    for (const auto& line : lines) {
      // The 12 characters skipped are the length of the "spawned PID " prefix.
      if (line.rfind("spawned PID ", 0) == 0) return std::stoul(line.substr(12));
    }
    return 0;
  }

 private:
  int scripts_ = 0;
};

bool ProcessHasEnded(DWORD pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  // A process that can no longer be opened counts as ended; otherwise the wait allows up to 10
  // seconds, because ending a job does not happen at once.
  if (!process) return true;  // gone already
  const bool ended = WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

TEST_F(ChildRunnerTest, DeliversLinesOfBothStreamsAndTheExitCode) {
  StartScript(
      "line first line\n"
      "cr Importing AVI Video: |=====               | (25/100)\n"
      "cr Importing AVI Video: |==========          | (50/100)\n"
      "part Storing split-file \n"
      "sleep 300\n"
      "line movie_001.mp4\n"
      "err Unknown PID 256\n"
      "exit 3\n");
  // The sleep in the script keeps the run going at this point, and Start has already stored the
  // run.
  EXPECT_TRUE(runner.IsRunning());
  ASSERT_TRUE(PumpUntilEnd());
  // The pieces written before and after the pause join into one line, and the error-stream line
  // arrives through the same pipe, in the order it was written.
  EXPECT_THAT(lines, ElementsAre("first line",
                                 "Importing AVI Video: |=====               | (25/100)",
                                 "Importing AVI Video: |==========          | (50/100)",
                                 "Storing split-file movie_001.mp4", "Unknown PID 256"));
  // The piece written before the pause came on its own, unfinished, before the whole line.
  EXPECT_THAT(unfinished, ::testing::Contains("Storing split-file "));
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].started);
  EXPECT_EQ(ends[0].exitCode, 3u);
  EXPECT_FALSE(runner.IsRunning());
}

TEST_F(ChildRunnerTest, ChildSeesTheArgumentsOfTheCommandLine) {
  const auto argsFile = scratch.Path() / "args.txt";
  UseArgumentFile(argsFile);
  UseScript(scratch.Write("empty.txt", ""));
  const std::wstring line = Quoted(StandInPath()) +
                            L" -add \"C:\\my films\\a.avi#video:fps=25\" -new \"C:\\out\\b c.mp4\"";
  runner.Start(line);
  ASSERT_TRUE(PumpUntilEnd());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].exitCode, 0u);
  std::ifstream in(argsFile);
  std::vector<std::string> args;
  for (std::string arg; std::getline(in, arg);) args.push_back(arg);
  // Five arguments: the first is the program itself and is left out of the comparison, and each
  // quoted path that contains spaces arrives as a single argument.
  ASSERT_EQ(args.size(), 5u);
  EXPECT_THAT(std::vector<std::string>(args.begin() + 1, args.end()),
              ElementsAre("-add", "C:\\my films\\a.avi#video:fps=25", "-new", "C:\\out\\b c.mp4"));
}

TEST_F(ChildRunnerTest, FailedStartArrivesAsAnEndWithTheSystemText) {
  // The folder does not exist, so CreateProcessW fails and PostStartFailure posts an End with
  // started set to false.
  runner.Start(L"\"" + (scratch.Path() / L"missing" / L"mp4box.exe").wstring() + L"\" -h");
  ASSERT_TRUE(PumpUntilEnd());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0].started);
  EXPECT_FALSE(ends[0].errorText.empty());
  // SystemErrorText trims the CR, LF and spaces that end the system's message text.
  EXPECT_EQ(ends[0].errorText.find('\n'), std::string::npos);
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(runner.IsRunning());
}

TEST_F(ChildRunnerTest, StopEndsTheChildAndWhatItStarted) {
  const auto grandchild = scratch.Write("grandchild.txt", "sleep 60000\n");
  StartScript("spawn " + grandchild.string() + "\nline ready\nsleep 60000\n");
  ASSERT_TRUE(PumpUntil([this] { return HasLineStartingWith("ready"); }));
  const DWORD pid = SpawnedPid();
  ASSERT_NE(pid, 0u);
  // Stop blocks until the worker has finished, but it does not pump, so the end is only received
  // in the pump below.
  runner.Stop();
  EXPECT_FALSE(runner.IsRunning());
  ASSERT_TRUE(PumpUntilEnd());
  EXPECT_EQ(ends[0].exitCode, ChildRunner::kStoppedExitCode);
  EXPECT_TRUE(ProcessHasEnded(pid));
}

// A grandchild that outlives the child holds the pipe; the run must still end with the child.
TEST_F(ChildRunnerTest, RunEndsWithTheChildEvenWhenAGrandchildLingers) {
  const auto grandchild = scratch.Write("grandchild.txt", "sleep 60000\n");
  StartScript("spawn " + grandchild.string() + "\nline bye\nexit 0\n");
  // Unless the job is ended when the child exits, the grandchild keeps the write end of the pipe
  // open through its long sleep, and the wait would hit the pump's 30-second timeout.
  ASSERT_TRUE(PumpUntilEnd());
  EXPECT_TRUE(HasLineStartingWith("bye"));
  EXPECT_EQ(ends[0].exitCode, 0u);
  const DWORD pid = SpawnedPid();
  ASSERT_NE(pid, 0u);
  EXPECT_TRUE(ProcessHasEnded(pid));
}

TEST_F(ChildRunnerTest, PriorityClassAppliesToTheChildOnlyFromItsStart) {
  StartScript("priority\n", IDLE_PRIORITY_CLASS);
  ASSERT_TRUE(PumpUntilEnd());
  EXPECT_THAT(lines, ElementsAre("priority 40"));
  // The parent's own class is unchanged, so the requested class was given to the child only.
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

// Hidden window, standard handles of our own, and an input that ends at once.
TEST_F(ChildRunnerTest, ChildStartsHiddenWithInputFromNul) {
  StartScript("startup\n");
  ASSERT_TRUE(PumpUntilEnd());
  EXPECT_THAT(lines, ElementsAre("show 0 flags 101 stdin 0"));
}

TEST_F(ChildRunnerTest, EndOfAStoppedRunArrivesOnceTheFullQueueHasRoom) {
  StartScript("line one\nline two\nsleep 60000\n");
  ASSERT_TRUE(PumpUntil([this] { return lines.size() == 2; }));
  // With the queue declared full, the worker's posts are refused; because stopping is already set,
  // the worker gives up instead of waiting, and Stop hands the end to DeliverEnd, which retries it
  // from a 10 ms timer.
  QueueFull() = true;
  runner.Stop();
  EXPECT_FALSE(runner.IsRunning());
  // Nothing has been pumped since Stop, and the end is being held back, so no end has arrived yet.
  EXPECT_TRUE(ends.empty());
  QueueFull() = false;
  // Pumping lets the timer tick run, and with posts now accepted, PostPendingEnd gets the end into
  // the queue.
  ASSERT_TRUE(PumpUntilEnd());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].exitCode, ChildRunner::kStoppedExitCode);
  EXPECT_THAT(lines, ElementsAre("one", "two"));

  // A start that fails while the queue is full is reported the same way.
  ends.clear();
  QueueFull() = true;
  // The single post of PostStartFailure is refused, so this end also goes through DeliverEnd and
  // its timer.
  runner.Start(L"\"" + (scratch.Path() / L"missing" / L"mp4box.exe").wstring() + L"\"");
  QueueFull() = false;
  ASSERT_TRUE(PumpUntilEnd());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0].started);
}

TEST_F(ChildRunnerTest, MessagesOfAReplacedRunAreDropped) {
  StartScript("line from the first run\nsleep 60000\n");
  ASSERT_TRUE(PumpUntil([this] { return !lines.empty(); }));
  lines.clear();
  // The second StartScript stops the first run; the first run's end still reaches the queue, but
  // it carries the old run id.
  StartScript("line from the second run\n");
  ASSERT_TRUE(PumpUntilEnd());
  // Give anything still queued of the first run the chance to arrive.
  window.PumpUntil([] { return false; }, [this](LPARAM lParam) { Handle(lParam); },
                   std::chrono::milliseconds(500));
  EXPECT_THAT(lines, ElementsAre("from the second run"));
  // Receive drops the first run's end, so the single end left is the one from the second run.
  EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace tovex::platform
