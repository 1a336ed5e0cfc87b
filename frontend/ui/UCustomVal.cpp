/*
 * Builds the custom value dialog's controls in code, binds their handlers and registers the dialog
 * with the main form, then applies the newer font on Windows 6 and later.
 */
#include "ui/UCustomVal.h"

#include "core/TrackProperties.h"
#include "ui/SystemInfo.h"
#include "ui/UMain.h"

namespace tovex {

TCustomVal::TCustomVal(TMainForm& mainForm) : mainForm_(mainForm) {
  CreateFormForClient(L"CustomVal", L"", 241, 72, &mainForm, true);
  gbCustomVal.Create(this, L"gbCustomVal", {6, 4, 229, 62}, L"Enter your Custom Value Here");
  edCustomVal.Create(&gbCustomVal, L"edCustomVal", {12, 24, 120, 22});
  btCustomVal.Create(&gbCustomVal, L"btCustomVal", {142, 22, 75, 25}, L"&OK");
  edCustomVal.OnKeyPress = [this](wchar_t& key) { edCustomValKeyPress(key); };
  btCustomVal.OnClick = [this] { btCustomValClick(); };
  mainForm.CustomVal = this;
  FormCreate();
}

void TCustomVal::FormCreate() {
  if (IsVistaOrLater()) ApplyVistaFont(*this);
}

void TCustomVal::edCustomValKeyPress(wchar_t& key) {
  // Setting the key to 0 drops any character the rule refuses.
  if (!CustomValueKeyAccepted(static_cast<char16_t>(key))) key = 0;
}

void TCustomVal::btCustomValClick() {
  // The text reaches the main form before the modal result ends the dialog.
  mainForm_.SetCustomSplitValue(edCustomVal.Text());
  SetModalResult(IDOK);
}

}  // namespace tovex
