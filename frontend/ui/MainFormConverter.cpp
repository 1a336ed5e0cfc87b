// The one-click converter: choosing the input decides the conversion, Next starts its first run,
// and an AVI conversion's second run follows from the process page. The rules live in the
// portable converter task; this file applies them.
#include "core/ChapterFiles.h"
#include "core/ConverterTask.h"
#include "ui/AnsiText.h"
#include "ui/ExactAnsi.h"
#include "ui/UMain.h"
#include "ui/UProperties.h"

#include <utility>

namespace tovex {

void TMainForm::TntImage23Click() {
  const auto chosen = ChooseInputFile(kConverterOpenFilter, kConverterOpenFilterIndex);
  if (!chosen) return;
  const std::wstring& path = *chosen;
  edConvInput.SetText(path);

  std::wstring ignored;  // without MediaInfo an AVI file is refused as not x264
  const ConverterInputChoice choice = ChooseConverterInput(MediaInfoApi(ignored), ToU16(path), ExactAnsi);
  converterKind_ = choice.kind;
  // The radios only show the target: the subtitle group stays disabled.
  vcl::RadioButton* target = choice.kind == ConversionKind::SrtToTtxt   ? &rbTTXT
                             : choice.kind == ConversionKind::TtxtToSrt ? &rbSRT
                                                                        : nullptr;
  for (vcl::RadioButton* radio : {&rbSRT, &rbTTXT}) {
    radio->SetEnabled(target == nullptr || radio == target);
    radio->SetChecked(radio == target);
  }
  if (choice.frameRate) edFrameRate.SetText(ToWide(*choice.frameRate));
  for (const auto& line : choice.logLines) AddLogLine(line);
  gbSub.SetEnabled(!gbAVIOptions.Enabled());
  if (!choice.message.empty()) {
    vcl::ShowMessageBox(Handle(), ToWide(choice.message), vcl::Application::Instance().Title(),
                        MB_OK | MB_ICONINFORMATION);
  }
  ConverterPage.SetButtonEnabled(vcl::WizardButtonKind::Next, choice.nextEnabled);
}

void TMainForm::edFrameRateKeyPress(wchar_t& key) {
  if (!FrameRateKeyAccepted(static_cast<char16_t>(key), ToU16(edFrameRate.Text()), LocaleDecimalSeparator())) key = 0;
}

ConverterSnapshot TMainForm::ConverterSnapshotOfControls() const {
  ConverterSnapshot s;
  s.mp4BoxPath = ToU16(edMP4Box.Text());
  s.input = ToU16(edConvInput.Text());
  s.kind = converterKind_;
  s.frameRate = ToU16(edFrameRate.Text());
  s.decimalSeparator = LocaleDecimalSeparator();
  return s;
}

void TMainForm::ConverterPageNextButtonClick(bool& stop) {
  stop = true;  // the process page is shown here, or the converter page stays
  ConverterSnapshot snapshot = ConverterSnapshotOfControls();
  const auto built =
      BuildAskingToReplace([&] { return ConverterCmd(snapshot, ExactAnsi, FileExistsOnDisk); }, snapshot.replaceOutput);
  if (!built) return;
  if (!built->run) {
    ShowRefusal(built->refusal);
    return;
  }
  // The MP4 file being replaced stays until the extraction has succeeded, so a failed or aborted
  // conversion leaves it as it was.
  converterReplaces_ = built->run->fileToRemove;
  BeginTask(ConverterTaskStart(snapshot, Clock::now()));
  RunTaskCommand(*built->run);
}

bool TMainForm::StartAVIConverterRun() {
  // MP4Box adds the raw stream to an MP4 file that exists: the one the user agreed to replace goes now.
  const std::wstring old = ToWide(std::exchange(converterReplaces_, {}));
  if (!old.empty() && GetFileAttributesW(old.c_str()) != INVALID_FILE_ATTRIBUTES && !DeleteFileW(old.c_str())) {
    ReportTaskError(u"Error : The existing file could not be replaced: " + ToU16(old));
    return false;
  }
  return RunOrReport(AVIConverterCmd(ConverterSnapshotOfControls(), ExactAnsi), CommandLogged::AfterStart);
}

}  // namespace tovex
