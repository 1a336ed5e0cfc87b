// The player on the system's filter graph manager: files made by ffmpeg at build time, rendered,
// played, paused and stopped in a host window created here (headless under Wine's null driver).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "player/ErrorText.h"
#include "player/FilterGraph.h"
#include "player/HexText.h"

namespace player {
namespace {

using Microsoft::WRL::ComPtr;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr LONGLONG kClipDuration = 40'000'000;  // 4 s in 100-ns units
// Also serves as the tolerance for the duration and end-position checks.
constexpr LONGLONG kOneFrame = 400'000;         // at 25 pictures per second

std::filesystem::path MediaFolder() {
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  // TOVEX_PREVIEW_MEDIA is a path relative to the executable's folder; lexically_normal folds any
  // ".." parts so traces show a plain path.
  return (std::filesystem::path(path).parent_path() / TOVEX_PREVIEW_MEDIA).lexically_normal();
}

std::wstring Media(const wchar_t* name) { return (MediaFolder() / name).wstring(); }

// Waits for the condition while handling this thread's messages (the renderer's window lives here).
bool WaitFor(const std::function<bool()>& condition, milliseconds limit = milliseconds(10000)) {
  const auto end = steady_clock::now() + limit;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // The condition is tested after each drain of messages, so one that is already true returns at
    // once, even with a zero limit.
    if (condition()) return true;
    if (steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

void Pump(milliseconds time) {
  // The always-false condition makes WaitFor run for the whole time, handling messages throughout.
  WaitFor([] { return false; }, time);
}

LONGLONG PositionOf(const FilterGraph& graph) {
  LONGLONG position = -1;
  EXPECT_HRESULT_SUCCEEDED(graph.Position(position));
  return position;
}

// Graphs of this process listed in the running object table.
int GraphsInRunningObjectTable() {
  ComPtr<IRunningObjectTable> table;
  ComPtr<IEnumMoniker> monikers;
  ComPtr<IBindCtx> context;
  if (FAILED(GetRunningObjectTable(0, &table)) || FAILED(table->EnumRunning(&monikers)) ||
      FAILED(CreateBindCtx(0, &context)))
    return -1;
  // Matches the suffix that RotRegistration::ItemName writes, so graphs of other processes are not
  // counted.
  const std::wstring pid = L" pid " + HexText(GetCurrentProcessId(), 8);
  int count = 0;
  for (ComPtr<IMoniker> moniker; monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK;) {
    LPOLESTR name = nullptr;
    if (FAILED(moniker->GetDisplayName(context.Get(), nullptr, &name))) continue;
    const std::wstring text(name);
    CoTaskMemFree(name);
    // Registration used "!" as the item delimiter, so display names begin "!FilterGraph ".
    if (text.rfind(L"!FilterGraph ", 0) != 0 || !text.ends_with(pid)) continue;
    ComPtr<IUnknown> object;
    ComPtr<IGraphBuilder> graph;
    // Only entries whose object can still be fetched and answers as a graph builder are counted.
    if (SUCCEEDED(table->GetObject(moniker.Get(), &object)) && SUCCEEDED(object.As(&graph))) ++count;
  }
  return count;
}

class FilterGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ =
        CreateWindowExW(0, L"STATIC", L"form", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // At 217x145 the host is wider in shape than the 176x144 clip, so the pillar-box check below
    // has bars to find.
    host_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 217, 145, form_,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(host_);
    graph_.SetVideoWindow(host_);
  }
  void TearDown() override {
    // Cleared before the form is destroyed, so the renderer's window leaves the host while the
    // host still exists.
    graph_.Clear();
    DestroyWindow(form_);
  }

  void PlayClip(const wchar_t* name = L"clip.mp4") {
    ASSERT_HRESULT_SUCCEEDED(graph_.RenderFile(Media(name)));
    ASSERT_HRESULT_SUCCEEDED(graph_.Play());
    // Waits up to 5 s for the run transition to finish before the test goes on.
    ASSERT_EQ(graph_.State(5000), State_Running);
  }

  HWND RendererWindow() const { return GetWindow(host_, GW_CHILD); }

  HWND form_ = nullptr, host_ = nullptr;
  FilterGraph graph_;
};

TEST_F(FilterGraphTest, AnH264Mp4PlaysInTheHostWindowPausesAndStops) {
  EXPECT_FALSE(graph_.Active());
  ASSERT_HRESULT_SUCCEEDED(graph_.RenderFile(Media(L"clip.mp4")));
  EXPECT_TRUE(graph_.Active());
  EXPECT_TRUE(graph_.HasVideo());
  LONGLONG duration = 0;
  ASSERT_HRESULT_SUCCEEDED(graph_.Duration(duration));
  EXPECT_NEAR(duration, kClipDuration, kOneFrame);
  EXPECT_EQ(graph_.State(), State_Stopped);

  ASSERT_HRESULT_SUCCEEDED(graph_.Play());
  EXPECT_EQ(graph_.State(5000), State_Running);
  // 5'000'000 is half a second of play.
  EXPECT_TRUE(WaitFor([&] { return PositionOf(graph_) > 5'000'000; })) << PositionOf(graph_);

  // The picture sits in the host, pillar-boxed: 176x144 is narrower than 217x145.
  const HWND video = RendererWindow();
  ASSERT_TRUE(video);
  EXPECT_TRUE((GetWindowLongW(video, GWL_STYLE) & WS_VISIBLE) != 0);
  RECT r{};
  GetWindowRect(video, &r);
  // Turns screen coordinates into the host's client coordinates, so position and size compare with
  // the host.
  MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.bottom - r.top, 145);
  // LetterBox traced: 217·144 = 31248 is more than 145·176 = 25520, so width = (25520+72)/144 =
  // 177 and left = (217-177)/2 = 20.
  EXPECT_NEAR(r.right - r.left, 177, 1);
  EXPECT_NEAR(r.left, 20, 1);

  ASSERT_HRESULT_SUCCEEDED(graph_.Pause());
  EXPECT_EQ(graph_.State(5000), State_Paused);
  const LONGLONG held = PositionOf(graph_);
  Pump(milliseconds(600));
  // While paused, the position must not move through 600 ms of message handling.
  EXPECT_EQ(PositionOf(graph_), held);

  ASSERT_HRESULT_SUCCEEDED(graph_.Play());
  EXPECT_TRUE(WaitFor([&] { return PositionOf(graph_) > held; }));
  ASSERT_HRESULT_SUCCEEDED(graph_.Stop());
  EXPECT_EQ(graph_.State(5000), State_Stopped);
  EXPECT_TRUE(graph_.Active());  // stopped, still rendered: Play starts it again

  graph_.Clear();
  EXPECT_FALSE(graph_.Active());
  // With no graph, FilterNames returns an empty list.
  EXPECT_TRUE(graph_.FilterNames().empty());
  EXPECT_EQ(RendererWindow(), nullptr);  // the renderer's window left the host with its graph
}

TEST_F(FilterGraphTest, AtTheEndThePositionStaysAtTheDuration) {
  PlayClip();
  // Waits up to 20 s to reach the last frame, then checks 1.2 s later that the position neither
  // reset nor ran past the duration.
  EXPECT_TRUE(WaitFor([&] { return PositionOf(graph_) >= kClipDuration - kOneFrame; }, milliseconds(20000)));
  Pump(milliseconds(1200));
  EXPECT_NEAR(PositionOf(graph_), kClipDuration, kOneFrame);
}

TEST_F(FilterGraphTest, WithoutAGraphTheControlsDoNothing) {
  EXPECT_HRESULT_SUCCEEDED(graph_.Play());
  EXPECT_HRESULT_SUCCEEDED(graph_.Pause());
  EXPECT_HRESULT_SUCCEEDED(graph_.Stop());
  graph_.Clear();
  LONGLONG value = 0;
  // Both fail with E_UNEXPECTED, because Query finds no IMediaSeeking without a graph.
  EXPECT_HRESULT_FAILED(graph_.Duration(value));
  EXPECT_HRESULT_FAILED(graph_.Position(value));
  EXPECT_EQ(graph_.State(), State_Stopped);
  EXPECT_FALSE(graph_.Active());
}

// Missing, not media: the error comes back with a text, and the playing graph goes on untouched.
TEST_F(FilterGraphTest, AFileThatCannotBeRenderedLeavesThePlayingGraphAsItWas) {
  PlayClip();
  // This snapshot shows that the same running graph survives each failed render.
  const auto filters = graph_.FilterNames();
  for (const wchar_t* name : {L"damaged.mp4", L"missing.mp4"}) {
    SCOPED_TRACE(testing::PrintToString(std::filesystem::path(name).string()));
    const HRESULT hr = graph_.RenderFile(Media(name));
    ASSERT_HRESULT_FAILED(hr);
    EXPECT_FALSE(ErrorText(hr).empty());
    // Only a file-not-found result is checked for system text; the damaged file may give a
    // DirectShow code.
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
      EXPECT_EQ(ErrorText(hr).find(L"0x"), std::wstring::npos) << "the system's text";
    }
    EXPECT_EQ(graph_.FilterNames(), filters);
    EXPECT_EQ(graph_.State(), State_Running);
    EXPECT_TRUE((GetWindowLongW(RendererWindow(), GWL_STYLE) & WS_VISIBLE) != 0);
  }
  const LONGLONG before = PositionOf(graph_);
  EXPECT_TRUE(WaitFor([&] { return PositionOf(graph_) > before; }));
}

TEST_F(FilterGraphTest, ANameOutsideTheAnsiCodePagePlays) {
  // The names contain characters outside the ANSI code page, and the process id keeps parallel
  // runs apart.
  const auto folder = std::filesystem::temp_directory_path() /
                      (L"Vid\u00E9o \u6F22\u5B57 \u0416 " + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const auto copy = folder / L"\u7247 clip.mp4";
  std::filesystem::copy_file(Media(L"clip.mp4"), copy, std::filesystem::copy_options::overwrite_existing);
  ASSERT_HRESULT_SUCCEEDED(graph_.RenderFile(copy.wstring()));
  ASSERT_HRESULT_SUCCEEDED(graph_.Play());
  EXPECT_TRUE(WaitFor([&] { return PositionOf(graph_) > 0; }));
  graph_.Clear();
  // Errors from remove_all are ignored, so cleanup cannot fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// A sound track that this machine may have no device for must not keep the picture from playing.
TEST_F(FilterGraphTest, AFileWithSoundPlaysItsPicture) {
  PlayClip(L"sound.mp4");
  EXPECT_TRUE(graph_.HasVideo());
  EXPECT_TRUE(WaitFor([&] { return PositionOf(graph_) > 5'000'000; }));
}

TEST_F(FilterGraphTest, EachGraphIsListedForGraphEditorsWhileItExists) {
  // Starts from zero, since the fixture's player has not rendered anything yet.
  EXPECT_EQ(GraphsInRunningObjectTable(), 0);
  PlayClip();
  EXPECT_EQ(GraphsInRunningObjectTable(), 1);
  // The new graph is registered before the old one is revoked on release, so the count stays at
  // one after the swap.
  ASSERT_HRESULT_SUCCEEDED(graph_.RenderFile(Media(L"clip.mp4")));  // a fresh graph replaces the first
  EXPECT_EQ(GraphsInRunningObjectTable(), 1);
  graph_.Clear();
  EXPECT_EQ(GraphsInRunningObjectTable(), 0);
}

TEST_F(FilterGraphTest, TheDisplayIsKeptOnWhileThePictureMoves) {
  const auto displayRequired = [] {
    // Reading the state means setting one; put back the same continuous request.
    const EXECUTION_STATE state = SetThreadExecutionState(ES_CONTINUOUS);
    SetThreadExecutionState(state | ES_CONTINUOUS);
    return (state & ES_DISPLAY_REQUIRED) != 0;
  };
  // A thread starts with no request on Windows, but Wine starts a process with the display
  // required: begin from no continuous request whatever ran before.
  SetThreadExecutionState(ES_CONTINUOUS);
  EXPECT_FALSE(displayRequired());
  PlayClip();
  EXPECT_TRUE(displayRequired());
  ASSERT_HRESULT_SUCCEEDED(graph_.Pause());
  // Pause passes moving=false, which withdraws the display request.
  EXPECT_FALSE(displayRequired());
  ASSERT_HRESULT_SUCCEEDED(graph_.Play());
  EXPECT_TRUE(displayRequired());
  graph_.Clear();
  EXPECT_FALSE(displayRequired());
}

TEST_F(FilterGraphTest, FullScreenCoversTheScreenOnTopAndComesBackToTheHost) {
  // Without a graph HasVideo is false, so SetFullScreen returns VFW_E_NOT_CONNECTED.
  EXPECT_HRESULT_FAILED(graph_.SetFullScreen(true));  // nothing to show yet
  PlayClip();
  // Captured while windowed, so the test can check that the same window is the host's child again
  // after full screen.
  const HWND picture = RendererWindow();
  ASSERT_HRESULT_SUCCEEDED(graph_.SetFullScreen(true));
  EXPECT_TRUE(graph_.FullScreen());
  RECT r{};
  GetWindowRect(picture, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
  // SetFullScreen makes the renderer's window topmost once full-screen mode is on.
  EXPECT_TRUE(GetWindowLongW(picture, GWL_EXSTYLE) & WS_EX_TOPMOST);

  ASSERT_HRESULT_SUCCEEDED(graph_.SetFullScreen(false));
  EXPECT_FALSE(graph_.FullScreen());
  EXPECT_EQ(RendererWindow(), picture);
  EXPECT_EQ(GetAncestor(picture, GA_PARENT), host_);
  // Leaving full screen clears the topmost flag before the window returns to the host.
  EXPECT_FALSE(GetWindowLongW(picture, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ASSERT_HRESULT_SUCCEEDED(graph_.SetFullScreen(true));
  // Clear goes through VideoWindow::Detach, which leaves full screen before the graph goes.
  graph_.Clear();  // leaves full screen with its graph
  EXPECT_FALSE(graph_.FullScreen());
}

TEST(LetterBox, ThePictureKeepsItsShapeCentredInTheArea) {
  struct Case {
    SIZE area, picture;
    RECT expected;
  };
  // Letter-box traced: wide = 217·9 = 1953 is not more than tall = 145·16 = 2320, so height =
  // (1953+8)/16 = 122, top = (145-122)/2 = 11 and bottom = 133. In the same-shape case the
  // products tie, and height = (200+1)/2 = 100.
  const Case cases[] = {
      {{217, 145}, {176, 144}, {20, 0, 197, 145}},  // pillar-box
      {{217, 145}, {16, 9}, {0, 11, 217, 133}},     // letter-box
      {{200, 100}, {2, 1}, {0, 0, 200, 100}},       // same shape: the whole area
      {{0, 145}, {4, 3}, {0, 0, 0, 145}},           // nothing to fit into
      {{217, 145}, {0, 0}, {0, 0, 217, 145}},       // unknown picture size
  };
  for (const auto& c : cases) {
    const RECT r = LetterBox(c.area, c.picture);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(LinearVolume, TenThousandIsFullAndZeroIsSilent) {
  // 5000 gives 2000·log10(0.5) ≈ -602.06, which rounds to -602; 20000 and -5 exercise the clamps
  // at both ends.
  const std::pair<int, long> cases[] = {{10000, 0},   {20000, 0}, {5000, -602}, {1000, -2000},
                                        {100, -4000}, {1, -8000}, {0, -10000},  {-5, -10000}};
  for (const auto& [linear, hundredthsOfDb] : cases) EXPECT_EQ(LinearToDecibelVolume(linear), hundredthsOfDb) << linear;
}

}  // namespace
}  // namespace player
