/*
 * Builds the converter window and carries out its buttons. NewConvertForm creates the form, two
 * file dialogs parented to its window, and the labels, edits and buttons. It wires each button's
 * OnClick and the default ShowError to TConvertForm. The browse buttons put a chosen file name
 * into their edit box. Convert reads both edits as UTF-16 and has BuildLarkinCommand quote them.
 * It then checks each name, and the whole line, against the ANSI code page and starts the tool
 * with WinExec. Every refusal or start failure goes through ShowError.
 */
#include "ConvertForm.h"

#include <optional>
#include <variant>

#include "codepage/CodePage.h"
#include "core/LarkinCommand.h"

namespace {
constexpr char kAllFilesFilter[] = "All Files (*.*)|*.*";

// wchar_t and char16_t are the same UTF-16 on Windows.
std::u16string U16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
}  // namespace

std::unique_ptr<TConvertForm> NewConvertForm(kol::Applet& applet) {
  auto result = std::make_unique<TConvertForm>();
  TConvertForm& f = *result;
  // The form is owned by ownedForm_, while Form is the plain pointer the rest of the code uses. It
  // must exist before the dialogs, which take its window handle.
  f.ownedForm_ = std::make_unique<kol::Form>(applet.Caption(), 171, 105, 301, 140);
  f.Form = f.ownedForm_.get();
  f.OpenDialog = std::make_unique<kol::FileDialog>(kol::FileDialogMode::Open, kAllFilesFilter, f.Form->Handle());
  f.SaveDialog = std::make_unique<kol::FileDialog>(kol::FileDialogMode::Save, kAllFilesFilter, f.Form->Handle());
  f.LabelDestination = &f.Form->NewLabel("Choose your destination file:", 4, 45, 136, 15);
  f.LabelDatFile = &f.Form->NewLabel("Choose your dat file:", 4, 4, 100, 15);
  f.EditDatFile = &f.Form->NewEdit(4, 19, 261, 21);
  f.ButtonBrowseDatFile = &f.Form->NewButton("...", 268, 19, 21, 21);
  // The handlers capture f by reference. f is the heap object that result points to, so returning
  // the unique_ptr leaves these references valid.
  f.ButtonBrowseDatFile->OnClick = [&f] { f.BrowseDatFileClick(); };
  f.EditDestination = &f.Form->NewEdit(4, 60, 261, 21);
  f.ButtonBrowseDestination = &f.Form->NewButton("...", 268, 60, 21, 21);
  f.ButtonBrowseDestination->OnClick = [&f] { f.BrowseDestinationClick(); };
  f.ButtonConvert = &f.Form->NewButton("Convert", 84, 88, 60, 21);
  f.ButtonConvert->OnClick = [&f] { f.ConvertClick(); };
  f.Form->SetDefaultButton(*f.ButtonConvert);  // the Enter key
  f.ButtonExit = &f.Form->NewButton("Exit", 149, 88, 60, 21);
  f.ButtonExit->OnClick = [&f] { f.ExitClick(); };
  f.ShowError = [&f](const std::wstring& text) {
    MessageBoxW(f.Form->Handle(), text.c_str(), L"Larkin GUI", MB_OK | MB_ICONERROR);
  };
  return result;
}

void TConvertForm::BrowseDatFileClick() {
  if (OpenDialog->Execute()) EditDatFile->SetWideText(OpenDialog->FileName());
}

void TConvertForm::BrowseDestinationClick() {
  if (SaveDialog->Execute()) EditDestination->SetWideText(SaveDialog->FileName());
}

void TConvertForm::ConvertClick() {
  const std::u16string source = U16(EditDatFile->WideText());
  const std::u16string destination = U16(EditDestination->WideText());
  const auto command = larkin::BuildLarkinCommand(source, destination);
  if (const auto* refused = std::get_if<larkin::CommandRefused>(&command)) {
    ShowError(Wide(refused->message));
    return;
  }
  // The tool takes its command line in the ANSI code page: a name must come through it whole, or a
  // best-fit replacement would hand the tool another file.
  for (const bool isSource : {true, false}) {
    const std::u16string& name = isSource ? source : destination;
    if (!codepage::Exact(CP_ACP, Wide(name))) {
      ShowError(Wide(larkin::NotInAnsiCodePage(isSource, name).message));
      return;
    }
  }
  const std::optional<std::string> commandLine = codepage::Exact(CP_ACP, Wide(std::get<std::u16string>(command)));
  // The tool is found by the system's usual program search, from its bare name.
  const UINT started = commandLine ? WinExec(commandLine->c_str(), SW_SHOWNORMAL) : 0;
  // WinExec returns a value above 31 on success. A zero here also covers a command line that the
  // code page could not carry, since started stays 0 then.
  if (started <= 31) ShowError(L"Larkin.exe could not be started (error " + std::to_wstring(started) + L").");
}

void TConvertForm::ExitClick() { PostMessageA(Form->Handle(), WM_CLOSE, 0, 0); }
