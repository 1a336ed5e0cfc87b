// The creation page's two dialogs seen from the main window: the track properties of the selected
// row, and the custom value of the output split combo.
#include "core/TrackProperties.h"
#include "ui/AnsiText.h"
#include "ui/UCustomVal.h"
#include "ui/UMain.h"
#include "ui/UProperties.h"

namespace tovex {

namespace {

constexpr int kCustomSplitEntry = 5;  // "Custom..."

bool HasDigit(const std::wstring& text) { return text.find_first_of(L"0123456789") != std::wstring::npos; }

}  // namespace

void TMainForm::btPropertiesClick() {
  const int selected = MP4ListView.Selected();
  if (selected < 0 || !PropForm || !HasTrackProperties(ReadStreamRow(selected))) return;
  LoadTrackProperties();
  PropForm->ShowModal();
}

void TMainForm::LoadTrackProperties() {
  const int selected = MP4ListView.Selected();
  if (selected < 0 || !PropForm) return;
  PropForm->ShowTrackProperties(tovex::LoadTrackProperties(ReadStreamRow(selected)));
}

bool TMainForm::StoreTrackProperties() {
  const int selected = MP4ListView.Selected();
  if (selected < 0 || !PropForm) return true;
  StreamRow row = ReadStreamRow(selected);
  if (const auto problem = tovex::StoreTrackProperties(PropForm->TrackFields(), row, LocaleDecimalSeparator())) {
    vcl::ShowMessageBox(PropForm->Handle(), ToWide(*problem), vcl::Application::Instance().Title(),
                        MB_OK | MB_ICONERROR);
    return false;
  }
  WriteStreamRow(selected, row);
  return true;
}

void TMainForm::cbSplitOutChange() {
  if (cbSplitOut.ItemIndex() != kCustomSplitEntry) {
    splitOutPrevious_ = cbSplitOut.ItemIndex();
    splitOutPreviousText_ = cbSplitOut.Text();
    return;
  }
  if (!CustomVal) return;
  // Closed by its close box: no value was given.
  if (CustomVal->ShowModal() != IDOK) SetCustomSplitValue(L"");
}

void TMainForm::SetCustomSplitValue(const std::wstring& value) {
  if (!HasDigit(value)) {
    // No value: the split choice goes back to what it was.
    cbSplitOut.SetItemIndex(splitOutPrevious_);
    if (splitOutPrevious_ == kCustomSplitEntry) cbSplitOut.SetText(splitOutPreviousText_);
    return;
  }
  cbSplitOut.SetStyle(vcl::ComboStyle::DropDown);
  cbSplitOut.SetItemIndex(kCustomSplitEntry);
  cbSplitOut.SetText(value);
  splitOutPrevious_ = kCustomSplitEntry;
  splitOutPreviousText_ = value;
}

}  // namespace tovex
