// The split page's preview: the input played in the video area through the system's DirectShow,
// with Play, Pause, "[End]" and Stop, and Timer2 writing the playing position into the track bar
// and the split duration box, so that a point found by watching becomes the piece duration.
#include <algorithm>
#include <limits>

#include "core/SplitPreviewTime.h"
#include "player/ErrorText.h"
#include "ui/AnsiText.h"
#include "ui/UMain.h"

namespace tovex {

void TMainForm::BindPreviewEvents() {
  FilterGraph.SetVideoWindow(DSVideoWindowEx21.Handle());
  chVIdeoPreview.OnClick = [this] { chVIdeoPreviewClick(); };
  ToolButton6.OnClick = [this] { ToolButton6Click(); };
  ToolButton7.OnClick = [this] { ToolButton7Click(); };
  Playbt.OnClick = [this] { PlaybtClick(); };
  Pausebt.OnClick = [this] { PausebtClick(); };
  Stopbt.OnClick = [this] { StopbtClick(); };
  Timer2.OnTimer = [this] { Timer2Timer(); };
}

void TMainForm::chVIdeoPreviewClick() {
  ToolBar1.SetEnabled(chVIdeoPreview.Checked());
  if (chVIdeoPreview.Checked() && !edSplitInput.Text().empty()) PlayFile(edSplitInput.Text());
}

void TMainForm::PlaybtClick() { chVIdeoPreviewClick(); }

// The file is rendered into a new graph by its wide path; a file that cannot be rendered leaves
// whatever played before, the track bar and Timer2 as they were.
void TMainForm::PlayFile(const std::wstring& path) {
  HRESULT hr = FilterGraph.RenderFile(path);
  if (SUCCEEDED(hr)) hr = FilterGraph.Play();
  if (FAILED(hr)) {
    ShowError(player::ErrorText(hr));
    return;
  }
  LONGLONG duration = 0;
  FilterGraph.Duration(duration);
  const std::int64_t ms = PreviewDurationMs(duration);
  VideoTrackBar.SetMax(static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
  VideoTrackBar.SetPosition(0);
  Timer2.SetEnabled(true);
}

void TMainForm::PausebtClick() {
  const HRESULT hr = FilterGraph.Pause();
  if (FAILED(hr)) ShowError(player::ErrorText(hr));
}

void TMainForm::ToolButton7Click() { PausebtClick(); }

void TMainForm::ToolButton6Click() {}

void TMainForm::StopbtClick() {
  Timer2.SetEnabled(false);
  FilterGraph.Clear();
}

// The position in the file, not the time since Play: it holds while paused and at the end.
void TMainForm::Timer2Timer() {
  LONGLONG position = 0;
  if (FAILED(FilterGraph.Position(position))) return;
  const std::int64_t ms = PreviewDurationMs(position);
  VideoTrackBar.SetPosition(static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
  edSplitDuration.SetText(ToWide(PreviewElapsedText(ms)));
}

void TMainForm::StopPreview() {
  Timer2.SetEnabled(false);  // nothing left to follow
  FilterGraph.Clear();
}

}  // namespace tovex
