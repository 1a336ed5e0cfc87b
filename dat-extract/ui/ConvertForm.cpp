#include "ConvertForm.h"

#include <variant>

#include "core/LarkinCommand.h"

namespace {
constexpr char kAllFilesFilter[] = "All Files (*.*)|*.*";
}

std::unique_ptr<TConvertForm> NewConvertForm(kol::Applet& applet) {
  auto result = std::make_unique<TConvertForm>();
  TConvertForm& f = *result;
  f.ownedForm_ = std::make_unique<kol::Form>(applet.Caption(), 171, 105, 301, 140);
  f.Form = f.ownedForm_.get();
  f.OpenDialog = std::make_unique<kol::FileDialog>(kol::FileDialogMode::Open, kAllFilesFilter, f.Form->Handle());
  f.SaveDialog = std::make_unique<kol::FileDialog>(kol::FileDialogMode::Save, kAllFilesFilter, f.Form->Handle());
  f.LabelDestination = &f.Form->NewLabel("Choose your destination file:", 4, 45, 136, 15);
  f.LabelDatFile = &f.Form->NewLabel("Choose your dat file:", 4, 4, 100, 15);
  f.EditDatFile = &f.Form->NewEdit(4, 19, 261, 21);
  f.ButtonBrowseDatFile = &f.Form->NewButton("...", 268, 19, 21, 21);
  f.ButtonBrowseDatFile->OnClick = [&f] { f.BrowseDatFileClick(); };
  f.EditDestination = &f.Form->NewEdit(4, 60, 261, 21);
  f.ButtonBrowseDestination = &f.Form->NewButton("...", 268, 60, 21, 21);
  f.ButtonBrowseDestination->OnClick = [&f] { f.BrowseDestinationClick(); };
  f.ButtonConvert = &f.Form->NewButton("Convert", 84, 88, 60, 21);
  f.ButtonConvert->OnClick = [&f] { f.ConvertClick(); };
  f.Form->SetDefaultButton(*f.ButtonConvert);  // the Enter key
  f.ButtonExit = &f.Form->NewButton("Exit", 149, 88, 60, 21);
  f.ButtonExit->OnClick = [&f] { f.ExitClick(); };
  f.ShowError = [&f](const std::string& text) { MessageBoxA(f.Form->Handle(), text.c_str(), "Larkin GUI", MB_OK | MB_ICONERROR); };
  return result;
}

void TConvertForm::BrowseDatFileClick() {
  if (OpenDialog->Execute()) EditDatFile->SetText(OpenDialog->FileName());
}

void TConvertForm::BrowseDestinationClick() {
  if (SaveDialog->Execute()) EditDestination->SetText(SaveDialog->FileName());
}

void TConvertForm::ConvertClick() {
  const auto command = larkin::BuildLarkinCommand(EditDatFile->Text(), EditDestination->Text());
  if (const auto* refused = std::get_if<larkin::CommandRefused>(&command)) {
    ShowError(refused->message);
    return;
  }
  // The tool is found by the system's usual program search, from its bare name.
  const UINT started = WinExec(std::get<std::string>(command).c_str(), SW_SHOWNORMAL);
  if (started <= 31) ShowError("Larkin.exe could not be started (error " + std::to_string(started) + ").");
}

void TConvertForm::ExitClick() { PostMessageA(Form->Handle(), WM_CLOSE, 0, 0); }
